#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

class Connection;
struct StoreContext;

// The form of 交卷时间 in score.dat: sorts by text in time order across days, months and years.
QString scoreTimeText(const QDateTime& when);

// Stores one score row from the session values with bound parameters, then sets AnsweredCount to 0.
// Returns false (and fills `error` when given) when the row could not be stored; never throws.
bool AppendScoreRow(StoreContext& ctx, const QString& mode, QString* error = nullptr,
                    const QDateTime& when = QDateTime::currentDateTime());

// A score row that could not be stored in score.dat (the file held by another program, the disk full)
// waits in test.dat, in the table keptscore, and is stored at the next start of the program. The end
// of a mock exam keeps its row there before it stores it, in the transaction that ends its resume
// record, so a crash in between stores it once at the next start; the end of a practice session keeps
// its row there when storing it fails.
struct KeptScoreRow {
    QString mode;    // 练习方式
    QString endedAt; // 交卷时间, as scoreTimeText() writes it
    QString bankName, chapterLabel;
    double firstScore = 0, correctedScore = 0;
    int questionTotal = 0, answeredCount = 0;
    QString elapsedText;
};
// The row AppendScoreRow would store now from the session values.
KeptScoreRow scoreRowToStore(const StoreContext& ctx, const QString& mode, const QDateTime& when);

// Keeps `row` in the open test.dat, inside the caller's transaction when there is one. Throws StoreError.
void keepScoreRow(Connection& bank, const KeptScoreRow& row);
// The row is stored: it is no longer kept. Throws StoreError.
void forgetKeptScoreRow(Connection& bank, const KeptScoreRow& row);
// Every kept row, oldest first (none when test.dat has no such table). Throws StoreError.
QVector<KeptScoreRow> readKeptScoreRows(Connection& bank);

// Stores `row` in score.dat unless a row of the same mode, time, bank, paper and time used is there
// already (stored before the program stopped; `wasThere` then says so). False with `error` when it
// could not be stored; never throws.
bool storeScoreRow(StoreContext& ctx, const KeptScoreRow& row, QString* error = nullptr, bool* wasThere = nullptr);

// At the start: stores every kept row and forgets each one stored. Never throws.
struct KeptRowsResult {
    int stored = 0;          // rows stored now
    int left = 0;            // rows still kept for the next start
    QString error;           // why, when rows are left (or test.dat could not be read)
    QString message() const; // what to tell the learner; empty when nothing was kept
};
KeptRowsResult StoreKeptScoreRows(StoreContext& ctx);
