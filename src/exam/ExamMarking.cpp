#include "exam/ExamMarking.h"
#include "board/AppContext.h"
#include "board/BankWrites.h"
#include "board/ClockText.h"
#include "exam/ExamJournal.h"
#include "exam/ExamSession.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <array>
#include <utility>

bool isRightAnswer(const QString& given, const QString& key)
{
    return !given.isEmpty() && given == key;
}

float PointsScore(const ExamComposition& m, const ExamPoints& p, const QVector<QString>& key,
                  const QVector<QString>& given)
{
    const std::array<std::pair<int, float>, 5> sections{{{m.MNdaixt, p.DFdaixt},
                                                         {m.MNduoxt, p.DFduoxt},
                                                         {m.MNpaixt, p.DFpaixt},
                                                         {m.MNbudxt, p.DFbudxt},
                                                         {m.MNalixt, p.DFalixt}}};
    const int n = int(key.size()) - 1;
    float total = 0;
    int position = 1;
    for (const auto& [count, points] : sections) {
        for (int i = 0; i < count && position <= n; ++i, ++position)
            if (isRightAnswer(given.value(position), key.value(position)))
                total += points;
    }
    return total;
}

float PointsScore(const AppContext& ctx)
{
    return PointsScore(ctx.settings.composition, ctx.settings.points, ctx.session.AnswerKey, ctx.session.GivenAnswers);
}

bool SaveExamStatistics(AppContext& ctx, const QVector<QString>& answers, QString* error)
{
    SessionState& s = ctx.session;
    try {
        if (!s.SessionPaper || !ctx.QuestionBankStore)
            throw StoreError(QStringLiteral("试卷没有打开，做题记录无法保存。"));
        Recordset& rs = *s.SessionPaper;
        const int n = qMin(s.QuestionCount, rs.recordCount());
        QVector<PendingCount> counts;
        for (int i = 1; i <= n; ++i) {
            const QString given = answers.value(i);
            if (given.isEmpty())
                continue;
            rs.setAbsolutePosition(i);
            counts.append({rs.rowid(), isRightAnswer(given, s.AnswerKey.value(i)), false});
        }
        {
            Transaction t(*ctx.QuestionBankStore);
            RaiseCounters(ctx, counts);
            // The resume record says the paper is marked in the same transaction: a crash leaves the
            // counters raised and the record marked, or neither.
            ExamJournal::countersWritten(ctx);
            if (ctx.crashProbe)
                ctx.crashProbe("marking-before-commit");
            t.commit();
        }
        if (ctx.crashProbe)
            ctx.crashProbe("marking-after-commit");
        // The paper shows the counters as the bank now holds them.
        rs.refresh();
        if (rs.recordCount() > 0)
            rs.moveFirst();
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

HandInResult MarkAtHandIn(AppContext& ctx, int elapsedSeconds)
{
    SessionState& s = ctx.session;
    ExamSession exam(ctx);
    HandInResult r;
    r.markedNow = exam.handIn(elapsedSeconds);
    if (s.StatisticsPending) {
        r.statisticsSaved = SaveExamStatistics(ctx, s.MarkedAnswers, &r.error);
        if (r.statisticsSaved) {
            exam.countersSaved();
        } else {
            ExamJournal::markingPending(ctx);
        }
    }
    return r;
}

AnswerSheet BuildAnswerSheet(const QVector<QString>& key, const QVector<QString>& given, int count)
{
    AnswerSheet sheet;
    sheet.items.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const bool right = isRightAnswer(given.value(i), key.value(i));
        if (right)
            ++sheet.right;
        sheet.items << QString::number(i) + (right ? QStringLiteral("√") : QStringLiteral("×"));
    }
    return sheet;
}

AnswerSheet BuildAnswerSheet(const AppContext& ctx)
{
    return BuildAnswerSheet(ctx.session.AnswerKey, ctx.session.GivenAnswers, ctx.session.QuestionCount);
}

float CorrectedScoreAtEnd(const AppContext& ctx, int rightCount)
{
    if (rightCount >= ctx.session.QuestionCount)
        return 100;
    return PointsScore(ctx);
}

FinishResult FinishExam(AppContext& ctx)
{
    SessionState& s = ctx.session;
    FinishResult r;
    if (s.StatisticsPending) {
        r.statisticsSaved = SaveExamStatistics(ctx, s.MarkedAnswers, &r.statisticsError);
        if (r.statisticsSaved)
            ExamSession(ctx).countersSaved();
    }
    // The row is kept in test.dat before it is stored and forgotten once it is: a crash in between
    // stores it at the next start, one after it does not store it twice. A row that cannot be stored
    // now stays kept and is stored at the next start.
    const QDateTime when = QDateTime::currentDateTime();
    const KeptScoreRow row = scoreRowToStore(ctx, s.SessionMode, when);
    const bool kept = ExamJournal::ending(ctx, row);
    r.rowStored = AppendScoreRow(ctx, s.SessionMode, &r.rowError, when);
    r.rowKept = !r.rowStored && kept;
    if (r.rowStored && kept)
        ExamJournal::rowStored(ctx, row);
    ExamSession(ctx).end();
    return r;
}
