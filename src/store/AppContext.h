#pragma once
#include "store/Connection.h"
#include "store/KeyFile.h"
#include "store/Recordset.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// Colours are 32-bit integers in the Windows layout: red in the lowest byte.
struct BoardColours {
    qint32 TBcolor = 0, DDcolor = 0, DCcolor = 0, YXcolor = 0, TMcolor = 0, FMcolor = 0;
    qint32 ColorTz = 0, ColorXz = 0, ColorJz = 0, ColorDz = 0, ColorSz = 0;
};

// Question counts per type 1, 2, 3, 5, 6. Counts are plain ints: banks may exceed 32767 questions.
struct ExamComposition {
    int MNdaixt = 0, MNduoxt = 0, MNpaixt = 0, MNbudxt = 0, MNalixt = 0;
    int total() const { return MNdaixt + MNduoxt + MNpaixt + MNbudxt + MNalixt; }
};

struct ExamPoints {
    float DFdaixt = 0, DFduoxt = 0, DFpaixt = 0, DFbudxt = 0, DFalixt = 0;
};

// The settings record, loaded at every main-board load.
struct SettingsGlobals {
    qint16 ExamTimeLimit = 0;
    qint16 SubmitDelayMinutes = 0;
    BoardColours colours;
    ExamComposition composition;
    ExamPoints points;
    QString ProductTitle, BrandLine, ContactLine, ShopLink, ContactLink, SpaceLink;
};

struct BankContext {
    QString BankTable, ChapterKey, BankName, BankTitle;
    // Selection values set by smart selection.
    QString ChapterFilter, HistoryFilter, ChapterLabel;
};

// A question's counters to raise in the bank: one first judgement of a practice pass. selnum goes up by
// one, rightnum too when right; a judgement that is right also takes the question out of the redo pass
// (havesel = 0).
struct PendingCount {
    qint64 rowid = 0; // of the question in BankTable
    bool right = false;
    bool clearsSessionFlag = false;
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

struct ScoreRowValues {
    float FirstScore = 0;
    float CorrectedScore = 0;
    int SessionQuestionTotal = 0;
    int AnsweredCount = 0;
    QString ElapsedText;
};

// Everything the windows share, owned by the application and handed to each window.
struct AppContext {
    QString dataDir;        // the data folder: test.dat, score.dat, drill.key, mc1.wav, mc2.wav
    QString pictureDir;     // where the question picture file is written
    int busyTimeout = 2000; // ms a store waits for another program's lock before it reports it busy
    StoreKeys keys;
    QString BankCipherAlphabet;
    // The connections come before the session so that they are destroyed after it: the session
    // cursor writes its pending values on the open connection when it goes.
    std::unique_ptr<Connection> QuestionBankStore;
    std::unique_ptr<Connection> ScoreStore;
    SettingsGlobals settings;
    BankContext bank;
    SessionState session;
    ScoreRowValues score;
    // The main board looks for an unfinished mock exam once per run, at its first load.
    bool examResumeChecked = false;
    // Empty in the program. A test driver stops the process at the named moments to show what a crash
    // there leaves behind ("marking-before-commit", "marking-after-commit").
    std::function<void(const char* moment)> crashProbe;

    QString bankFile() const;
    QString scoreFile() const;
    QString keyFile() const;
    QString soundFile(bool right) const;
};

// Connections. Open replaces any earlier handle; close empties it. Open throws StoreError.
void OpenQuestionBankStore(AppContext& ctx);
void CloseQuestionBankStore(AppContext& ctx);
void OpenScoreStore(AppContext& ctx);
void CloseScoreStore(AppContext& ctx);

// The score store for one read of the score rows: opened for it and closed after it, unless it is
// open already. The colour editor holds it open with its cursor on the settings row while the score
// history, which stays open beside the boards, may be refreshed; that connection must outlive the read.
class ScoreStoreUse {
  public:
    explicit ScoreStoreUse(AppContext& ctx); // throws StoreError
    ~ScoreStoreUse();
    ScoreStoreUse(const ScoreStoreUse&) = delete;
    ScoreStoreUse& operator=(const ScoreStoreUse&) = delete;
    Connection& connection() const { return *m_ctx.ScoreStore; }

  private:
    AppContext& m_ctx;
    bool m_opened = false;
};

// Reads the key file into ctx.keys (throws StoreError).
void loadKeys(AppContext& ctx);

// The data folder beside the program, or the one named by DRILL_DATA_DIR for a test run.
QString defaultDataDir();
