// Spaced review on the generated bank of 100,000 questions, half of them with a review state (every
// question of even row; due times spread from 30 days ago to 90 days ahead, about a quarter due now,
// a fifth in the wrong-question book), beside a baseline that runs the same statements alone through
// SQLCipher's C API:
// - counting "今日应复习" and "错题本" as smart selection does (per type, all chapters and chapter 3);
// - one practice judgement written with its review state, beside the counters alone;
// - the review plan of the progress window (the 14 days, what is due today, the book).
// The clock is fixed (the context's time seam), so every run counts the same questions.
#include "GuiBenchMain.h"
#include "RawEngine.h"
#include "SyntheticBank.h"
#include "board/AppContext.h"
#include "board/BankWrites.h"
#include "board/ReviewStates.h"
#include "scores/ReviewPlan.h"
#include "store/Connection.h"
#include "store/ReviewTables.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <numeric>

namespace {

const QString bankTable = QStringLiteral("cwkjzt13");
constexpr int bankQuestions = 100000;
const QDateTime fixedNow(QDate(2027, 3, 1), QTime(9, 0));

// A data folder of its own: the generated bank's files copied, the review states added.
struct ReviewData {
    SyntheticBank bank;
    QTemporaryDir dir;
    AppContext ctx;
    int pageSize = 0;
    int states = 0;

