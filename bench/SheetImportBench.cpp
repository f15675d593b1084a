// A bank from a spreadsheet: `bankbuilder import` of a 10,000-question workbook and `bankbuilder build`
// of the sources it wrote, beside the SQLCipher C API alone storing the same rows.
#include "BankBuilder.h"
#include "RawEngine.h"
#include "SheetCommands.h"
#include "SheetWriter.h"
#include "SyntheticBank.h"
#include "store/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kQuestions = 10000;

// The workbook of the generated bank of 10,000 questions, exported once beside the bank's cache.
struct Workbook {
    QString path;
    SourceSet set;
};

const Workbook& workbook()
{
    static const Workbook w = [] {
        Workbook out;
        const SyntheticBank bank = syntheticBank(kQuestions, defaultBankCache());
        out.set = readDataFolder(bank.dataDir);
        // Written sources follow the exam's format, which the generated bank does not keep: single
        // choice A-D, multiple choice A-E, every stem its own.
        for (SourceQuestion& q : out.set.banks.first()) {
            if (q.tx == 1) {
                q.E.reset();
                if (q.da == u"5")
                    q.da = QStringLiteral("1");
            } else if (q.tx == 2 && !q.E) {
                q.E = QStringLiteral("以上都不对");
            }
            q.tm += QStringLiteral("（第%1题）").arg(q.id);
        }
        const QString folder = QDir(defaultBankCache()).filePath(QStringLiteral("sheet-%1-v2").arg(kQuestions));
        out.path = QDir(folder).filePath(QStringLiteral("题库.xlsx"));
        if (!QFileInfo::exists(out.path))
            writeBankWorkbook(out.set, out.path, true);
        return out;
    }();
    return w;
}

// import + build, as a person runs them one after the other.
void BM_ImportAndBuild(benchmark::State& state)
{
    const Workbook& w = workbook();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString sources = dir.filePath(QStringLiteral("src")), data = dir.filePath(QStringLiteral("data"));
        const ImportSummary s = importQuestionSheet(w.path, sources, false);
        writeDataFolder(readSourceFolder(sources), data, generateStoreKeys());
        if (s.questions != kQuestions) {
            state.SkipWithError("questions missing");
            break;
        }
    }
}
BENCHMARK(BM_ImportAndBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves alone: import (workbook read, checked, sources written and read back) ...
void BM_Import(benchmark::State& state)
{
    const Workbook& w = workbook();
    for (auto _ : state) {
        QTemporaryDir dir;
        importQuestionSheet(w.path, dir.filePath(QStringLiteral("src")), false);
    }
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime();

// ... and build (sources read and checked, data files written).
void BM_Build(benchmark::State& state)
{
    const Workbook& w = workbook();
    QTemporaryDir sources;
    importQuestionSheet(w.path, sources.filePath(QStringLiteral("src")), false);
    for (auto _ : state) {
        QTemporaryDir dir;
        writeDataFolder(readSourceFolder(sources.filePath(QStringLiteral("src"))), dir.filePath(QStringLiteral("data")),
                        generateStoreKeys());
    }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows stored through the SQLCipher C API alone: a new keyed file, one table, one
// transaction, the texts as they are (no cipher, no checks, no source files).
void BM_ImportAndBuildBaseline(benchmark::State& state)
{
    const Workbook& w = workbook();
    const QVector<SourceQuestion>& qs = w.set.banks.first();
    const StoreKeys keys = generateStoreKeys();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        QFile(file).open(QIODevice::WriteOnly); // an empty file is an empty database
        RawEngine db(file, keys.databaseKey, RawEngine::Options{});
        db.exec("create table q (id integer primary key, tm text, A text, B text, C text, D text, E text, da text, "
                "jx text, zsd text, pic blob, tx integer, th integer, selnum integer, rightnum integer)");
        db.exec("begin");
        sqlite3_stmt* insert = db.prepare("insert into q values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const SourceQuestion& q : qs) {
            const QByteArray texts[] = {q.tm.toUtf8(), q.A.toUtf8(),  q.B.toUtf8(),
                                        q.C.toUtf8(),  q.D.toUtf8(),  q.E.value_or(QString()).toUtf8(),
                                        q.da.toUtf8(), q.jx.toUtf8(), q.zsd.toUtf8()};
            sqlite3_bind_int(insert, 1, q.id);
            for (int i = 0; i < 9; ++i)
                sqlite3_bind_text(insert, i + 2, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
            if (q.pic)
                sqlite3_bind_blob(insert, 11, q.pic->constData(), int(q.pic->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(insert, 11);
            sqlite3_bind_int(insert, 12, q.tx);
            sqlite3_bind_int(insert, 13, q.th);
            sqlite3_bind_int(insert, 14, q.selnum);
            sqlite3_bind_int(insert, 15, q.rightnum);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        db.exec("commit");
    }
}
BENCHMARK(BM_ImportAndBuildBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the bank generator draws case tables
    benchmark::Initialize(&argc, argv);
    try {
        workbook();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
