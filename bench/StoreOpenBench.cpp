// Opening an encrypted data file (SQLCipher's key derivation included) and LoadSettingsRecord on a
// score.dat whose regid holds one row: the fixed cost of every settings load and score row.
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

struct ScoreFolder {
    QTemporaryDir dir;
    StoreKeys keys{QByteArrayLiteral("Kq7wTz2mPa9xRb4n"),
                   QStringLiteral("cKaVPRug0job8tZSlEmMivsHLXGCh1DxWOe7ANIzJfTqr52dwUBn6yQ43Fp9Yk"),
                   QStringLiteral("M5nB2vC8xZ1lK4jH7gF0dS3aP6oI9uYtReWqLkJhGfDsAzXcVbNmQwErTyUiOp")};

    QString scoreFile() const { return QDir(dir.path()).filePath(QStringLiteral("score.dat")); }

    ScoreFolder()
    {
        Connection c;
        c.open(scoreFile(), keys.password, Connection::OpenMode::Create);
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
};

ScoreFolder& folder()
{
    static ScoreFolder f;
    return f;
}

void BM_OpenConnection(benchmark::State& state)
{
    ScoreFolder& f = folder();
    for (auto _ : state) {
        Connection c;
        c.open(f.scoreFile(), f.keys.password);
        benchmark::DoNotOptimize(c.isOpen());
    }
}
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMillisecond);

void BM_LoadSettingsRecord(benchmark::State& state)
{
    ScoreFolder& f = folder();
    StoreContext ctx;
    ctx.dataDir = f.dir.path();
    ctx.keys = f.keys;
    for (auto _ : state) {
        LoadSettingsRecord(ctx);
        benchmark::DoNotOptimize(ctx.settings.ExamTimeLimit);
    }
    if (ctx.settings.BrandLine != QStringLiteral("Merivan软件工作室"))
        state.SkipWithError("settings were not read");
}
BENCHMARK(BM_LoadSettingsRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
