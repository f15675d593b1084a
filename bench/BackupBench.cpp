// The daily backup on the demo bank: what the learner's thread spends on it (AutomaticBackup::startIfDue:
// listing the copies, deciding, handing the work to the worker) and the worker's whole copy (both files
// through the online backup, each copy checked, then pruning), beside the engine alone doing the same
// copy and check through the SQLCipher C API.
#include "GuiBenchMain.h"
#include "RawEngine.h"
#include "app/AutomaticBackup.h"
#include "builder/DataFolder.h"
#include "builder/SourceReader.h"
#include "store/DataBackup.h"
#include "store/DataFiles.h"
#include "store/KeyFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct DemoFolder {
    QTemporaryDir tmp;
    QString dir = tmp.filePath(QStringLiteral("data"));
    StoreKeys keys = generateStoreKeys();
    DemoFolder() { writeDataFolder(readSourceFolder(QStringLiteral(DRILL_DEMO_SOURCES)), dir, keys); }
};

std::unique_ptr<DemoFolder> demo;
int nextDay = 0; // across repetitions: every copy is of a day of its own

DemoFolder& folder()
{
    if (!demo)
        demo = std::make_unique<DemoFolder>();
    return *demo;
}

// A new day at each iteration, so that a copy is due every time; the days run on from 2026.
QDateTime dayAfter(int n)
{
    return QDateTime(QDate(2026, 1, 1).addDays(n), QTime(20, 0));
}

void BM_BackupUiThread(benchmark::State& state)
{
    DemoFolder& f = folder();
    AutomaticBackup backup(f.dir, f.keys, [] { return dayAfter(nextDay); });
    for (auto _ : state) {
        const bool started = backup.startIfDue();
        state.PauseTiming();
        backup.waitForDone();
        ++nextDay;
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("no copy was due");
            break;
        }
    }
}
BENCHMARK(BM_BackupUiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_BackupWhole(benchmark::State& state)
{
    DemoFolder& f = folder();
    for (auto _ : state) {
        makeBackup(f.dir, f.keys, dayAfter(nextDay++));
        pruneBackups(f.dir);
    }
}
BENCHMARK(BM_BackupWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two copies and checks through the C API alone.
void BM_BackupWholeBaseline(benchmark::State& state)
{
    DemoFolder& f = folder();
    QTemporaryDir out;
    int n = 0;
    for (auto _ : state) {
        for (const QString& name : {bankFileName(), scoreFileName()}) {
            RawEngine source(QDir(f.dir).filePath(name), f.keys.databaseKey, {8192, true, 0, true});
            const QString copy = out.filePath(QStringLiteral("%1-%2").arg(n++).arg(name));
            sqlite3* to = nullptr;
            sqlite3_open_v2(QFile::encodeName(copy).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr);
            sqlite3_key(to, f.keys.databaseKey.constData(), int(f.keys.databaseKey.size()));
            sqlite3_exec(to, "PRAGMA cipher_page_size=8192", nullptr, nullptr, nullptr);
            sqlite3_backup* b = sqlite3_backup_init(to, "main", source.db(), "main");
            const int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            sqlite3_close(to);
            if (rc != SQLITE_DONE)
                state.SkipWithError("backup failed");
            RawEngine check(copy, f.keys.databaseKey, {8192, false, 0, true});
            check.readAll("PRAGMA quick_check");
        }
    }
}
BENCHMARK(BM_BackupWholeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, [] { demo.reset(); });
}
