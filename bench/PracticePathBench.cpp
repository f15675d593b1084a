// The practice path on generated banks of 1,000 and 100,000 questions, driven through the real
// windows of the hub on the offscreen platform:
// - smart selection: the load until every count is shown, a chapter click, a history-filter click,
//   each beside a baseline that runs the same statements alone through SQLCipher's C API;
// - "练习模式" over one chapter (about 5,000 questions in the large bank) until the first question
//   is shown on the board;
// - "下一题" (move, decipher, render).
// Times are wall-clock: the work is mostly file reading, deciphering of pages and painting.
#include "GuiBenchMain.h"
#include "RawEngine.h"
#include "SyntheticBank.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "selection/Selmnsj.h"
#include "selection/SmartSelection.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace {

const QString bankTable = QStringLiteral("cwkjzt13");
const QString selectionName = QStringLiteral("Selmnsj");
// The chapter of the practice session: one twentieth of the bank, every type.
constexpr int sessionChapter = 3;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One generated bank with an application context and a hub of the real windows.
struct PathRig {
    SyntheticBank bank;
    QTemporaryDir pictures;
    AppContext ctx;
    ScriptedDesktop desk;
    std::unique_ptr<AppHub> hub;
    int pageSize = 0; // of test.dat

    explicit PathRig(int questions) : bank(syntheticBank(questions, defaultBankCache()))
    {
        ctx.dataDir = bank.dataDir;
        ctx.pictureDir = pictures.path();
        ctx.keys = bank.keys;
        ctx.BankCipherAlphabet = bank.keys.bankAlphabet;
        LoadSettingsRecord(ctx); // as the main board does
        OpenQuestionBankStore(ctx);
        pageSize = ctx.QuestionBankStore->scalar(QStringLiteral("PRAGMA page_size")).toInt();
        CloseQuestionBankStore(ctx);
        hub = std::make_unique<AppHub>(ctx, desk);
        registerAllWindows(*hub);
    }
    ~PathRig()
    {
        reset();
        hub.reset();
        flushDeletes();
    }

    // Nothing open: no window, no session, no bank connection (as after returning to the main board).
    void reset()
    {
        for (const QString& name : {selectionName, QStringLiteral("Formlxty"), QStringLiteral("Formlxdt")})
            if (QWidget* w = hub->find(name))
                hub->unload(w);
        ctx.session.SessionPaper.reset();
        CloseQuestionBankStore(ctx);
        flushDeletes();
    }

    // The catalogue's choice of the bank.
    void chooseBank()
    {
        BankContext& b = ctx.bank;
        b.ChapterKey = QStringLiteral("cwkjztsj");
        b.BankName = QStringLiteral("财会真题");
        b.BankTitle = b.BankName;
        b.BankTable = bankTable;
    }

    // Smart selection as the learner opens it from the catalogue.
    Selmnsj* openSelection()
    {
        chooseBank();
        auto* w = qobject_cast<Selmnsj*>(hub->show(selectionName));
        QCoreApplication::processEvents();
        return w;
    }

    PracticeBoard* board() const
    {
        for (const QString& name : {QStringLiteral("Formlxdt"), QStringLiteral("Formlxty")})
            if (auto* b = qobject_cast<PracticeBoard*>(hub->find(name)))
                return b;
        return nullptr;
    }

    // "练习模式" over the session chapter; the board is on its first question.
    PracticeBoard* startSession()
    {
        reset();
        Selmnsj* sel = openSelection();
        if (!sel)
            return nullptr;
        sel->Label5_Click(sessionChapter);
        sel->Command2_Click();
        QCoreApplication::processEvents();
        return board();
    }

    bool quiet() const { return desk.messages.isEmpty(); }
};

std::map<int, std::unique_ptr<PathRig>>& rigs()
{
    static std::map<int, std::unique_ptr<PathRig>> r;
    return r;
}

PathRig& rig(int questions)
{
    auto& r = rigs()[questions];
    if (!r)
        r = std::make_unique<PathRig>(questions);
    return *r;
}

// ---- The same statements through the C API alone ----

QByteArray raw(const QString& programSql)
{
    return toSqliteDialect(programSql).toUtf8();
}

QList<QByteArray> typeCounts(const QString& chapterFilter, const QString& historyFilter)
{
    QList<QByteArray> out;
    for (int box = 0; box < SmartSelection::TypeBoxes; ++box)
        out << raw(BankStatements::countType(bankTable, QuestionTypes::code(box), chapterFilter, historyFilter));
    return out;
}

