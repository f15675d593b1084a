#include "practice/PracticeLogic.h"
#include "board/AppContext.h"
#include "board/BankWrites.h"
#include "board/ClockText.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"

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

QString ClockText(int elapsedSeconds)
{
    return QStringLiteral("已用时间 ") + hoursMinutesSeconds(elapsedSeconds);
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

std::optional<int> delayMilliseconds(const QString& text)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 1.0 || seconds > 65.0)
        return std::nullopt;
    return int(std::lround(seconds * 1000.0));
}

bool RecordPracticeResult(AppContext& ctx, bool right, QString* error)
{
    SessionState& s = ctx.session;
    if (right)
        s.FirstRightCount += 1;
    s.FirstAttemptCount += 1;
    ctx.score.AnsweredCount += 1;
    PendingCount count;
    try {
        if (!s.SessionPaper)
            throw StoreError(QStringLiteral("没有打开的练习题。"));
        count = {s.SessionPaper->rowid(), right, right, ctx.now().toSecsSinceEpoch()};
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return WriteCounts(ctx, {count}, error);
}

QString PracticeEndMessage(bool scoreStored, const QString& scoreError, int judged, int unsaved,
                           const QString& unsavedError, bool scoreKept)
{
    QStringList lines;
    if (!scoreStored)
        lines << QStringLiteral("本次练习的成绩没能保存：%1").arg(scoreError) +
                     (scoreKept ? QStringLiteral("\n成绩已暂存在题库中，下次启动程序时会再保存一次。") : QString());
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
