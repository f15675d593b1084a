#pragma once
#include <QDate>
#include <QString>
#include <optional>

class Connection;
struct StoreContext;

// The tables of spaced review: the review state of each answered question in test.dat (beside the
// banks, so that a judgement raises the bank's counters and writes the state in one transaction), and
// the learner's exam date in score.dat. Both are made at their first use, so data folders of earlier
// builds gain them without a step of their own; until then nothing is due and no date is set.

// test.dat: one row per answered question of a bank, keyed by the bank table's name and the question's
// row (qid, the key its counters are raised by). Times are seconds since the epoch.
//   reviewstate (bank, qid, stability, difficulty, due, lastreview, reviews, lapses, streak)
// with an index over (bank, due, lastreview) for what is due, and one over the wrong-question book
// alone (lapses>0 and streak<3, the condition its statements name). Does nothing when the table is there. Throws
// StoreError.
void createReviewTable(Connection& bank);
bool hasReviewTable(Connection& bank);
// The name of a table this program keeps beside the banks in test.dat (a bank may not be named so).
bool isReviewTable(const QString& name);
QString reviewTableName(); // "reviewstate"

// score.dat: the exam date as "yyyy-MM-dd" in the one row of table examdate (no row: no date set).
void createExamDateTable(Connection& score);
// The exam date kept in score.dat (opened for this read and closed after it, unless it is open):
// nothing when none is set or the table is not there yet. Throws StoreError when score.dat cannot be
// read or the value is no date ("考试日期记录已损坏").
std::optional<QDate> ReadExamDate(StoreContext& ctx);
// Keeps `date` (nothing: the date is cleared) in score.dat in one transaction, making the table when
// it is not there. Throws StoreError; nothing is changed then.
void WriteExamDate(StoreContext& ctx, const std::optional<QDate>& date);
