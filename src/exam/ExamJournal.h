#pragma once
#include "board/AppContext.h"
#include "exam/ExamClock.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class Connection;
class Recordset;
struct KeptScoreRow;

// A mock exam survives a crash or a power cut: while it is in progress, test.dat holds a record of it
// (the resume record), kept in step with the learner. No widgets: the exam board calls it at its few
// hook points, marking calls it inside the transaction that raises the bank counters, and the start of
// the program reads it back.
//
// What is kept, and when:
// - every answer chosen, the moment it is chosen (the write is durable when the click returns: WAL and
//   synchronous=FULL, one commit per click);
// - the question shown, at every move;
// - the time left, with every answer and move and at every second of the countdown: after a crash the
//   clock goes on from the last second kept (never less time than the learner had);
// - the marks ("标记本题") are the bank's own bz column, written at once by the board;
// - the first hand-in (time used, first score, answered count) in the same transaction as the bank
//   counters, so a crash leaves either both or neither;
// - the end of the exam: its score row is kept in test.dat (store/ScoreRecord.h) as the record goes,
//   before the row is stored, so the row is stored once, at the next start if need be.

// A question of the paper as the record knows it: its id and a digest of its content.
struct PaperQuestionPrint {
    qint64 id = 0;
    QByteArray digest; // SHA-256 of every column but the learner's own (selnum, rightnum, havesel, bz)
    bool operator==(const PaperQuestionPrint&) const = default;
};
// The print of every question of the paper, 1..n (entry 0 unused). The paper is left where it stood.
// Throws StoreError.
QVector<PaperQuestionPrint> PaperPrint(Recordset& paper);

// What test.dat holds of an unfinished mock exam.
struct ExamResumeRecord {
    enum Phase {
        Answering = 0, // not handed in yet
        HandedIn = 1,  // marked; the answer sheet or the correcting board in front
        Ending = 2     // "结束考试" confirmed, written by earlier builds: the score row is being stored
    };
    int phase = Answering;
    BankContext bank;
    int chapter = 0;
    int questionCount = 0;
    int position = 1; // the question on the board
    int totalSeconds = 0, delaySeconds = 0, remainingSeconds = 0;
    bool handInAllowed = false;
    bool boardOpen = true; // false: the board was closed before the hand-in, limitMinutes is the time left
    int limitMinutes = 0;
    float firstScore = 0;
    QString elapsedText;
    int answeredCount = 0;
    bool statisticsPending = false; // the first hand-in's counters are still to be raised
    float correctedScore = 0;
    QString endedAt;                   // 交卷时间 of the score row being stored
    QVector<PaperQuestionPrint> print; // 1..n
    QVector<QString> answers;          // 1..n
    QVector<QString> markedAnswers;    // 1..n, the answers of the first hand-in while statisticsPending

    // The time left that the learner is shown: the running countdown's, or the whole minutes a board
    // closed before the hand-in left.
    int secondsLeft() const;
};

// The record in the open test.dat, or nothing when there is none. Throws StoreError with the reason
// when it cannot be read or does not hold together (damaged resume data).
std::optional<ExamResumeRecord> ReadExamResumeRecord(Connection& bank);
// Removes the record. Throws StoreError.
void DiscardExamResumeRecord(Connection& bank);

class ExamJournal {
  public:
    // The countdown is written at most this often by itself; answers and moves write it too.
    static constexpr int ClockWriteSeconds = 1;
    // How long a write of the record waits for another program's lock on test.dat: the board's clock,
    // moves and answers never wait on the file; a record that could not be written is written whole
    // at a later hook.
    static constexpr int WriteWaitMilliseconds = 10;

    explicit ExamJournal(AppContext& ctx);

    // ---- Hooks of the exam board; they never throw. A write that fails is told once (takeWarning)
    // and the whole record is written again at the next hook.

    // The board has loaded with this clock: a new exam starts its record; a board opened again from
    // the answer sheet notes that its countdown runs.
    void boardLoaded(const ExamClock& clock);
    // The board's choice on question `position` is now `answer` (the empty text: none).
    void answerChosen(int position, const QString& answer, const ExamClock& clock);
    // The board shows question `position`.
    void questionShown(int position, const ExamClock& clock);
    // One second of the countdown has passed.
    void clockTicked(const ExamClock& clock);
    // The board was closed before the hand-in; a board opened later counts down `limitMinutes`.
    void boardClosed(int limitMinutes);

    // The reason the last write failed, once; empty otherwise.
    QString takeWarning();

    // ---- Marking and the end of the exam.

    // Inside the transaction that raises the bank counters of the first hand-in (or raises them later
    // when they could not be written then), after those writes: the record says so. When the record
    // cannot be written it is removed in the same transaction, so no record of a paper not yet marked
    // can outlive the counters. Throws StoreError only when neither works (the transaction must then
    // be rolled back).
    static void countersWritten(AppContext& ctx);
    // The first hand-in's counters could not be raised: the record keeps the marking and the answers
    // it is to be raised from.
    static void markingPending(AppContext& ctx);
    // "结束考试": before the score row is stored, it is kept in test.dat and the record goes, in one
    // transaction. False when that could not be written; the record is then removed, if it can be.
    static bool ending(AppContext& ctx, const KeptScoreRow& row);
    // The kept row is in score.dat now: it is kept no longer. Never throws.
    static void rowStored(AppContext& ctx, const KeptScoreRow& row);
    // The exam has ended, or is given up: the record goes. False when it could not be removed.
    static bool discard(AppContext& ctx);

  private:
    bool journalled() const;
    // Runs `write` in one transaction on the bank; on failure the record counts as stale and the
    // warning is kept.
    template <typename Write> void attempt(Write&& write);
    // The whole record; `shownPosition` the question on the board (0: CurrentPosition).
    void writeWhole(Connection& db, int shownPosition);
    void writeClock(Connection& db, int position);
    void failed(const QString& reason);

    AppContext& m_ctx;
    std::optional<ExamClock> m_clock; // the clock as last handed in
    bool m_boardOpen = true;
    int m_limitMinutes = 0;
    int m_writtenPosition = 0;
    int m_writtenRemaining = -1;
    QHash<int, QString> m_writtenAnswers;
    QHash<int, QString> m_choices; // every choice this board has seen, the latest per question
    QString m_warning;
    bool m_warned = false;
};
