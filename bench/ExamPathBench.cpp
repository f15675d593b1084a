// The mock exam path on the generated bank of 100,000 questions whose chapter 21 is a paper of 100
// questions, driven through the real windows of the hub on the offscreen platform, each beside a
// baseline that runs the same statements alone through SQLCipher's C API:
// - "全真模式" in smart selection until the exam board shows the first question;
// - moving to any question of the paper on the exam board (the answer sheet's jump: the answer kept,
//   the paper moved, the question shown);
// - a click on an option of the exam board until the board shows it, with the answer kept durably in
//   the resume record (one synchronous commit), beside the same commit alone;
// - marking at the first hand-in (time used, score, the bank counters in one transaction);
// - the score history window with 10,000 rows, filled and painted.
#include "GuiBenchMain.h"
#include "RawEngine.h"
#include "SyntheticBank.h"
#include "app/Windows.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "exam/ExamMarking.h"
#include "exam/Formcsdt.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "scores/Form1.h"
#include "selection/Selmnsj.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/ScriptedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace {

const QString bankTable = QStringLiteral("cwkjzt13");
constexpr int bankQuestions = 100000;
constexpr int paperQuestions = 100;
constexpr int historyRows = 10000;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct ExamRig {
    SyntheticBank bank;
    QTemporaryDir pictures;
    AppContext ctx;
    ScriptedDesktop desk;
    std::unique_ptr<AppHub> hub;
    int pageSize = 0;

    ExamRig() : bank(syntheticBank(bankQuestions, defaultBankCache(), paperQuestions))
    {
        ctx.dataDir = bank.dataDir;
        ctx.pictureDir = pictures.path();
        ctx.keys = bank.keys;
        ctx.BankCipherAlphabet = bank.keys.bankAlphabet;
        LoadSettingsRecord(ctx);
        OpenQuestionBankStore(ctx);
        pageSize = ctx.QuestionBankStore->scalar(QStringLiteral("PRAGMA page_size")).toInt();
        CloseQuestionBankStore(ctx);
        hub = std::make_unique<AppHub>(ctx, desk);
        registerAllWindows(*hub);
    }
    ~ExamRig()
    {
        reset();
        hub.reset();
        flushDeletes();
    }
    void reset()
    {
        for (const QString& name : {QStringLiteral("Selmnsj"), QStringLiteral("Formcsdt"), QStringLiteral("Form1")})
            if (QWidget* w = hub->find(name))
                hub->unload(w);
        ctx.session.SessionPaper.reset();
        CloseQuestionBankStore(ctx);
        flushDeletes();
    }
    Formcsdt* board() const { return qobject_cast<Formcsdt*>(hub->find(QStringLiteral("Formcsdt"))); }
    // The exam board shows question `position` of the paper, and its clock runs.
    bool boardShows(int position) const
    {
        const Formcsdt* b = board();
        return b && b->isVisible() && b->Timer1->isActive() &&
               b->Label2->text().startsWith(QString::number(position) + QStringLiteral("、"));
    }
    Selmnsj* openSelection()
    {
        BankContext& b = ctx.bank;
        b.ChapterKey = QStringLiteral("cwkjztsj");
        b.BankName = QStringLiteral("财会真题");
        b.BankTitle = b.BankName;
        b.BankTable = bankTable;
        auto* w = qobject_cast<Selmnsj*>(hub->show(QStringLiteral("Selmnsj")));
        QCoreApplication::processEvents();
        return w;
    }
    // "全真模式" on the paper; the exam board shows its first question.
    bool startExam()
    {
        reset();
        Selmnsj* sel = openSelection();
        if (!sel)
            return false;
        sel->Label5_Click(syntheticPaperChapter);
        sel->Command1_Click();
        QCoreApplication::processEvents();
        return boardShows(1) && desk.messages.isEmpty();
    }
};

std::unique_ptr<ExamRig> theRig;

ExamRig& rig()
{
    if (!theRig)
        theRig = std::make_unique<ExamRig>();
    return *theRig;
}

// As the store opens a file it writes: the page size, write-ahead log, full sync, its page cache.
RawEngine::Options storeOpen(int pageSize)
{
    return {.pageSize = pageSize, .durable = true, .cacheKiB = 32768};
}

// ---- "全真模式" ----

