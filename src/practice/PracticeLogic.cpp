#include "PracticeLogic.h"
#include "AppContext.h"
#include "ClockText.h"
#include "SqlDialect.h"
#include "StoreError.h"
#include "TextCipher.h"

#include <QStringList>
#include <cmath>

int FirstRightRate(int right, int attempts)
{
    if (attempts <= 0)
        return 0;
    // Divide first, then multiply: 29 / 50 * 100 is just below 58 in double and must give 57.
    const double rate = double(right) / double(attempts) * 100.0;
    return int(std::trunc(rate));
}

QString FirstRightRateText(int rate)
{
    return QStringLiteral("首正率：%1%").arg(rate);
}

ClockParts clockParts(int elapsedSeconds)
{
    const int s = qMax(0, elapsedSeconds);
    return {s / 3600, (s % 3600) / 60, s % 60};
}

QString ElapsedText(int elapsedSeconds)
{
    return hoursMinutesSeconds(elapsedSeconds);
}

QString ClockText(int elapsedSeconds)
{
    return QStringLiteral("已用时间 ") + ElapsedText(elapsedSeconds);
}

bool isMultiAnswerType(int tx)
{
    return tx == 2 || tx > 3;
}

QString kindWord(int tx, bool browserBoard)
{
    switch (tx) {
    case 1:
        return QStringLiteral("单选");
    case 2:
        return QStringLiteral("多选");
    case 3:
        return QStringLiteral("判断");
    case 5:
        return QStringLiteral("计算");
    default:
        return browserBoard ? QStringLiteral("综合") : QStringLiteral(" 综合");
    }
}

QString historySuffix(qint64 id, int selnum, int rightnum)
{
    return QStringLiteral(" (试题号%1，已做%2次，做对%3次)").arg(id).arg(selnum - 1).arg(rightnum - 1);
}

QString boardCaption(const QString& bankTitle, int questionCount, const QString& brandLine)
{
    return bankTitle + QStringLiteral("——共") + QString::number(questionCount) + QStringLiteral("题  ") + brandLine;
}

QString CorrectAnswerLine(const QString& key)
{
    QString letters;
    for (const QChar c : key) {
        switch (c.unicode()) {
        case u'1':
            letters = QStringLiteral("A");
            break;
        case u'2':
        case u'3':
        case u'4':
        case u'5':
            letters += QChar(u'A' + (c.unicode() - u'1'));
            break;
        default:
            break;
        }
    }
    return QStringLiteral("  【正确答案：") + letters + QStringLiteral("】 ");
}

QString AnalysisText(const QString& key, const QString& storedAnalysis, const QString& shownAnalysis,
                     const QString& knowledgePoint)
{
    if (storedAnalysis.isEmpty())
        return CorrectAnswerLine(key);
    return CorrectAnswerLine(key) + shownAnalysis + knowledgePoint;
}

QString AnalysisText(const AppContext& ctx)
{
    const SessionState& s = ctx.session;
    const Recordset& rs = *s.SessionPaper;
    const QString key = s.AnswerKey.value(s.CurrentPosition);
    const QString stored = rs.field(QStringLiteral("jx")).toString();
    const QString shown = stored.isEmpty() ? QString() : DecipherText(stored, ctx.BankCipherAlphabet);
    return AnalysisText(key, stored, shown, rs.field(QStringLiteral("zsd")).toString());
}

MultiAnswer collectMultiAnswer(const std::array<bool, 5>& ticked, const QString& key)
{
    MultiAnswer m;
    for (int k = 0; k < 5; ++k) {
        if (!ticked[k])
            continue;
        const QString digit = optionDigit(k);
        m.answer += digit;
        m.shades[k] = key.contains(digit) ? OptionShade::Right : OptionShade::Wrong;
    }
    return m;
}

std::array<bool, 5> ticksOf(const QString& answer)
{
    std::array<bool, 5> t{};
    for (const QChar c : answer) {
        const int k = c.unicode() - u'1';
        if (k >= 0 && k < 5)
            t[k] = true;
    }
    return t;
}

QString optionDigit(int k)
{
    return QString(QChar(u'1' + k));
}

std::optional<int> optionOf(const QString& answer)
{
    if (answer.size() != 1)
        return std::nullopt;
    const int k = answer.at(0).unicode() - u'1';
    if (k < 0 || k >= 5)
        return std::nullopt;
    return k;
}

std::optional<int> delayMilliseconds(const QString& text)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 1.0 || seconds > 65.0)
        return std::nullopt;
    return int(std::lround(seconds * 1000.0));
}

namespace {

// Adds every judgement to its row: increments, so that a judgement written late never undoes one
// written in between.
void writeJudgements(AppContext& ctx, const UnsavedJudgements& judgements)
{
    if (!ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开，做题记录无法写入。"));
    const QString& table = ctx.bank.BankTable;
    if (!isPlainSqlName(table))
        throw StoreError(QStringLiteral("题库表名不合法：%1").arg(table));
    Connection& db = *ctx.QuestionBankStore;
    const QString sql = QStringLiteral("update %1 set selnum=selnum+1, rightnum=rightnum+?, "
                                       "havesel=case when ? then 0 else havesel end where rowid=?")
                            .arg(table);
    db.begin();
    try {
        for (const UnsavedJudgement& j : judgements)
            db.executeRaw(sql, {j.right ? 1 : 0, j.right ? 1 : 0, j.rowid});
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace

bool WriteUnsavedJudgements(AppContext& ctx, UnsavedJudgements& unsaved, QString* error)
{
    if (unsaved.isEmpty())
        return true;
    try {
        writeJudgements(ctx, unsaved);
        unsaved.clear();
        if (ctx.session.SessionPaper)
            ctx.session.SessionPaper->refresh();
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool RecordPracticeResult(AppContext& ctx, bool right, UnsavedJudgements& unsaved, QString* error)
{
    SessionState& s = ctx.session;
    if (right)
        s.FirstRightCount += 1;
    s.FirstAttemptCount += 1;
    ctx.score.AnsweredCount += 1;
    try {
        if (!s.SessionPaper)
            throw StoreError(QStringLiteral("没有打开的练习题。"));
        unsaved.append({s.SessionPaper->rowid(), right});
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return WriteUnsavedJudgements(ctx, unsaved, error);
}

QString PracticeEndMessage(bool scoreStored, const QString& scoreError, int judged, int unsaved,
                           const QString& unsavedError)
{
    QStringList lines;
    if (!scoreStored)
        lines << QStringLiteral("本次练习的成绩没能保存：%1").arg(scoreError);
    if (unsaved > 0) {
        lines << QStringLiteral("有%1次判定没能写入题库，这些题目的做题记录没有保存：%2")
                     .arg(unsaved)
                     .arg(unsavedError.isEmpty() ? QStringLiteral("原因不明") : unsavedError);
        if (scoreStored)
            lines << QStringLiteral("本次练习的成绩已经保存。");
    } else if (!scoreStored && judged > 0) {
        lines << QStringLiteral("做过的题目记录已经保存在题库中。");
    }
    return lines.join(u'\n');
}

bool WriteQuestionMark(AppContext& ctx, bool marked, QString* error)
{
    try {
        if (!ctx.session.SessionPaper)
            throw StoreError(QStringLiteral("没有打开的练习题。"));
        Recordset& rs = *ctx.session.SessionPaper;
        rs.setField(QStringLiteral("bz"), marked);
        rs.update();
        return true;
    } catch (const StoreError& e) {
        if (ctx.session.SessionPaper)
            ctx.session.SessionPaper->cancelUpdate();
        if (error)
            *error = e.message();
        return false;
    }
}
