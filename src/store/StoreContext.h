#pragma once
#include "store/Connection.h"
#include "store/KeyFile.h"

#include <QString>
#include <memory>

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

struct ScoreRowValues {
    float FirstScore = 0;
    float CorrectedScore = 0;
    int SessionQuestionTotal = 0;
    int AnsweredCount = 0;
    QString ElapsedText;
};

// What the store owns, shared by every window: the data folder and its files, the keys, the two
// connections, the settings record, the chosen bank and the values of the score row to come. The
// sessions' state lives above it (board/AppContext.h).
struct StoreContext {
    QString dataDir;        // the data folder: test.dat, score.dat, drill.key, mc1.wav, mc2.wav
    QString pictureDir;     // where the question picture file is written
    int busyTimeout = 2000; // ms a store waits for another program's lock before it reports it busy
    StoreKeys keys;
    QString BankCipherAlphabet;
    // A context of the application holds its sessions in members of its own, which go before these
    // connections: the session cursor writes its pending values on the open connection when it goes.
    std::unique_ptr<Connection> QuestionBankStore;
    std::unique_ptr<Connection> ScoreStore;
    SettingsGlobals settings;
    BankContext bank;
    ScoreRowValues score;

    QString bankFile() const;
    QString scoreFile() const;
    QString keyFile() const;
    QString soundFile(bool right) const;
};

// Connections. Open replaces any earlier handle; close empties it. Open throws StoreError.
void OpenQuestionBankStore(StoreContext& ctx);
void CloseQuestionBankStore(StoreContext& ctx);
void OpenScoreStore(StoreContext& ctx);
void CloseScoreStore(StoreContext& ctx);

// The score store for one read of the score rows: opened for it and closed after it, unless it is
// open already. The colour editor holds it open with its cursor on the settings row while the score
// history, which stays open beside the boards, may be refreshed; that connection must outlive the read.
class ScoreStoreUse {
  public:
    explicit ScoreStoreUse(StoreContext& ctx); // throws StoreError
    ~ScoreStoreUse();
    ScoreStoreUse(const ScoreStoreUse&) = delete;
    ScoreStoreUse& operator=(const ScoreStoreUse&) = delete;
    Connection& connection() const { return *m_ctx.ScoreStore; }

  private:
    StoreContext& m_ctx;
    bool m_opened = false;
};

// Reads the key file into ctx.keys (throws StoreError), with the key of an upgrade that stopped
// between its steps when its key file is there.
void loadKeys(StoreContext& ctx);

// The keys of the data folder `dataDir`: its key file, and the key file of an upgrade that stopped
// between its steps when that is there (throws StoreError).
StoreKeys loadFolderKeys(const QString& dataDir);

// Opens an existing data file with `keys`: the upgraded key first when there is one (a wrong raw key
// fails at once), then the key of drill.key. Throws StoreError as Connection::open does.
void openDataFile(Connection& c, const QString& path, const StoreKeys& keys);