    ReviewData() : bank(syntheticBank(bankQuestions, defaultBankCache()))
    {
        ctx.dataDir = dir.path();
        ctx.keys = bank.keys;
        ctx.clock = [] { return fixedNow; };
        for (const char* file : {"test.dat", "score.dat"}) {
            const QString name = QString::fromLatin1(file);
            if (!QFile::copy(QDir(bank.dataDir).filePath(name), QDir(ctx.dataDir).filePath(name)))
                throw StoreError(QStringLiteral("cannot copy ") + name);
        }
        Connection c;
        c.open(ctx.bankFile(), ctx.keys.databaseKey);
        pageSize = c.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        Transaction t(c);
        createReviewTable(c);
        QRandomGenerator random(22);
        const qint64 now = fixedNow.toSecsSinceEpoch();
        const qint64 day = 86400;
        auto insert = c.prepare(QStringLiteral("insert into reviewstate values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (qint64 qid = 2; qid <= bankQuestions; qid += 2) {
            const int lapses = random.bounded(10) < 2 ? 1 + random.bounded(2) : 0;
            const int streak = lapses > 0 ? random.bounded(4) : 1 + random.bounded(5);
            insert->reset();
            insert->bindAll({bankTable, qid, 1.0 + random.bounded(60.0), 1.0 + random.bounded(9.0),
                             now + qint64(random.bounded(-30 * int(day), 90 * int(day))),
                             now - qint64(random.bounded(60 * int(day))), lapses + streak + random.bounded(3), lapses,
                             streak});
            while (insert->step()) {
            }
            ++states;
        }
        insert.reset();
        t.commit();
    }
};

std::unique_ptr<ReviewData> theData;

ReviewData& data()
{
    if (!theData)
        theData = std::make_unique<ReviewData>();
    return *theData;
}

RawEngine::Options storeOpen(int pageSize)
{
    return {.pageSize = pageSize, .durable = true, .cacheKiB = 32768};
}

ReviewChoice dueToday()
{
    return {ReviewFilters::Due, endOfDaySeconds(fixedNow), std::nullopt};
}
ReviewChoice wrongBook()
{
    return {ReviewFilters::WrongBook, 0, std::nullopt};
}

// The statement countReviewByType runs, written out for the engine alone.
QByteArray countSql(const QString& condition, const QString& chapterFilter, const QString& index = QString())
{
    return QStringLiteral("select cwkjzt13.tx, count(*) from reviewstate r %3 join cwkjzt13 on cwkjzt13.rowid = r.qid "
                          "where r.bank = 'cwkjzt13' and %1%2 group by cwkjzt13.tx")
        .arg(condition, chapterFilter, index)
        .toUtf8();
}
const QString bookIndex = QStringLiteral("indexed by reviewstate_book");

const QString chapter3 = QStringLiteral(" and th= 3");

// ---- Counting the two filters ----

void countBench(benchmark::State& state, const ReviewChoice& choice, const QString& chapter)
{
    ReviewData& d = data();
    Connection bank;
    bank.open(d.ctx.bankFile(), d.ctx.keys.databaseKey);
    int n = 0;
    for (auto _ : state) {
        const auto counts = countReviewByType(bank, bankTable, chapter, choice);
        n = std::accumulate(counts.begin(), counts.end(), 0);
        if (n == 0) {
            state.SkipWithError("nothing counted");
            break;
        }
    }
    state.counters["questions"] = n;
}

void countBaseline(benchmark::State& state, const QByteArray& sql)
{
    ReviewData& d = data();
    RawEngine bank(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
    for (auto _ : state) {
        if (bank.readAll(sql) == 0) {
            state.SkipWithError("nothing counted");
            break;
        }
    }
}

void BM_DueCount(benchmark::State& state)
{
    countBench(state, dueToday(), QString());
}
BENCHMARK(BM_DueCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DueCountBaseline(benchmark::State& state)
{
    countBaseline(state, countSql(QStringLiteral("r.due<%1").arg(endOfDaySeconds(fixedNow)), QString()));
}
BENCHMARK(BM_DueCountBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DueCountChapter(benchmark::State& state)
{
    countBench(state, dueToday(), chapter3);
}
BENCHMARK(BM_DueCountChapter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DueCountChapterBaseline(benchmark::State& state)
{
    countBaseline(state, countSql(QStringLiteral("r.due<%1").arg(endOfDaySeconds(fixedNow)), chapter3));
}
BENCHMARK(BM_DueCountChapterBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// In the exam date's last days: the questions brought forward are read as well.
void BM_DueCountExamWindow(benchmark::State& state)
{
    ReviewChoice choice = dueToday();
    choice.window = ExamWindow::inForce(fixedNow.date().addDays(2), fixedNow);
    countBench(state, choice, QString());
}
BENCHMARK(BM_DueCountExamWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WrongBookCount(benchmark::State& state)
{
    countBench(state, wrongBook(), QString());
}
BENCHMARK(BM_WrongBookCount)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WrongBookCountBaseline(benchmark::State& state)
{
    countBaseline(state, countSql(QStringLiteral("r.lapses>0 and r.streak<3"), QString(), bookIndex));
}
BENCHMARK(BM_WrongBookCountBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- One practice judgement ----

// The board's write: the counters of one question raised and its review state moved on, in one
// transaction, durable when it returns. Questions of odd and even rows in turn (without and with a
// state before).
void BM_JudgementWithReview(benchmark::State& state)
{
    ReviewData& d = data();
    AppContext& ctx = d.ctx;
    ctx.bank.BankTable = bankTable;
    OpenQuestionBankStore(ctx);
    qint64 qid = 1000;
    for (auto _ : state) {
        QString error;
        if (!WriteCounts(ctx, {{qid, qid % 3 != 0, false, 0}}, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        qid = qid >= 90000 ? 1000 : qid + 1;
    }
    CloseQuestionBankStore(ctx);
}
BENCHMARK(BM_JudgementWithReview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The counters alone, as a judgement wrote them before review states: the same transaction and update.
void BM_JudgementCountersOnly(benchmark::State& state)
{
    ReviewData& d = data();
    Connection bank;
    bank.open(d.ctx.bankFile(), d.ctx.keys.databaseKey);
    const QString sql = QStringLiteral("update cwkjzt13 set selnum=selnum+1, rightnum=rightnum+?, "
                                       "havesel=case when ? then 0 else havesel end where rowid=?");
    qint64 qid = 1000;
    for (auto _ : state) {
        Transaction t(bank);
        bank.executeRaw(sql, {qid % 3 != 0 ? 1 : 0, 0, qid});
        t.commit();
        qid = qid >= 90000 ? 1000 : qid + 1;
    }
}
BENCHMARK(BM_JudgementCountersOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine alone: the update, the state read and the state written in one transaction.
void BM_JudgementWithReviewBaseline(benchmark::State& state)
{
    ReviewData& d = data();
    RawEngine bank(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
    qint64 qid = 1000;
    const qint64 now = fixedNow.toSecsSinceEpoch();
    for (auto _ : state) {
        bank.exec("BEGIN IMMEDIATE");
        bank.update("update cwkjzt13 set selnum=selnum+1, rightnum=rightnum+?, havesel=case when ? then 0 else "
                    "havesel end where rowid=?",
                    {qid % 3 != 0 ? 1 : 0, 0, qid});
        bank.value("select stability from reviewstate where bank = 'cwkjzt13' and qid = ?", qid);
        bank.update("insert or replace into reviewstate values ('cwkjzt13', ?, 4, 5, ?, ?, 2, 0, 1)",
                    {qid, now + 4 * 86400, now});
        bank.exec("COMMIT");
        qid = qid >= 90000 ? 1000 : qid + 1;
    }
}
BENCHMARK(BM_JudgementWithReviewBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The review plan ----

// As the progress window reads it: test.dat opened for the read, the plan of 14 days made, closed.
void BM_ReviewPlan(benchmark::State& state)
{
    ReviewData& d = data();
    int today = 0;
    for (auto _ : state) {
        const ReviewPlan plan = readReviewPlan(d.ctx, bankTable, std::nullopt);
        today = plan.dueToday();
        if (today == 0 || plan.days.size() != ReviewPlan::Days) {
            state.SkipWithError("nothing due");
            break;
        }
    }
    state.counters["due_today"] = today;
}
BENCHMARK(BM_ReviewPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

// With an exam in ten days: its last three days take in every question due after it.
void BM_ReviewPlanExamDate(benchmark::State& state)
{
    ReviewData& d = data();
    for (auto _ : state) {
        const ReviewPlan plan = readReviewPlan(d.ctx, bankTable, fixedNow.date().addDays(10));
        if (plan.days.size() != 10) {
            state.SkipWithError("wrong days");
            break;
        }
    }
}
BENCHMARK(BM_ReviewPlanExamDate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statements alone: open, the count of states, the book, the states due in the 14 days.
void BM_ReviewPlanBaseline(benchmark::State& state)
{
    ReviewData& d = data();
    const qint64 end = dayStartSeconds(fixedNow.date().addDays(ReviewPlan::Days));
    const QByteArray days =
        QStringLiteral("select due, lastreview, qid from reviewstate where bank = 'cwkjzt13' and due<%1")
            .arg(end)
            .toUtf8();
    for (auto _ : state) {
        RawEngine bank(d.ctx.bankFile(), d.ctx.keys.databaseKey, storeOpen(d.pageSize));
        bank.readAll("select count(*) from sqlite_master where type = 'table' and name = 'reviewstate'");
        bank.readAll("select count(*) from reviewstate where bank = 'cwkjzt13'");
        bank.readAll("select count(*) from reviewstate indexed by reviewstate_book where bank = 'cwkjzt13' and "
                     "lapses>0 and streak<3");
        if (bank.readAll(days) == 0) {
            state.SkipWithError("nothing due");
            break;
        }
    }
}
BENCHMARK(BM_ReviewPlanBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, [] { theData.reset(); });
}
