#pragma once
#include "board/QuestionTypes.h"
#include "board/ReviewScheduler.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Connection;

// The review states of a bank's questions in test.dat (table reviewstate, store/ReviewTables.h): the
// one write a judgement makes beside the counters, and the two history filters of smart selection
// built on them. No widgets.

// The two history filters below the nine of smart selection, by their index there.
namespace ReviewFilters {
constexpr int Due = 9;        // "今日应复习": due by the end of today
constexpr int WrongBook = 10; // "错题本"
constexpr int Count = 2;
QString caption(int index); // "今日应复习", "错题本"
} // namespace ReviewFilters

// The review state of question `qid` of bank table `bank`; nothing when it was never judged since
// review states are kept. Throws StoreError.
std::optional<ReviewState> readReviewState(Connection& db, const QString& bank, qint64 qid);

// One judgement of question `qid` at `at` (seconds since the epoch): its state moves on by the
// scheduler ("good" when right, "again" when wrong) and is written. Runs inside the caller's
// transaction, beside the counters it raises; the table must be there. Throws StoreError.
void recordReview(Connection& db, const QString& bank, qint64 qid, bool right, qint64 at,
                  const ReviewScheduler& scheduler = ReviewScheduler());

// Question `qid` of bank `bank` starts afresh: its review state goes (when there is one), as its
// counters do when the question is edited. Runs inside the caller's transaction. Throws StoreError.
void forgetReview(Connection& db, const QString& bank, qint64 qid);

// The end of the day of `now`: what is due before it is due today.
qint64 endOfDaySeconds(const QDateTime& now);

// Which review states a filter takes.
struct ReviewChoice {
    int filter = ReviewFilters::Due;
    qint64 until = 0;                 // Due: effective due time before this
    std::optional<ExamWindow> window; // Due: the exam date's window, when in force
};

// The conditions on reviewstate's columns for `choice`, each column name preceded by `prefix` ("r."):
// disjoint branches, each a range of one index (the exam date's last days add one), and all of them
// as one condition.
QStringList reviewConditions(const ReviewChoice& choice, const QString& prefix = QString());
QString reviewCondition(const ReviewChoice& choice, const QString& prefix = QString());
// The history filter fragment on the bank table for `choice`:
// " and rowid in (select qid from reviewstate where bank='T' and ...) ".
QString reviewHistoryFilter(const QString& bank, const ReviewChoice& choice);

// Questions of bank `bank` that `choice` takes, by type box (QuestionTypes order), under the chapter
// filter of smart selection (" and th= N" or empty). One statement a branch, driven by the review states.
// Throws StoreError.
std::array<int, QuestionTypes::Count> countReviewByType(Connection& db, const QString& bank,
                                                        const QString& chapterFilter, const ReviewChoice& choice);
