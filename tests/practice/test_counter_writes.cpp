// The practice judgements' counter writes (WriteCounts through RecordPracticeResult) when the bank
// refuses them: a write that fails half-way leaves every count pending and the bank as it was, the next
// write raises each count exactly once, and a count raised in between by another path stays.
#include "board/AppContext.h"
#include "board/BankWrites.h"
#include "board/SessionAssembly.h"
#include "practice/PracticeLogic.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "support/TestData.h"

#include <QtTest>

namespace {

struct Counters {
    int selnum = 0;
    int rightnum = 0;
    int havesel = 0;
    bool operator==(const Counters&) const = default;
};

// A practice session over four single choices, every one flagged for it, as "练习模式" leaves the
// paper: ids 1..4 at positions 1..4.
struct Session {
    TestData data;

    Session()
    {
        QVector<SourceQuestion> qs{
            TestData::q(1, 1, 1, QStringLiteral("1"), 3, 2), TestData::q(2, 1, 1, QStringLiteral("1"), 1, 1),
            TestData::q(3, 1, 1, QStringLiteral("1"), 2, 1), TestData::q(4, 1, 1, QStringLiteral("1"), 5, 5)};
        for (SourceQuestion& q : qs)
            q.havesel = 1;
        data.build(TestData::bank({QStringLiteral("第一章")}, qs));
        AppContext& c = ctx();
        c.busyTimeout = 50; // a held file is reported at once
        c.bank.BankTable = QStringLiteral("cwkjzt13");
        OpenQuestionBankStore(c);
        c.session.SessionPaper = std::make_unique<Recordset>(
            *c.QuestionBankStore, QStringLiteral("select * from cwkjzt13 where havesel=1 order by tx,id "),
            CursorKind::Keyset);
        c.session.QuestionCount = c.session.SessionPaper->recordCount();
        FillAnswerArrays(c);
    }
    ~Session()
    {
        ctx().session.SessionPaper.reset();
        CloseQuestionBankStore(ctx());
    }
    AppContext& ctx() { return data.ctx(); }

    // The learner judged on question `id` (its position in the paper).
    bool judge(int id, bool right, QString* error)
    {
        ctx().session.SessionPaper->setAbsolutePosition(id);
        return RecordPracticeResult(ctx(), right, error);
    }

    // The counters of every question as the file holds them, read on a connection of its own.
    QList<Counters> counters()
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        const auto value = [&c](const char* column, int id) {
            return c.scalar(QStringLiteral("select %1 from cwkjzt13 where id=%2").arg(QLatin1String(column)).arg(id))
                .toInt();
        };
        QList<Counters> all;
        for (int id = 1; id <= 4; ++id)
            all.append({value("selnum", id), value("rightnum", id), value("havesel", id)});
        return all;
    }
    qint64 rowidOf(int id)
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        return c.scalar(QStringLiteral("select rowid from cwkjzt13 where id=%1").arg(id)).toLongLong();
    }
    // Statements on the file through a connection of their own: another program, or another path of
    // this one.
    void elsewhere(const QStringList& statements)
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        for (const QString& sql : statements)
            c.executeRaw(sql);
    }
};

// The pending counts as (rowid, right, clears the session flag).
QList<std::tuple<qint64, bool, bool>> pending(const AppContext& ctx)
{
    QList<std::tuple<qint64, bool, bool>> all;
    for (const PendingCount& c : ctx.session.PendingCounts)
        all.append({c.rowid, c.right, c.clearsSessionFlag});
    return all;
}

} // namespace

class TestCounterWrites : public QObject {
    Q_OBJECT
  private slots:
    void failedHalfWayNothingLostNothingTwice();
};

void TestCounterWrites::failedHalfWayNothingLostNothingTwice()
{
    Session s;
    AppContext& ctx = s.ctx();
    const QList<Counters> before = s.counters();
    QCOMPARE(before, (QList<Counters>{{3, 2, 1}, {1, 1, 1}, {2, 1, 1}, {5, 5, 1}}));
    const qint64 r1 = s.rowidOf(1), r2 = s.rowidOf(2), r3 = s.rowidOf(3);
    QString error;

    // Another program holds the bank: question 1, judged right, cannot be written and waits.
    {
        Connection holder;
        holder.open(ctx.bankFile(), ctx.keys.databaseKey);
        holder.begin();
        holder.executeRaw(QStringLiteral("update cwkjzt13 set bz=bz where id=4"));
        QVERIFY(!s.judge(1, true, &error));
        QVERIFY(!error.isEmpty());
        holder.rollback();
    }
    QCOMPARE(pending(ctx), (QList<std::tuple<qint64, bool, bool>>{{r1, true, true}}));
    QCOMPARE(s.counters(), before);

    // Now the bank refuses the second row of any write: the first row (question 1) is raised inside the
    // write, then the second fails, and the whole write must go back.
    s.elsewhere({QStringLiteral("create table rowswritten (n integer)"),
                 QStringLiteral("create trigger countrows after update of selnum on cwkjzt13 "
                                "begin insert into rowswritten values (1); end"),
                 QStringLiteral("create trigger refusesecondrow before update of selnum on cwkjzt13 "
                                "when (select count(*) from rowswritten) > 0 "
                                "begin select raise(abort, '第二行写不进去'); end")});
    error.clear();
    QVERIFY(!s.judge(2, false, &error));
    QVERIFY2(error.contains(QStringLiteral("第二行写不进去")), qPrintable(error));
    error.clear();
    QVERIFY(!s.judge(3, true, &error));
    QVERIFY2(error.contains(QStringLiteral("第二行写不进去")), qPrintable(error));
    // Every count still pending, in the order judged; the bank unchanged, the rows written before the
    // failure included.
    QCOMPARE(pending(ctx),
             (QList<std::tuple<qint64, bool, bool>>{{r1, true, true}, {r2, false, false}, {r3, true, true}}));
    QCOMPARE(s.counters(), before);
    QCOMPARE(ctx.session.FirstAttemptCount, 3);
    QCOMPARE(ctx.session.FirstRightCount, 2);

    // In between, another path raises question 1 (judged right once more) on the file.
    s.elsewhere({QStringLiteral("drop trigger refusesecondrow"), QStringLiteral("drop trigger countrows"),
                 QStringLiteral("update cwkjzt13 set selnum=selnum+1, rightnum=rightnum+1 where id=1")});
    QCOMPARE(s.counters()[0], (Counters{4, 3, 1}));

    // The next judgement (question 4, wrong) is written with every count that waited, each once, and
    // the count made in between is kept.
    error.clear();
    QVERIFY2(s.judge(4, false, &error), qPrintable(error));
    QVERIFY(ctx.session.PendingCounts.isEmpty());
    const QList<Counters> after{{5, 4, 0}, {2, 1, 1}, {3, 2, 0}, {6, 5, 1}};
    QCOMPARE(s.counters(), after);
    // The paper shows the counters as the bank now holds them.
    QCOMPARE(ctx.session.SessionPaper->field(QStringLiteral("selnum")).toInt(), 6);

    // Nothing left to write: a later write raises nothing again, and the next judgement only its own.
    QVERIFY(WriteCounts(ctx));
    QCOMPARE(s.counters(), after);
    QVERIFY2(s.judge(4, false, &error), qPrintable(error));
    QCOMPARE(s.counters(), (QList<Counters>{{5, 4, 0}, {2, 1, 1}, {3, 2, 0}, {7, 5, 1}}));
}

QTEST_GUILESS_MAIN(TestCounterWrites)
#include "test_counter_writes.moc"
