#include "scores/ReviewPlan.h"
#include "board/AppContext.h"
#include "board/ReviewStates.h"
#include "store/Connection.h"
#include "store/ReviewTables.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"

#include <algorithm>

QVector<QDate> planDays(const QDate& today, const std::optional<QDate>& examDate)
{
    int count = ReviewPlan::Days;
    if (examDate && examDate->isValid() && today < *examDate)
        count = std::clamp(int(today.daysTo(*examDate)), 1, ReviewPlan::Days);
    QVector<QDate> days;
    for (int i = 0; i < count; ++i)
        days << today.addDays(i);
    return days;
}

ReviewPlan readReviewPlan(Connection& db, const QString& bank, const QDateTime& now,
                          const std::optional<QDate>& examDate)
{
    const QString& t = checkedBankName(bank);
    ReviewPlan plan;
    const QDate today = now.date();
    plan.examDate = examDate;
    if (examDate && examDate->isValid() && today <= *examDate)
        plan.daysLeft = int(today.daysTo(*examDate));
    plan.days = planDays(today, examDate);
    plan.due.fill(0, plan.days.size());
    if (!hasReviewTable(db))
        return plan;

    // The review states alone, by their indexes: the bank's rows are not read (a question keeps its
    // row for good: the program removes none, a rebuilt bank is a new file), so a window opened on a
    // large bank does not decipher the whole bank table for a plan.
    plan.reviewed = db.scalar(QStringLiteral("select count(*) from reviewstate where bank = ?"), {t}).toInt();
    plan.wrongBook =
        db.scalar(QStringLiteral("select count(*) from reviewstate indexed by reviewstate_book where bank = ? and %1")
                      .arg(reviewCondition(ReviewChoice{ReviewFilters::WrongBook, 0, std::nullopt})),
                  {t})
            .toInt();

    // The start of each day after today up to the end of the plan: a due time before starts[i] and at
    // or after starts[i-1] falls on day i.
    QVector<qint64> starts;
    for (const QDate& d : plan.days)
        starts << dayStartSeconds(d.addDays(1));
    const std::optional<ExamWindow> window = ExamWindow::inForce(examDate, now);
    // Every question whose due time as the learner sees it falls before the plan's end.
    const ReviewChoice choice{ReviewFilters::Due, starts.last(), window};
    for (const QString& branch : reviewConditions(choice)) {
        auto st =
            db.prepare(QStringLiteral("select due, lastreview, qid from reviewstate where bank = ? and ") + branch);
        st->bindAll({t});
        while (st->step()) {
            const qint64 due = st->columnInt64(0);
            const qint64 seen = window ? window->effectiveDue(due, st->columnInt64(1), st->columnInt64(2)) : due;
            const auto day = std::upper_bound(starts.cbegin(), starts.cend(), seen);
            if (day != starts.cend())
                ++plan.due[int(day - starts.cbegin())];
        }
    }
    return plan;
}

ReviewPlan readReviewPlan(AppContext& ctx, const QString& bank, const std::optional<QDate>& examDate)
{
    if (ctx.QuestionBankStore)
        return readReviewPlan(*ctx.QuestionBankStore, bank, ctx.now(), examDate);
    Connection db;
    openDataFile(db, ctx.bankFile(), ctx.keys);
    return readReviewPlan(db, bank, ctx.now(), examDate);
}

QString daysLeftText(const ReviewPlan& plan)
{
    if (!plan.examDate)
        return QStringLiteral("未设定考试日期");
    if (plan.daysLeft < 0)
        return QStringLiteral("考试日期已过");
    if (plan.daysLeft == 0)
        return QStringLiteral("今天考试");
    return QStringLiteral("距考试还有%1天").arg(plan.daysLeft);
}
