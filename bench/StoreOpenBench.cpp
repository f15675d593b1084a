// Opening an encrypted data file, keyed with a password (SQLCipher's key derivation included, as in
// folders of earlier builds) or with a raw key (no derivation, as the bank builder makes them now),
// through the store and through the engine alone; and LoadSettingsRecord on a score.dat whose regid
// holds one row: the fixed cost of every settings load and score row.
#include "RawEngine.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/SettingsRecord.h"
#include "store/StoreContext.h"
#include "store/TextCipher.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// score.dat twice: keyed with the password of earlier builds and with a raw key.
struct ScoreFolder {
    QTemporaryDir dir;
    StoreKeys keys{StoreKeys::Kind::Password,
                   QByteArrayLiteral("Kq7wTz2mPa9xRb4n"),
                   QStringLiteral("cKaVPRug0job8tZSlEmMivsHLXGCh1DxWOe7ANIzJfTqr52dwUBn6yQ43Fp9Yk"),
                   QStringLiteral("M5nB2vC8xZ1lK4jH7gF0dS3aP6oI9uYtReWqLkJhGfDsAzXcVbNmQwErTyUiOp"),
                   {}};
    StoreKeys rawKeys = [this] {
        StoreKeys k = keys;
        k.kind = StoreKeys::Kind::Raw;
        k.databaseKey = generateStoreKeys().databaseKey;
        return k;
    }();

    QString scoreFile() const { return QDir(dir.path()).filePath(QStringLiteral("score.dat")); }
    QString rawScoreFile() const { return QDir(dir.path()).filePath(QStringLiteral("raw/score.dat")); }

    static void make(const QString& file, const StoreKeys& keys)
    {
        Connection c;
        c.open(file, keys.databaseKey, Connection::OpenMode::Create);
        createSettingsTable(c);
        createScoreTable(c);
        QVariantList v{150,     5,       16761087, 65280, 255,     16777152, 16761024, 8421504,
                       5197647, 5197647, 16777215, 65280, 8454143, 40,       20,       10,
                       4,       8,       1.0,      2.0,   1.0,     2.0,      2.0,      0.0};
        const QString texts[6] = {QStringLiteral("https://shop.example/"),  QStringLiteral("tencent://message/?uin=1"),
                                  QStringLiteral("https://space.example/"), QStringLiteral("财务与会计考试系统"),
                                  QStringLiteral("Merivan软件工作室"),      QStringLiteral("联系：010-12345678")};
        for (const QString& t : texts)
            v << EncipherSetting(t, keys.settingsAlphabet);
        c.executeRaw(
            QStringLiteral("insert into regid values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), v);
    }

    ScoreFolder()
    {
        make(scoreFile(), keys);
        QDir(dir.path()).mkpath(QStringLiteral("raw"));
        make(rawScoreFile(), rawKeys);
    }
};

ScoreFolder& folder()
{
    static ScoreFolder f;
    return f;
}

// Through the store (Connection::open: key, page size, first page read, WAL, synchronous=FULL, cache).
void openThroughStore(benchmark::State& state, const QString& file, const QByteArray& key)
{
    for (auto _ : state) {
        Connection c;
        c.open(file, key);
        benchmark::DoNotOptimize(c.isOpen());
    }
}

// The same open through the engine alone.
void openThroughEngine(benchmark::State& state, const QString& file, const QByteArray& key)
{
    for (auto _ : state) {
        RawEngine e(file, key, {.pageSize = 8192, .durable = true, .cacheKiB = 32768, .deriveKeyNow = true});
        benchmark::DoNotOptimize(e.db());
    }
}

void BM_OpenConnection(benchmark::State& state)
{
    openThroughStore(state, folder().scoreFile(), folder().keys.databaseKey);
}
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMillisecond);

void BM_OpenConnectionBaseline(benchmark::State& state)
{
    openThroughEngine(state, folder().scoreFile(), folder().keys.databaseKey);
}
BENCHMARK(BM_OpenConnectionBaseline)->Unit(benchmark::kMillisecond);

void BM_OpenConnectionRawKey(benchmark::State& state)
{
    openThroughStore(state, folder().rawScoreFile(), folder().rawKeys.databaseKey);
}
BENCHMARK(BM_OpenConnectionRawKey)->Unit(benchmark::kMillisecond);

void BM_OpenConnectionRawKeyBaseline(benchmark::State& state)
{
    openThroughEngine(state, folder().rawScoreFile(), folder().rawKeys.databaseKey);
}
BENCHMARK(BM_OpenConnectionRawKeyBaseline)->Unit(benchmark::kMillisecond);

void loadSettings(benchmark::State& state, const QString& dataDir, const StoreKeys& keys)
{
    StoreContext ctx;
    ctx.dataDir = dataDir;
    ctx.keys = keys;
    for (auto _ : state) {
        LoadSettingsRecord(ctx);
        benchmark::DoNotOptimize(ctx.settings.ExamTimeLimit);
    }
    if (ctx.settings.BrandLine != QStringLiteral("Merivan软件工作室"))
        state.SkipWithError("settings were not read");
}

void BM_LoadSettingsRecord(benchmark::State& state)
{
    loadSettings(state, folder().dir.path(), folder().keys);
}
BENCHMARK(BM_LoadSettingsRecord)->Unit(benchmark::kMillisecond);

void BM_LoadSettingsRecordRawKey(benchmark::State& state)
{
    loadSettings(state, QDir(folder().dir.path()).filePath(QStringLiteral("raw")), folder().rawKeys);
}
BENCHMARK(BM_LoadSettingsRecordRawKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
