#pragma once
#include "store/Recordset.h"
#include "store/StoreContext.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// A question's counters to raise in the bank: one first judgement of a practice pass. selnum goes up by
// one, rightnum too when right; a judgement that is right also takes the question out of the redo pass
// (havesel = 0).
struct PendingCount {
    qint64 rowid = 0; // of the question in BankTable
    bool right = false;
    bool clearsSessionFlag = false;
    qint64 judgedAt = 0; // seconds since the epoch; 0: the moment it is written
};

// Arrays indexed 1..n as the boards use them; entry 0 is unused.
struct SessionState {
    std::unique_ptr<Recordset> SessionPaper;
    int QuestionCount = 0;
    int CurrentPosition = 0;
    QVector<QString> AnswerKey;
    QVector<QString> GivenAnswers;
    QString SessionMode;
    bool BrowserBoardActive = false;
    int FirstRightCount = 0;
    int FirstAttemptCount = 0;
    // Mock exam: set at the first hand-in, cleared when the exam ends; spans exam board instances.
    bool ExamMarked = false;
    // The answers as they stood at the first hand-in (1..n), kept while the bank's counters could not
    // be raised from them yet; every later hand-in and the end of the exam try again.
    QVector<QString> MarkedAnswers;
    bool StatisticsPending = false;
    // Mock exam: the chapter whose questions are the paper (0: a paper of no chapter, which is not
    // kept for taking up again), and whether test.dat holds the exam's current resume record.
    int ExamChapter = 0;
    bool ExamJournalOpen = false;
    // A mock exam taken up again after the program stopped: the clock of its board as it was, for
    // the next exam board to take over (the countdown goes on from the time left).
    struct ResumedClock {
        int totalSeconds = 0;
        int delaySeconds = 0;
        int remainingSeconds = 0;
        bool handInAllowed = false;
        bool handedIn = false; // the board had handed the paper in (the answer sheet was in front)
    };
    std::optional<ResumedClock> ExamClockToResume;
    // Practice: judgement counters the bank refused to raise so far (a file locked by another program,
    // say). Kept and written again with the next write of the session and at its end, so that nothing
    // the learner saw counted is lost without a word.
    QVector<PendingCount> PendingCounts;
};

// Everything the windows share, owned by the application and handed to each window (through the hub):
// what the store owns, and the state of the running session, practice or mock exam.
class QObject;

struct AppContext : StoreContext {
    SessionState session;
    // The main board looks for an unfinished mock exam once per run, at its first load.
    bool examResumeChecked = false;
    // The program keeps a daily copy of its data files, started once the main board is up
    // (app/AutomaticBackup); held here so that it goes with the context, after the windows.
    bool automaticBackups = false;
    std::shared_ptr<QObject> automaticBackup;
    // Empty in the program. A test driver stops the process at the named moments to show what a crash
    // there leaves behind ("marking-before-commit", "marking-after-commit"; a judgement's "counter-raised",
    // "counts-before-commit", "counts-after-commit").
    std::function<void(const char* moment)> crashProbe;
    // The time judgements are reviewed at and what is due is counted by: the real clock unless a test
    // moves it.
    std::function<QDateTime()> clock;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};