// What the load needs: the bank's three figures, the five type counts and the chapter list.
QList<QByteArray> loadStatements()
{
    QList<QByteArray> out{raw(BankStatements::countAll(bankTable)), raw(BankStatements::countDone(bankTable)),
                          raw(BankStatements::countMastered(bankTable))};
    out += typeCounts(QString(), QString());
    out << raw(BankStatements::chapterList(QStringLiteral("cwkjztsj")));
    return out;
}

QList<QByteArray> chapterStatements(int k)
{
    QList<QByteArray> out{raw(BankStatements::countChapter(bankTable, k))};
    out += typeCounts(QStringLiteral(" and th= ") + QString::number(k), QString());
    return out;
}

constexpr int chapters = 20;

// ---- Smart selection ----

void BM_SelectionLoad(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    for (auto _ : state) {
        Selmnsj* w = r.openSelection();
        state.PauseTiming();
        if (!w || !r.quiet() || w->Label1->text() != SmartSelection::selectedCountLine(w->selection().BankTotal)) {
            state.SkipWithError("smart selection did not load");
            break;
        }
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectionLoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionLoadBaseline(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    const QList<QByteArray> statements = loadStatements();
    for (auto _ : state) {
        RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, {.pageSize = r.pageSize});
        for (const QByteArray& sql : statements)
            benchmark::DoNotOptimize(db.run(sql));
    }
}
BENCHMARK(BM_SelectionLoadBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening with the key and reading the first page: the key derivation, which both loads pay.
void BM_OpenKeyBaseline(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    for (auto _ : state) {
        RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, {.pageSize = r.pageSize});
        benchmark::DoNotOptimize(db.run("select count(*) from sqlite_master"));
    }
}
BENCHMARK(BM_OpenKeyBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Chapters 1..20 in turn, history filter 0.
void BM_SelectionChapterClick(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    Selmnsj* w = r.openSelection();
    if (!w) {
        state.SkipWithError("smart selection did not load");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        k = k % chapters + 1;
        w->Label5_Click(k);
        QCoreApplication::processEvents();
    }
    if (!r.quiet() || w->selection().ChosenChapter != k)
        state.SkipWithError("chapter click failed");
    r.reset();
}
BENCHMARK(BM_SelectionChapterClick)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionChapterClickBaseline(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    QList<QByteArray> perChapter[chapters + 1];
    for (int k = 1; k <= chapters; ++k)
        perChapter[k] = chapterStatements(k);
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, {.pageSize = r.pageSize});
    db.run("select count(*) from sqlite_master");
    int k = 0;
    for (auto _ : state) {
        k = k % chapters + 1;
        for (const QByteArray& sql : perChapter[k])
            benchmark::DoNotOptimize(db.run(sql));
    }
}
BENCHMARK(BM_SelectionChapterClickBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// History filters 0..8 in turn over all chapters (the largest counts).
void BM_SelectionHistoryClick(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    Selmnsj* w = r.openSelection();
    if (!w) {
        state.SkipWithError("smart selection did not load");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        i = (i + 1) % SmartSelection::HistoryFilters;
        w->Label6_Click(i);
        QCoreApplication::processEvents();
    }
    if (!r.quiet() || r.ctx.bank.HistoryFilter != SmartSelection::historyFilter(i))
        state.SkipWithError("history click failed");
    r.reset();
}
BENCHMARK(BM_SelectionHistoryClick)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionHistoryClickBaseline(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    QList<QByteArray> perFilter[SmartSelection::HistoryFilters];
    for (int i = 0; i < SmartSelection::HistoryFilters; ++i)
        perFilter[i] = typeCounts(QString(), SmartSelection::historyFilter(i));
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, {.pageSize = r.pageSize});
    db.run("select count(*) from sqlite_master");
    int i = 0;
    for (auto _ : state) {
        i = (i + 1) % SmartSelection::HistoryFilters;
        for (const QByteArray& sql : perFilter[i])
            benchmark::DoNotOptimize(db.run(sql));
    }
}
BENCHMARK(BM_SelectionHistoryClickBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two choices through the selection logic alone, without the window: what the store
// layer and the logic add to the statements (the window adds the repainting of its captions).
void BM_ChapterCounts(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    r.chooseBank();
    SmartSelection sel(r.ctx);
    sel.load();
    int k = 0;
    for (auto _ : state) {
        k = k % chapters + 1;
        benchmark::DoNotOptimize(sel.chooseChapter(k, QString()));
    }
    r.reset();
}
BENCHMARK(BM_ChapterCounts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistoryCounts(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    r.reset();
    r.chooseBank();
    SmartSelection sel(r.ctx);
    sel.load();
    int i = 0;
    for (auto _ : state) {
        i = (i + 1) % SmartSelection::HistoryFilters;
        sel.chooseHistory(i);
        benchmark::DoNotOptimize(sel.TypeCounts);
    }
    r.reset();
}
BENCHMARK(BM_HistoryCounts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Practice ----

// The flags a bank holds when "练习模式" is pressed. What the flagging writes depends on what the
// sessions before left flagged: only rows whose flag changes are written.
enum class Leftover {
    SameChoice,   // the same choice was practised before and left unfinished: every chosen row is flagged
    None,         // no row is flagged (the last session was finished with every question right)
    OtherChapter, // a session over another chapter was left unfinished: its rows are flagged
};

void leaveFlags(PathRig& r, Leftover leftover)
{
    Connection& db = *r.ctx.QuestionBankStore;
    const QString& t = r.ctx.bank.BankTable;
    switch (leftover) {
    case Leftover::SameChoice:
        db.execute(QStringLiteral("update %1 set havesel=0 where (havesel<0 or havesel>0) and th<>%2")
                       .arg(t)
                       .arg(sessionChapter));
        db.execute(QStringLiteral("update %1 set havesel=1 where havesel<>1 and th=%2").arg(t).arg(sessionChapter));
        return;
    case Leftover::None:
        db.execute(QStringLiteral("update %1 set havesel=0 where (havesel<0 or havesel>0)").arg(t));
        return;
    case Leftover::OtherChapter:
        db.execute(QStringLiteral("update %1 set havesel=0 where (havesel<0 or havesel>0) and th<>%2")
                       .arg(t)
                       .arg(sessionChapter + 1));
        db.execute(QStringLiteral("update %1 set havesel=1 where havesel<>1 and th=%2").arg(t).arg(sessionChapter + 1));
        return;
    }
}

// "练习模式" with one chapter chosen (all types, no history filter), until the board shows the
// first question.
void BM_PracticeMode(benchmark::State& state, Leftover leftover)
{
    PathRig& r = rig(int(state.range(0)));
    int questions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.reset();
        Selmnsj* sel = r.openSelection();
        if (!sel) {
            state.SkipWithError("smart selection did not load");
            break;
        }
        leaveFlags(r, leftover);
        sel->Label5_Click(sessionChapter);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        sel->Command2_Click();
        QCoreApplication::processEvents();

        state.PauseTiming();
        PracticeBoard* b = r.board();
        if (!b || !r.quiet() || !b->Label2->text().startsWith(QStringLiteral("1、"))) {
            state.SkipWithError("the board did not show the first question");
            break;
        }
        questions = r.ctx.session.QuestionCount;
        state.ResumeTiming();
    }
    state.counters["questions"] = questions;
    r.reset();
}
BENCHMARK_CAPTURE(BM_PracticeMode, same_choice_again, Leftover::SameChoice)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PracticeMode, nothing_flagged, Leftover::None)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PracticeMode, other_chapter_flagged, Leftover::OtherChapter)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "下一题" through the session; at its end the cursor goes back to the first question unmeasured.
void BM_NextQuestion(benchmark::State& state)
{
    PathRig& r = rig(int(state.range(0)));
    PracticeBoard* b = r.startSession();
    if (!b) {
        state.SkipWithError("no practice board");
        return;
    }
    Recordset& rs = *r.ctx.session.SessionPaper;
    const int count = rs.recordCount();
    for (auto _ : state) {
        if (rs.absolutePosition() >= count) {
            state.PauseTiming();
            rs.moveFirst();
            b->ShowPracticeQuestion();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        b->Command2_Click();
        QCoreApplication::processEvents();
    }
    if (!r.quiet())
        state.SkipWithError("the board reported a problem");
    state.counters["questions"] = count;
    r.reset();
}
BENCHMARK(BM_NextQuestion)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The whole bank ----

// "练习模式" with the default choice ("全部试题", every type, no history filter): every question of
// the bank is in the session.
enum class WholeBank {
    FirstTime, // no row flagged: every flag changes
    Again      // the same choice left unfinished: every row flagged, nothing to write
};

void leaveWholeBankFlags(Connection& db, const QString& table, WholeBank leftover)
{
    db.execute(QStringLiteral("update %1 set havesel=%2 where havesel is not %2")
                   .arg(table)
                   .arg(leftover == WholeBank::FirstTime ? 0 : 1));
}

// The peak resident memory of a whole session (start, smart selection, "练习模式", twenty answers,
// "交卷", the score row) in a process of its own: session_peak beside this program.
double sessionPeakMB(const QStringList& prepare, const QStringList& run)
{
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/session_peak");
    QProcess p;
    if (!prepare.isEmpty()) {
        p.start(tool, prepare);
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            return -1;
    }
    p.start(tool, run);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    double peak = -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const int at = line.indexOf("peak");
        if (at >= 0)
            peak = line.mid(at + 4).trimmed().split(' ').value(0).toDouble();
    }
    return peak; // the last phase's high-water mark
}

// The whole-bank session's peak at `n` questions, with the flags `leftover` leaves, walked by the
// program (`run`) or by the engine alone (`raw`).
double wholeBankPeakMB(int n, WholeBank leftover, const QString& walk)
{
    const QString size = QString::number(n);
    return sessionPeakMB({QStringLiteral("prepare"), size, QStringLiteral("--leave"),
                          leftover == WholeBank::FirstTime ? QStringLiteral("none") : QStringLiteral("same")},
                         {walk, size});
}

// 1,000, 10,000 and 100,000 questions, in milliseconds of wall clock.
void wholeBankSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_WholeBankSession(benchmark::State& state, WholeBank leftover)
{
    const int n = int(state.range(0));
    PathRig& r = rig(n);
    int questions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.reset();
        Selmnsj* sel = r.openSelection();
        if (!sel) {
            state.SkipWithError("smart selection did not load");
            break;
        }
        leaveWholeBankFlags(*r.ctx.QuestionBankStore, bankTable, leftover);
        state.ResumeTiming();

        sel->Command2_Click();
        QCoreApplication::processEvents();

        state.PauseTiming();
        PracticeBoard* b = r.board();
        if (!b || !r.quiet() || !b->Label2->text().startsWith(QStringLiteral("1、"))) {
            state.SkipWithError("the board did not show the first question");
            break;
        }
        questions = r.ctx.session.QuestionCount;
        state.ResumeTiming();
    }
    r.reset();
    state.counters["questions"] = questions;
    state.counters["peak_MB"] = wholeBankPeakMB(n, leftover, QStringLiteral("run"));
}
BENCHMARK_CAPTURE(BM_WholeBankSession, first_time, WholeBank::FirstTime)->Apply(wholeBankSizes);
BENCHMARK_CAPTURE(BM_WholeBankSession, same_choice_again, WholeBank::Again)->Apply(wholeBankSizes);

