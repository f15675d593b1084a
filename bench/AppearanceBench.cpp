// The board's rubber sheet and the two editors' saves, on the generated bank of 1,000 questions:
// - ApplyLayout on the browser board (every participating control placed for a new client size),
//   and a whole resize with the repaint of the board that follows it (offscreen, into the backing
//   store: the work a frame of a live resize costs);
// - "保存后返回"'s write of a question and "保存"'s write of the colour scheme, each beside the same
//   UPDATE run alone through SQLCipher's C API on a connection of its own.
#include "GuiBenchMain.h"
#include "RawEngine.h"
#include "SyntheticBank.h"
#include "board/AppContext.h"
#include "board/BoardLayout.h"
#include "board/QuestionTypes.h"
#include "board/SessionAssembly.h"
#include "editors/ColourScheme.h"
#include "editors/QuestionEditing.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace {

void flushEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A learner's client sizes in turn: maximised on two screens and a dragged border.
const QSize clientSizes[] = {QSize(1600, 860), QSize(1280, 690), QSize(1000, 800), QSize(1920, 1040)};

// A copy of a data folder: the saves below must not change the cached bank other benchmarks read.
QString copyOf(const QString& dataDir, const QTemporaryDir& into)
{
    const QDir from(dataDir);
    for (const QString& name : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(name), QDir(into.path()).filePath(name)))
            throw std::runtime_error("cannot copy the generated bank");
    return into.path();
}

// A practice session over the whole generated bank on the browser board.
struct BoardRig {
    SyntheticBank bank;
    QTemporaryDir data;
    QTemporaryDir pictures;
    AppContext ctx;
    ScriptedDesktop desk;
    std::unique_ptr<AppHub> hub;
    PracticeBoard* board = nullptr;

    BoardRig() : bank(syntheticBank(1000, defaultBankCache()))
    {
        ctx.dataDir = copyOf(bank.dataDir, data);
        ctx.pictureDir = pictures.path();
        ctx.keys = bank.keys;
        ctx.BankCipherAlphabet = bank.keys.bankAlphabet;
        LoadSettingsRecord(ctx);
        ctx.bank = {QStringLiteral("cwkjzt13"),
                    QStringLiteral("cwkjztsj"),
                    QStringLiteral("财会真题"),
                    QStringLiteral("财会真题"),
                    QString(),
                    QString(),
                    QStringLiteral("全部试题")};
        ctx.settings.composition = {1, 1, 1, 1, 1};
        hub = std::make_unique<AppHub>(ctx, desk);
        hub->registerWindowClass<PracticeBoard>(QStringLiteral("Formlxdt"), PracticeBoard::Layout::Browser);
        hub->registerWindowClass<PracticeBoard>(QStringLiteral("Formlxty"), PracticeBoard::Layout::Plain);
        OpenQuestionBankStore(ctx);
        const QString name = AssemblePracticeSession(ctx);
        board = qobject_cast<PracticeBoard*>(hub->show(name));
        if (!board || !board->isBrowserBoard())
            throw std::runtime_error("the session did not open on the browser board");
        // A question with its texts, as a learner reads one.
        board->ShowPracticeQuestion();
        flushEvents();
    }
    ~BoardRig()
    {
        ctx.session.SessionPaper.reset();
        hub.reset();
        flushEvents();
        CloseQuestionBankStore(ctx);
    }
};

std::unique_ptr<BoardRig>& boardRig()
{
    static std::unique_ptr<BoardRig> r;
    if (!r)
        r = std::make_unique<BoardRig>();
    return r;
}

