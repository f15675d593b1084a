// The progress window on the generated bank of 100,000 questions with 10,000 score rows, driven
// through the real windows of the hub on the offscreen platform, beside a baseline that runs the same
// statements alone through SQLCipher's C API:
// - "成绩走势" on the score history until the progress window is shown and painted (score.dat and
//   test.dat opened, key derivations included; the trend read and drawn; the weak spots aggregated);
// - the weak-spot aggregate alone on an open bank, and the score rows alone, without the window.
#include "GuiBenchMain.h"
#include "RawEngine.h"
#include "SyntheticBank.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "scores/Form1.h"
#include "scores/ProgressWindow.h"
#include "scores/ScoreTrend.h"
#include "scores/TrendChart.h"
#include "scores/WeakSpots.h"
#include "store/Connection.h"
#include "store/SettingsRecord.h"
#include "store/StoreError.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace {

const QString bankTable = QStringLiteral("cwkjzt13");
const QString chapterKey = QStringLiteral("cwkjztsj");
constexpr int bankQuestions = 100000;
constexpr int historyRows = 10000;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A data folder of its own: the generated bank's test.dat copied (it is only read, but the copy
// keeps the cache untouched), its score.dat with 10,000 rows added, the key file.
struct ProgressData {
    SyntheticBank bank;
    QTemporaryDir dir;
    AppContext ctx;
    int pageSize = 0;
    int scoreRows = 0; // the 10,000 added and any the cached folder held already (session_peak stores some)

    ProgressData() : bank(syntheticBank(bankQuestions, defaultBankCache()))
    {
        ctx.dataDir = dir.path();
        ctx.keys = bank.keys;
        for (const char* file : {"test.dat", "score.dat"}) {
            const QString name = QString::fromLatin1(file);
            if (!QFile::copy(QDir(bank.dataDir).filePath(name), QDir(ctx.dataDir).filePath(name)))
                throw StoreError(QStringLiteral("cannot copy ") + name);
        }
        LoadSettingsRecord(ctx);
        Connection c;
        c.open(ctx.scoreFile(), ctx.keys.databaseKey);
        pageSize = c.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        c.begin();
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        for (int i = 0; i < historyRows; ++i) {
            c.execute(QStringLiteral("insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时) "
                                     "values(?,?,?,?,?,?,?,?,?)"),
                      {i % 3 ? QStringLiteral("练习模式") : QStringLiteral("全真模式"),
                       start.addSecs(qint64(i) * 3517).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       QStringLiteral("财会真题"), QStringLiteral("第十一章 非流动资产（一）"), 50.0 + i % 50,
                       i % 3 ? 0.0 : 100.0, 100, 90 + i % 10, QStringLiteral("1:05:09")});
        }
        c.commit();
        scoreRows = c.scalar(QStringLiteral("select count(*) from score")).toInt();
    }
};

std::unique_ptr<ProgressData> theData;

ProgressData& data()
{
    if (!theData)
        theData = std::make_unique<ProgressData>();
    return *theData;
}

// As the store opens a file it writes: the page size, write-ahead log, full sync, its page cache.
RawEngine::Options storeOpen(int pageSize)
{
    return {.pageSize = pageSize, .durable = true, .cacheKiB = 32768};
}

const QByteArray scoreRowsSql = QByteArrayLiteral("select 练习方式, 交卷时间, 成绩 from score order by rowid");

QByteArray sqlite(const QString& sql)
{
    return sql.toUtf8();
}

// ---- The window ----