void BM_ExamMode(benchmark::State& state)
{
    ExamRig& r = rig();
    for (auto _ : state) {
        state.PauseTiming();
        r.reset();
        Selmnsj* sel = r.openSelection();
        if (!sel) {
            state.SkipWithError("smart selection did not load");
            break;
        }
        sel->Label5_Click(syntheticPaperChapter);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        sel->Command1_Click();
        QCoreApplication::processEvents();

        state.PauseTiming();
        if (!r.boardShows(1) || !r.desk.messages.isEmpty() || r.ctx.session.QuestionCount != paperQuestions) {
            state.SkipWithError("the exam did not start on the paper's first question");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["questions"] = r.ctx.session.QuestionCount;
    r.reset();
}
BENCHMARK(BM_ExamMode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paper read through the C API with the bank already open (as smart selection holds it).
void BM_ExamModeBaseline(benchmark::State& state)
{
    ExamRig& r = rig();
    r.reset();
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, storeOpen(r.pageSize));
    db.exec("select count(*) from sqlite_master");
    const QByteArray sql = toSqliteDialect(BankStatements::openPaper(bankTable, syntheticPaperChapter)).toUtf8();
    for (auto _ : state) {
        if (db.readAll(sql) != paperQuestions) {
            state.SkipWithError("the paper is not there");
            break;
        }
    }
}
BENCHMARK(BM_ExamModeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Moving to any question ----

// The order in which the benchmarks visit the paper: every question once in 100 moves, never the
// neighbour of the one before (37 and 100 have no common divisor).
int nextPosition(int position)
{
    return (position - 1 + 37) % paperQuestions + 1;
}

// What choosing an item on the answer sheet does with the exam board: the shown question's answer is
// kept, the paper moves to the chosen position and the board shows that question, painted.
void BM_MoveToAnyQuestion(benchmark::State& state)
{
    ExamRig& r = rig();
    if (!r.startExam()) {
        state.SkipWithError("the exam did not start");
        return;
    }
    Formcsdt* b = r.board();
    Recordset& paper = *r.ctx.session.SessionPaper;
    int position = 1;
    for (auto _ : state) {
        position = nextPosition(position);
        b->RecordAnswer();
        paper.setAbsolutePosition(position);
        b->ShowExamQuestion();
        b->repaint();
        state.PauseTiming();
        if (!r.boardShows(position)) {
            state.SkipWithError("the board did not show the question");
            break;
        }
        state.ResumeTiming();
    }
    r.reset();
}
BENCHMARK(BM_MoveToAnyQuestion)->Unit(benchmark::kMillisecond)->UseRealTime();

// "下一题" on the exam board, through the paper and back to the first question at its end.
void BM_ExamNextQuestion(benchmark::State& state)
{
    ExamRig& r = rig();
    if (!r.startExam()) {
        state.SkipWithError("the exam did not start");
        return;
    }
    Formcsdt* b = r.board();
    Recordset& paper = *r.ctx.session.SessionPaper;
    for (auto _ : state) {
        if (paper.absolutePosition() >= paperQuestions) {
            state.PauseTiming();
            b->Command6_Click();
            state.ResumeTiming();
        }
        b->Command2_Click();
        b->repaint();
    }
    r.reset();
}
BENCHMARK(BM_ExamNextQuestion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine alone: the chosen question's row read by rowid with every column, and its text and
// analysis deciphered, with the bank open.
void BM_MoveToAnyQuestionBaseline(benchmark::State& state)
{
    ExamRig& r = rig();
    r.reset();
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, storeOpen(r.pageSize));
    db.exec("select count(*) from sqlite_master");
    QList<qint64> rowids;
    {
        sqlite3_stmt* ids =
            db.prepare(toSqliteDialect(QStringLiteral("select rowid from %1 where th= %2 order by tx,id ")
                                           .arg(bankTable)
                                           .arg(syntheticPaperChapter))
                           .toUtf8());
        while (sqlite3_step(ids) == SQLITE_ROW)
            rowids.append(sqlite3_column_int64(ids, 0));
        sqlite3_finalize(ids);
    }
    if (rowids.size() != paperQuestions) {
        state.SkipWithError("the paper is not there");
        return;
    }
    // The question's columns and its texts, kept in the bank's body table.
    const QByteArray t = bankTable.toUtf8();
    sqlite3_stmt* row = db.prepare("select * from " + t + " left join " + t + "_body on " + t + "_body.qid=" + t +
                                   ".rowid where " + t + ".rowid=?");
    const auto columnOf = [row](const char* name) {
        for (int c = 0; c < sqlite3_column_count(row); ++c)
            if (qstricmp(sqlite3_column_name(row, c), name) == 0)
                return c;
        return -1;
    };
    const int tm = columnOf("tm");
    const int jx = columnOf("jx");
    if (tm < 0 || jx < 0) {
        state.SkipWithError("no tm or jx column");
        sqlite3_finalize(row);
        return;
    }
    int position = 1;
    for (auto _ : state) {
        position = nextPosition(position);
        sqlite3_bind_int64(row, 1, rowids[position - 1]);
        if (sqlite3_step(row) != SQLITE_ROW) {
            state.SkipWithError("row missing");
            break;
        }
        for (int c = 0; c < sqlite3_column_count(row); ++c) {
            benchmark::DoNotOptimize(sqlite3_column_blob(row, c));
            benchmark::DoNotOptimize(sqlite3_column_bytes(row, c));
        }
        for (int c : {tm, jx}) {
            const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, c)),
                                                     sqlite3_column_bytes(row, c));
            benchmark::DoNotOptimize(DecipherText(stored, r.ctx.keys.bankAlphabet));
        }
        sqlite3_reset(row);
    }
    sqlite3_finalize(row);
}
BENCHMARK(BM_MoveToAnyQuestionBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A click on an option, kept for a resume ----

// A click on option A or B (in turn, so each click changes the answer) of the first question, a single
// choice: the choice shaded, the answer written to the resume record and committed to disk, the board
// repainted.
void BM_ExamOptionClick(benchmark::State& state)
{
    ExamRig& r = rig();
    if (!r.startExam()) {
        state.SkipWithError("the exam did not start");
        return;
    }
    Formcsdt* b = r.board();
    if (!b->Option1[0]->isVisible()) {
        state.SkipWithError("the first question is not a single choice");
        r.reset();
        return;
    }
    int k = 0;
    for (auto _ : state) {
        k = 1 - k;
        b->Label3_Click(k);
        b->repaint();
        state.PauseTiming();
        if (!b->Option1[size_t(k)]->isChecked() || !r.desk.messages.isEmpty()) {
            state.SkipWithError("the choice was not shown or not kept");
            break;
        }
        state.ResumeTiming();
    }
    r.reset();
}
BENCHMARK(BM_ExamOptionClick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine alone: the same three updates of the resume record (the answer, the question shown, the
// clock) in one transaction, committed with synchronous=FULL on the same file.
void BM_ExamOptionClickBaseline(benchmark::State& state)
{
    ExamRig& r = rig();
    if (!r.startExam()) {
        state.SkipWithError("the exam did not start");
        return;
    }
    r.reset();
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, storeOpen(r.pageSize));
    sqlite3_stmt* answer = db.prepare("update examresumeanswer set answer=? where position=?");
    sqlite3_stmt* position = db.prepare("update examresume set position=?");
    sqlite3_stmt* clock = db.prepare("update examresume set totalseconds=?, delayseconds=?, remainingseconds=?, "
                                     "handinallowed=?, boardopen=?, limitminutes=?");
    const auto run = [](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    };
    int k = 0;
    for (auto _ : state) {
        k = 1 - k;
        db.exec("BEGIN");
        sqlite3_bind_text(answer, 1, k ? "2" : "1", 1, SQLITE_STATIC);
        sqlite3_bind_int(answer, 2, 1);
        sqlite3_bind_int(position, 1, 1);
        const int values[] = {9000, 0, 8990, 1, 1, 150};
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_int(clock, i + 1, values[i]);
        if (!run(answer) || !run(position) || !run(clock) || sqlite3_changes(db.db()) != 1) {
            state.SkipWithError("the record is not there");
            db.exec("ROLLBACK");
            break;
        }
        db.exec("COMMIT");
    }
    sqlite3_finalize(answer);
    sqlite3_finalize(position);
    sqlite3_finalize(clock);
}
BENCHMARK(BM_ExamOptionClickBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Marking at the first hand-in ----

// 100 answers: 70 right, 20 wrong, 10 left empty.
void answerPaper(AppContext& ctx)
{
    SessionState& s = ctx.session;
    for (int i = 1; i <= s.QuestionCount; ++i) {
        if (i % 10 == 0)
            s.GivenAnswers[i].clear();
        else if (i % 10 >= 8)
            s.GivenAnswers[i] = s.AnswerKey[i] == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
        else
            s.GivenAnswers[i] = s.AnswerKey[i];
    }
}

void BM_MarkAtHandIn(benchmark::State& state)
{
    ExamRig& r = rig();
    if (!r.startExam()) {
        state.SkipWithError("the exam did not start");
        return;
    }
    answerPaper(r.ctx);
    for (auto _ : state) {
        state.PauseTiming();
        r.ctx.session.ExamMarked = false;
        state.ResumeTiming();
        const HandInResult done = MarkAtHandIn(r.ctx, 5000);
        if (!done.markedNow || !done.statisticsSaved) {
            state.SkipWithError("marking failed");
            break;
        }
    }
    state.counters["answered"] = r.ctx.score.AnsweredCount;
    r.reset();
}
BENCHMARK(BM_MarkAtHandIn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same writes alone: in one transaction, for each answered question, its counters read and
// written back by rowid.
void BM_MarkAtHandInBaseline(benchmark::State& state)
{
    ExamRig& r = rig();
    if (!r.startExam()) {
        state.SkipWithError("the exam did not start");
        return;
    }
    answerPaper(r.ctx);
    const SessionState& s = r.ctx.session;
    QList<QPair<qint64, bool>> answered; // rowid, right
    {
        RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, storeOpen(r.pageSize));
        sqlite3_stmt* ids =
            db.prepare(toSqliteDialect(QStringLiteral("select rowid from %1 where th= %2 order by tx,id ")
                                           .arg(bankTable)
                                           .arg(syntheticPaperChapter))
                           .toUtf8());
        for (int i = 1; sqlite3_step(ids) == SQLITE_ROW; ++i)
            if (!s.GivenAnswers.value(i).isEmpty())
                answered.append({sqlite3_column_int64(ids, 0), s.GivenAnswers[i] == s.AnswerKey[i]});
        sqlite3_finalize(ids);
    }
    r.reset();
    RawEngine db(r.ctx.bankFile(), r.ctx.keys.databaseKey, storeOpen(r.pageSize));
    db.exec("select count(*) from sqlite_master");
    sqlite3_stmt* read = db.prepare("select selnum, rightnum from " + bankTable.toUtf8() + " where rowid=?");
    sqlite3_stmt* write =
        db.prepare("update " + bankTable.toUtf8() + " set \"selnum\"=?, \"rightnum\"=? where rowid=?");
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        for (const auto& [rowid, right] : answered) {
            sqlite3_bind_int64(read, 1, rowid);
            sqlite3_step(read);
            const qint64 selnum = sqlite3_column_int64(read, 0);
            const qint64 rightnum = sqlite3_column_int64(read, 1);
            sqlite3_reset(read);
            sqlite3_bind_int64(write, 1, selnum + 1);
            sqlite3_bind_int64(write, 2, rightnum + (right ? 1 : 0));
            sqlite3_bind_int64(write, 3, rowid);
            if (sqlite3_step(write) != SQLITE_DONE) {
                state.SkipWithError("write failed");
                break;
            }
            sqlite3_reset(write);
        }
        db.exec("COMMIT");
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    state.counters["answered"] = int(answered.size());
}
BENCHMARK(BM_MarkAtHandInBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Score history ----

// A copy of the bank's score.dat holding 10,000 rows, in a folder of its own.
struct HistoryData {
    QTemporaryDir dir;
    AppContext ctx;

    HistoryData()
    {
        const ExamRig& r = rig();
        ctx.dataDir = dir.path();
        ctx.keys = r.ctx.keys;
        ctx.settings = r.ctx.settings;
        const QString from = QDir(r.bank.dataDir).filePath(QStringLiteral("score.dat"));
        if (!QFile::copy(from, ctx.scoreFile()))
            throw StoreError(QStringLiteral("cannot copy score.dat"));
        Connection c;
        c.open(ctx.scoreFile(), ctx.keys.databaseKey);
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
    }
};

void BM_ScoreHistory(benchmark::State& state)
{
    ExamRig& r = rig();
    r.reset();
    HistoryData data;
    ScriptedDesktop desk;
    AppHub hub(data.ctx, desk);
    registerAllWindows(hub);
    for (auto _ : state) {
        auto* w = qobject_cast<Form1*>(hub.show(QStringLiteral("Form1")));
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!w || w->lstv->model()->rowCount() != historyRows) {
            state.SkipWithError("the score history did not show every row");
            break;
        }
        hub.unload(w);
        flushDeletes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScoreHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open score.dat (key derivation included) and read every row in the history's order.
void BM_ScoreHistoryBaseline(benchmark::State& state)
{
    ExamRig& r = rig();
    r.reset();
    HistoryData data;
    const QByteArray sql = QByteArrayLiteral("select rowid, * from score order by  交卷时间 desc ");
    for (auto _ : state) {
        RawEngine db(data.ctx.scoreFile(), data.ctx.keys.databaseKey, storeOpen(r.pageSize));
        if (db.readAll(sql) != historyRows) {
            state.SkipWithError("rows missing");
            break;
        }
    }
}
BENCHMARK(BM_ScoreHistoryBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, [] { theRig.reset(); });
}