void BM_ApplyLayout(benchmark::State& state)
{
    BoardRig& r = *boardRig();
    // A copy of the board's own layout: the same snapshot, placing the same controls.
    BoardLayout layout = r.board->boardLayout();
    int i = 0;
    for (auto _ : state) {
        layout.placeForClient(clientSizes[i++ % std::size(clientSizes)]);
        benchmark::ClobberMemory();
    }
    r.board->resize(clientSizes[0]);
    flushEvents();
}
BENCHMARK(BM_ApplyLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeAndRepaint(benchmark::State& state)
{
    BoardRig& r = *boardRig();
    int i = 0;
    for (auto _ : state) {
        r.board->resize(clientSizes[i++ % std::size(clientSizes)]);
        QCoreApplication::processEvents();
        r.board->repaint();
    }
    if (r.desk.messages.size())
        state.SkipWithError("the board reported a problem");
}
BENCHMARK(BM_ResizeAndRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The two saves ----

// As the store opens its files: the page size of the file, write-ahead log, full sync. The key is derived
// at the first read, done at the open outside the timed loop.
const RawEngine::Options durableOpen{.pageSize = 8192, .durable = true, .deriveKeyNow = true};

void BM_SaveEditedQuestion(benchmark::State& state)
{
    BoardRig& r = *boardRig();
    r.ctx.session.SessionPaper->setAbsolutePosition(7);
    EditorQuestion q = ReadEditorQuestion(r.ctx);
    int n = 0;
    for (auto _ : state) {
        q.analysis = QStringLiteral("改写的解析，第%1次。").arg(++n);
        q.answer = isMultiAnswerType(q.type) ? QStringLiteral("12") : QStringLiteral("1");
        SaveEditedQuestion(r.ctx, q);
    }
}
BENCHMARK(BM_SaveEditedQuestion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEditedQuestionBaseline(benchmark::State& state)
{
    BoardRig& r = *boardRig();
    r.ctx.session.SessionPaper->setAbsolutePosition(7);
    const EditorQuestion q = ReadEditorQuestion(r.ctx);
    const qint64 id = r.ctx.session.SessionPaper->field(QStringLiteral("id")).toLongLong();
    RawEngine file(r.ctx.bankFile(), r.ctx.keys.databaseKey, durableOpen);
    // The row as the session cursor holds it: by its rowid.
    const qint64 rowid = file.value("select rowid from cwkjzt13 where id=?", id);
    int n = 0;
    for (auto _ : state) {
        const QString jx = EncipherText(QStringLiteral("改写的解析，第%1次。").arg(++n), r.ctx.BankCipherAlphabet);
        const QString tm = EncipherText(q.questionText, r.ctx.BankCipherAlphabet);
        // The question's own columns and its texts (in the bank's body table), together.
        file.update("savepoint save", {});
        file.update("update cwkjzt13 set zh=?,tx=?,da=?,rightnum=1,selnum=1 where rowid=?",
                    {q.chapter, q.type, QStringLiteral("1"), rowid});
        file.update("update cwkjzt13_body set tm=?,A=?,B=?,C=?,D=?,E=?,jx=? where qid=?",
                    {tm, q.options[0], q.options[1], q.options[2], q.options[3], q.options[4], jx, rowid});
        file.update("release save", {});
    }
}
BENCHMARK(BM_SaveEditedQuestionBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveColourScheme(benchmark::State& state)
{
    BoardRig& r = *boardRig();
    OpenScoreStore(r.ctx);
    {
        Recordset regid(*r.ctx.ScoreStore, QStringLiteral("regid"), CursorKind::Keyset);
        regid.moveLast();
        int n = 0;
        for (auto _ : state)
            SaveColourScheme(regid, BuiltInScheme(1 + (++n % 2)));
    }
    CloseScoreStore(r.ctx);
}
BENCHMARK(BM_SaveColourScheme)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveColourSchemeBaseline(benchmark::State& state)
{
    BoardRig& r = *boardRig();
    RawEngine file(r.ctx.scoreFile(), r.ctx.keys.databaseKey, durableOpen);
    int n = 0;
    for (auto _ : state) {
        const BoardColours c = BuiltInScheme(1 + (++n % 2));
        file.update("update regid set TBcolor=?,DDcolor=?,DCcolor=?,YXcolor=?,TMcolor=?,FMcolor=?,ColorTz=?,"
                    "ColorXz=?,ColorJz=?,ColorDz=?,ColorSz=? where rowid=(select max(rowid) from regid)",
                    {c.TBcolor, c.DDcolor, c.DCcolor, c.YXcolor, c.TMcolor, c.FMcolor, c.ColorTz, c.ColorXz, c.ColorJz,
                     c.ColorDz, c.ColorSz});
    }
}
BENCHMARK(BM_SaveColourSchemeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, [] { boardRig().reset(); });
}