// The same writes and reads through the C API alone, on a connection open as the store opens it
// (WAL, synchronous=FULL, the same page cache): the flagging in one transaction, the session's
// order with its answer keys, and the first question whole.
void BM_WholeBankSessionBaseline(benchmark::State& state, WholeBank leftover)
{
    const int n = int(state.range(0));
    PathRig& r = rig(n);
    r.reset();
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, {.pageSize = r.pageSize});
    db.run("PRAGMA journal_mode=WAL");
    db.run("PRAGMA synchronous=FULL");
    db.run("PRAGMA cache_size=-32768");
    const QByteArray t = bankTable.toUtf8();
    const QByteArray flags = raw(BankStatements::setSessionFlags(bankTable, {1, 2, 3, 5, 6}, QString(), QString()));
    const QByteArray order = "select " + t + ".rowid, da from " + t + " where havesel=1  order by tx,id ";
    const QByteArray first = "select * from " + t + " left join " + t + "_body on " + t + "_body.qid=" + t +
                             ".rowid where " + t + ".rowid=?";
    qint64 questions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.run("update " + t + " set havesel=" + (leftover == WholeBank::FirstTime ? "0" : "1") +
               " where havesel is not " + (leftover == WholeBank::FirstTime ? "0" : "1"));
        state.ResumeTiming();
        db.run("BEGIN IMMEDIATE");
        db.run(flags);
        db.run("COMMIT");
        const auto rows = db.rowsAndTexts(order);
        questions = qint64(rows.size());
        benchmark::DoNotOptimize(db.rowColumns(first, rows.empty() ? 0 : rows.front().first));
    }
    state.counters["questions"] = double(questions);
    state.counters["peak_MB"] = wholeBankPeakMB(n, leftover, QStringLiteral("raw"));
}
BENCHMARK_CAPTURE(BM_WholeBankSessionBaseline, first_time, WholeBank::FirstTime)->Apply(wholeBankSizes);
BENCHMARK_CAPTURE(BM_WholeBankSessionBaseline, same_choice_again, WholeBank::Again)->Apply(wholeBankSizes);

// The offscreen platform cannot raise windows and says so at every show.

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, [] { rigs().clear(); });
}
