#include "board/ReviewStates.h"
#include "store/Connection.h"
#include "store/ReviewTables.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"

#include <QStringList>

QString ReviewFilters::caption(int index)
{
    return index == WrongBook ? QStringLiteral("错题本") : QStringLiteral("今日应复习");
}

std::optional<ReviewState> readReviewState(Connection& db, const QString& bank, qint64 qid)
{
    auto st = db.prepare(QStringLiteral("select stability, difficulty, due, lastreview, reviews, lapses, streak "
                                        "from reviewstate where bank = ? and qid = ?"));
    st->bindAll({bank, qid});
    if (!st->step())
        return std::nullopt;
    ReviewState s;
    s.stability = st->column(0).toDouble();
    s.difficulty = st->column(1).toDouble();
    s.due = st->columnInt64(2);
    s.lastReview = st->columnInt64(3);
    s.reviews = int(st->columnInt64(4));
    s.lapses = int(st->columnInt64(5));
    s.streak = int(st->columnInt64(6));
    return s;
}

void recordReview(Connection& db, const QString& bank, qint64 qid, bool right, qint64 at,
                  const ReviewScheduler& scheduler)
{
    const ReviewState next = scheduler.review(readReviewState(db, bank, qid), right, at);
    db.executeRaw(QStringLiteral("insert or replace into reviewstate (bank, qid, stability, difficulty, due, "
                                 "lastreview, reviews, lapses, streak) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {bank, qid, next.stability, next.difficulty, next.due, next.lastReview, next.reviews, next.lapses,
                   next.streak});
}

void forgetReview(Connection& db, const QString& bank, qint64 qid)
{
    if (hasReviewTable(db))
        db.executeRaw(QStringLiteral("delete from reviewstate where bank = ? and qid = ?"), {bank, qid});
}

qint64 endOfDaySeconds(const QDateTime& now)
{
    return dayStartSeconds(now.date().addDays(1));
}

QStringList reviewConditions(const ReviewChoice& choice, const QString& p)
{
    if (choice.filter == ReviewFilters::WrongBook)
        return {QStringLiteral("%1lapses>0 and %1streak<%2").arg(p).arg(ReviewState::StreakToLeaveBook)};
    const QString until = QString::number(choice.until);
    if (!choice.window)
        return {QStringLiteral("%1due<%2").arg(p, until)};
    // As ExamWindow::effectiveDue: a due time before the exam day stays; a later one is the question's
    // day in the window when it was not seen there yet, else the exam day. Each branch is a range of
    // the due index of its own.
    const ExamWindow& w = *choice.window;
    const QString exam = QString::number(w.examDayStart());
    const QString windowStart = QString::number(w.windowStart());
    QStringList branches;
    branches << QStringLiteral("%1due<%2").arg(p, QString::number(qMin(choice.until, w.examDayStart())));
    if (choice.until > w.windowStart()) {
        const auto days = w.dayStarts();
        const QString day = QStringLiteral("(case ") + p + QStringLiteral("qid%") + QString::number(ExamWindow::Days) +
                            QStringLiteral(" when 0 then ") + QString::number(days[0]) +
                            QStringLiteral(" when 1 then ") + QString::number(days[1]) + QStringLiteral(" else ") +
                            QString::number(days[2]) + QStringLiteral(" end)");
        branches << p + QStringLiteral("due>=") + exam + QStringLiteral(" and ") + p + QStringLiteral("lastreview<") +
                        windowStart + QStringLiteral(" and ") + day + u'<' + until;
    }
    if (choice.until > w.examDayStart())
        branches << QStringLiteral("%1due>=%2 and %1lastreview>=%3").arg(p, exam, windowStart);
    return branches;
}

QString reviewCondition(const ReviewChoice& choice, const QString& prefix)
{
    const QStringList branches = reviewConditions(choice, prefix);
    if (branches.size() == 1)
        return branches.first();
    return QStringLiteral("((") + branches.join(QStringLiteral(") or (")) + QStringLiteral("))");
}

QString reviewHistoryFilter(const QString& bank, const ReviewChoice& choice)
{
    return QStringLiteral(" and rowid in (select qid from reviewstate where bank='%1' and %2) ")
        .arg(checkedBankName(bank), reviewCondition(choice));
}

std::array<int, QuestionTypes::Count> countReviewByType(Connection& db, const QString& bank,
                                                        const QString& chapterFilter, const ReviewChoice& choice)
{
    const QString& t = checkedBankName(bank);
    // Driven by the review states (their indexes hold the due time and the book), each question's type
    // and chapter read by its row; the bank's own columns are named plainly, as the chapter filter does.
    // The book has an index of its own, which the engine would not choose by itself.
    const QString from = choice.filter == ReviewFilters::WrongBook
                             ? QStringLiteral("reviewstate r indexed by reviewstate_book")
                             : QStringLiteral("reviewstate r");
    std::array<int, QuestionTypes::Count> counts{};
    for (const QString& branch : reviewConditions(choice, QStringLiteral("r."))) {
        auto st = db.prepare(QStringLiteral("select %1.tx, count(*) from %2 join %1 on %1.rowid = r.qid where "
                                            "r.bank = '%1' and %3%4 group by %1.tx")
                                 .arg(t, from, branch, chapterFilter));
        while (st->step()) {
            if (const std::optional<int> box = QuestionTypes::indexOf(int(st->columnInt64(0))))
                counts[size_t(*box)] += int(st->columnInt64(1));
        }
    }
    return counts;
}
