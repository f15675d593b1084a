#include "board/QuestionModel.h"
#include "board/AppContext.h"
#include "store/Recordset.h"
#include "store/TextCipher.h"

OptionKind optionKindOf(int tx)
{
    if (tx == 1)
        return OptionKind::Single;
    if (tx == 3)
        return OptionKind::TrueFalse;
    return OptionKind::Multi;
}

QString CurrentQuestion::numberedText() const
{
    return QString::number(position) + QStringLiteral("、") + text;
}

QString CurrentQuestion::optionCaption(int k) const
{
    if (k < 0 || k >= 5)
        return QString();
    if (kind() == OptionKind::TrueFalse) {
        if (k == 0)
            return QStringLiteral("A、正确");
        if (k == 1)
            return QStringLiteral("B、错误");
        return QString();
    }
    return QString(QChar(u'A' + k)) + QStringLiteral("、") + options[size_t(k)];
}

std::optional<CurrentQuestion> ReadCurrentQuestion(const AppContext& ctx)
{
    const SessionState& s = ctx.session;
    const Recordset* rs = s.SessionPaper.get();
    if (!rs || rs->bof() || rs->eof())
        return std::nullopt;
    CurrentQuestion q;
    q.position = rs->absolutePosition();
    q.tx = rs->field(QStringLiteral("tx")).toInt();
    q.id = rs->field(QStringLiteral("id")).toLongLong();
    q.selnum = rs->field(QStringLiteral("selnum")).toInt();
    q.rightnum = rs->field(QStringLiteral("rightnum")).toInt();
    q.marked = rs->field(QStringLiteral("bz")).toBool();
    const QString storedText = rs->field(QStringLiteral("tm")).toString();
    q.text = DecipherText(storedText, ctx.BankCipherAlphabet);
    // A stem the board cannot show is said so, not left blank.
    if (q.text.isEmpty())
        q.text = storedText.isEmpty() ? QStringLiteral("（这道题的题干是空的：题库中没有题干。）")
                                      : QStringLiteral("（这道题的题干无法读取：题库中存的不是本程序加密的文字。）");
    static const char* const columns[] = {"A", "B", "C", "D", "E"};
    for (int k = 0; k < 5; ++k)
        q.options[size_t(k)] = rs->field(QLatin1String(columns[k])).toString();
    q.hasE = !q.options[4].isEmpty();
    q.key = s.AnswerKey.value(q.position);
    q.given = s.GivenAnswers.value(q.position);
    q.storedAnalysis = rs->field(QStringLiteral("jx")).toString();
    if (!q.storedAnalysis.isEmpty())
        q.analysis = DecipherText(q.storedAnalysis, ctx.BankCipherAlphabet);
    q.knowledgePoint = rs->field(QStringLiteral("zsd")).toString();
    q.picture = rs->field(QStringLiteral("pic"));
    return q;
}

bool MovePaper(Recordset& paper, PaperMove move, bool stayOnLast)
{
    if (paper.recordCount() == 0)
        return false;
    switch (move) {
    case PaperMove::First:
        paper.moveFirst();
        break;
    case PaperMove::Last:
        paper.moveLast();
        break;
    case PaperMove::Previous:
        if (!paper.bof())
            paper.movePrevious();
        if (paper.bof())
            paper.moveFirst();
        break;
    case PaperMove::Next:
        if (!paper.eof())
            paper.moveNext();
        if (paper.eof() && stayOnLast)
            paper.moveLast();
        break;
    }
    return !paper.bof() && !paper.eof();
}

QString ChosenAnswer(OptionKind kind, const std::array<bool, 5>& ticked, std::optional<int> selected)
{
    if (kind == OptionKind::Multi)
        return answerDigits(ticked);
    if (selected && *selected >= 0 && *selected < 5)
        return optionDigit(*selected);
    return QString();
}

bool RecordGivenAnswer(SessionState& session, int position, const QString& answer)
{
    if (position < 1 || position >= session.GivenAnswers.size())
        return false;
    QString& slot = session.GivenAnswers[position];
    const bool hadAnswer = !slot.isEmpty();
    slot = answer;
    return hadAnswer;
}