// "成绩走势" clicked on the score history (already open, as the learner has it) until the progress
// window is shown and painted.
void BM_ProgressWindow(benchmark::State& state)
{
    ProgressData& d = data();
    ScriptedDesktop desk;
    AppHub hub(d.ctx, desk);
    registerAllWindows(hub);
    auto* history = qobject_cast<Form1*>(hub.show(QStringLiteral("Form1")));
    if (!history) {
        state.SkipWithError("the score history did not open");
        return;
    }
    QCoreApplication::processEvents();
    int weakSpots = 0;
    for (auto _ : state) {
        history->Command3->click();
        auto* w = qobject_cast<ProgressWindow*>(hub.find(QStringLiteral("ProgressWindow")));
        if (w)
            w->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!w || !w->isVisible() ||
            w->Chart->trend().exams.size() + w->Chart->trend().practice.size() != d.scoreRows ||
            w->weakSpots().byChapter.size() != 20 || !desk.messages.isEmpty()) {
            state.SkipWithError("the progress window did not show every row and chapter");
            break;
        }
        weakSpots = int(w->weakSpots().byChapter.size() + w->weakSpots().byType.size());
        hub.unload(w);
        flushDeletes();
        state.ResumeTiming();
    }
    state.counters["weak_spots"] = weakSpots;
    hub.unload(history);
    flushDeletes();
}
BENCHMARK(BM_ProgressWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements alone: score.dat opened (key derivation) and its three columns read, test.dat
// opened (key derivation), the aggregate, the broken-row count and the chapter list.
void BM_ProgressWindowBaseline(benchmark::State& state)
{
    ProgressData& d = data();
    const QByteArray cells = sqlite(WeakSpotStatements::answerCells(bankTable));
    const QByteArray broken = sqlite(WeakSpotStatements::brokenRows(bankTable));
    const QByteArray chapters = QByteArrayLiteral("select zjh from zhang where tbn = 'cwkjztsj'");
    for (auto _ : state) {
        {
            RawEngine score(d.ctx.scoreFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
            if (score.readAll(scoreRowsSql) != d.scoreRows) {
                state.SkipWithError("rows missing");
                break;
            }
        }
        RawEngine bank(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
        if (bank.readAll(cells) == 0 || bank.readAll(broken) != 1 || bank.readAll(chapters) != 20) {
            state.SkipWithError("the bank gave no weak spots");
            break;
        }
    }
}
BENCHMARK(BM_ProgressWindowBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The parts alone, on connections already open ----

void BM_WeakSpots(benchmark::State& state)
{
    ProgressData& d = data();
    Connection bank;
    bank.open(d.ctx.bankFile(), d.ctx.keys.databaseKey);
    for (auto _ : state) {
        const WeakSpots w = readWeakSpots(bank, bankTable, chapterKey);
        if (w.byChapter.size() != 20) {
            state.SkipWithError("chapters missing");
            break;
        }
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_WeakSpots)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WeakSpotsBaseline(benchmark::State& state)
{
    ProgressData& d = data();
    RawEngine bank(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
    const QByteArray cells = sqlite(WeakSpotStatements::answerCells(bankTable));
    const QByteArray broken = sqlite(WeakSpotStatements::brokenRows(bankTable));
    const QByteArray chapters = QByteArrayLiteral("select zjh from zhang where tbn = 'cwkjztsj'");
    for (auto _ : state) {
        if (bank.readAll(cells) == 0 || bank.readAll(broken) != 1 || bank.readAll(chapters) != 20) {
            state.SkipWithError("the bank gave no weak spots");
            break;
        }
    }
}
BENCHMARK(BM_WeakSpotsBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the counting index saves: the same aggregate made to read the question rows themselves.
void BM_WeakSpotsWithoutIndex(benchmark::State& state)
{
    ProgressData& d = data();
    RawEngine bank(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
    QByteArray cells = sqlite(WeakSpotStatements::answerCells(bankTable));
    cells.replace(" where ", " not indexed where ");
    for (auto _ : state) {
        if (bank.readAll(cells) == 0) {
            state.SkipWithError("the bank gave no weak spots");
            break;
        }
    }
}
BENCHMARK(BM_WeakSpotsWithoutIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The score rows read and made into the two series (score.dat opened each time, as the window does).
void BM_ScoreTrend(benchmark::State& state)
{
    ProgressData& d = data();
    for (auto _ : state) {
        const ScoreTrend t = buildScoreTrend(ReadScoreRows(d.ctx));
        if (t.exams.size() + t.practice.size() != d.scoreRows) {
            state.SkipWithError("rows missing");
            break;
        }
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_ScoreTrend)->Unit(benchmark::kMillisecond)->UseRealTime();

// The series alone from rows already read: parsing the times, sorting.
void BM_BuildScoreTrend(benchmark::State& state)
{
    ProgressData& d = data();
    const QVector<ScoreRow> rows = ReadScoreRows(d.ctx);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildScoreTrend(rows));
}
BENCHMARK(BM_BuildScoreTrend)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening one encrypted file: the key derivation each window pays once per file.
void BM_OpenKeyBaseline(benchmark::State& state)
{
    ProgressData& d = data();
    for (auto _ : state) {
        RawEngine c(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
        if (c.readAll("select count(*) from sqlite_master") != 1) {
            state.SkipWithError("bank not readable");
            break;
        }
    }
}
BENCHMARK(BM_OpenKeyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScoreTrendBaseline(benchmark::State& state)
{
    ProgressData& d = data();
    for (auto _ : state) {
        RawEngine score(d.ctx.scoreFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
        if (score.readAll(scoreRowsSql) != d.scoreRows) {
            state.SkipWithError("rows missing");
            break;
        }
    }
}
BENCHMARK(BM_ScoreTrendBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, [] { theData.reset(); });
}
