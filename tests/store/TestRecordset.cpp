#include "StoreTests.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"

#include <QtTest>
#include <functional>

using namespace fixture;

Q_DECLARE_METATYPE(CursorKind)

namespace {

const QString table = QStringLiteral("cwkjzt13");
const QString sessionSql = QStringLiteral("select * from cwkjzt13 where havesel=1  order by tx,id ");

// Five questions; 1, 2 and 4 are flagged. Stored out of order so that "order by tx,id" matters.
QList<Question> fiveQuestions()
{
    QList<Question> rows;
    const int ids[] = {4, 2, 5, 1, 3};
    for (int id : ids) {
        Question q{id};
        q.tm = QStringLiteral("第%1题：资产负债表").arg(id);
        q.tx = id == 4 ? 1 : 2; // 4 comes first by type
        q.havesel = (id == 1 || id == 2 || id == 4) ? 1 : 0;
        q.A = QStringLiteral("选项A%1").arg(id);
        q.B = QStringLiteral("选项B%1").arg(id);
        q.C = QStringLiteral("选项C%1").arg(id);
        q.D = QStringLiteral("选项D%1").arg(id);
        rows << q;
    }
    return rows;
}

QList<int> idsOf(Recordset& rs)
{
    QList<int> ids;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        ids << rs.field(QStringLiteral("id")).toInt();
    return ids;
}

// A value as another connection sees it in the file.
QVariant readBack(const QString& file, const QString& sql)
{
    Connection other;
    other.open(file, password);
    return other.scalar(sql);
}

} // namespace

class TestRecordset : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;
    Connection m_db;

  private slots:
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(m_file, table, fiveQuestions());
        m_db.open(m_file, password);
    }
    void cleanup()
    {
        m_db.close();
        QFile::remove(m_file);
    }

    void keysetMembershipAndOrderAreFixedAtOpen()
    {
        Recordset rs(m_db, sessionSql, CursorKind::Keyset);
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(idsOf(rs), (QList<int>{4, 1, 2}));
        // Flagging another row, or unflagging one, changes neither membership nor order.
        m_db.execute(QStringLiteral("update cwkjzt13 set havesel=1 where id=5"));
        m_db.execute(QStringLiteral("update cwkjzt13 set havesel=0, tx=9 where id=4"));
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(idsOf(rs), (QList<int>{4, 1, 2}));
        rs.moveFirst();
        QCOMPARE(rs.field(QStringLiteral("havesel")).toInt(), 0);
        QCOMPARE(rs.field(QStringLiteral("tx")).toInt(), 9);
    }

    void keysetRereadsValuesAfterAMove()
    {
        Recordset rs(m_db, sessionSql, CursorKind::Keyset);
        QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), 1);
        m_db.execute(QStringLiteral("update cwkjzt13 set selnum=5, rightnum=3 where id=4"));
        rs.moveNext();
        rs.movePrevious();
        QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), 5);
        QCOMPARE(rs.field(QStringLiteral("rightnum")).toInt(), 3);
        // Moving to the record it is already on reads it again as well.
        m_db.execute(QStringLiteral("update cwkjzt13 set selnum=6 where id=4"));
        rs.moveFirst();
        QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), 6);
        m_db.execute(QStringLiteral("update cwkjzt13 set selnum=7 where id=4"));
        rs.setAbsolutePosition(1);
        QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), 7);
    }

    void keysetOnOneRowRereadsOnMoveFirst()
    {
        m_db.execute(QStringLiteral("update cwkjzt13 set havesel=0 where id<>4"));
        Recordset rs(m_db, sessionSql, CursorKind::Keyset);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.field(QStringLiteral("bz")).toInt(), 0);
        m_db.execute(QStringLiteral("update cwkjzt13 set bz=true where id=4"));
        rs.moveFirst();
        QCOMPARE(rs.field(QStringLiteral("bz")).toInt(), 1);
        m_db.execute(QStringLiteral("update cwkjzt13 set bz=false where id=4"));
        rs.moveLast();
        QCOMPARE(rs.field(QStringLiteral("bz")).toInt(), 0);
    }

    void staticKeepsValuesAtOpenButKeepsItsOwnWrites()
    {
        Recordset rs(m_db, sessionSql, CursorKind::Static);
        QCOMPARE(idsOf(rs), (QList<int>{4, 1, 2}));
        m_db.execute(QStringLiteral("update cwkjzt13 set selnum=5 where id=4"));
        m_db.execute(QStringLiteral("update cwkjzt13 set havesel=1 where id=5"));
        rs.moveLast();
        rs.moveFirst();
        QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), 1);
        QCOMPARE(rs.recordCount(), 3);
        rs.setField(QStringLiteral("rightnum"), 4);
        rs.update();
        rs.moveNext();
        rs.movePrevious();
        QCOMPARE(rs.field(QStringLiteral("rightnum")).toInt(), 4);
        QCOMPARE(readBack(m_file, QStringLiteral("select rightnum from cwkjzt13 where id=4")).toInt(), 4);
        // The write touched only the column written: the other change stays in the file.
        QCOMPARE(readBack(m_file, QStringLiteral("select selnum from cwkjzt13 where id=4")).toInt(), 5);
    }

    void emptySet_data()
    {
        QTest::addColumn<CursorKind>("kind");
        QTest::newRow("keyset") << CursorKind::Keyset;
        QTest::newRow("static") << CursorKind::Static;
        QTest::newRow("forward-only") << CursorKind::ForwardOnly;
    }
    void emptySet()
    {
        QFETCH(CursorKind, kind);
        Recordset rs(m_db, QStringLiteral("select * from cwkjzt13 where th=99"), kind);
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(rs.bof());
        QVERIFY(rs.eof());
        QCOMPARE(rs.absolutePosition(), -1);
        rs.moveFirst();
        rs.moveLast();
        QVERIFY(rs.bof() && rs.eof());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.moveNext());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.movePrevious());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field(QStringLiteral("id")));
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.setField(QStringLiteral("bz"), true));
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.setAbsolutePosition(1));
        // The columns are known all the same.
        QCOMPARE(rs.fieldName(1), QStringLiteral("tm"));
    }

    void oneRowSet_data() { emptySet_data(); }
    void oneRowSet()
    {
        QFETCH(CursorKind, kind);
        Recordset rs(m_db, QStringLiteral("select * from cwkjzt13 where id=3"), kind);
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(!rs.bof() && !rs.eof());
        QCOMPARE(rs.absolutePosition(), 1);
        rs.moveNext();
        QVERIFY(rs.eof() && !rs.bof());
        QCOMPARE(rs.absolutePosition(), -3);
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.moveNext());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field(QStringLiteral("id")));
        rs.movePrevious();
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 3);
        rs.movePrevious();
        QVERIFY(rs.bof() && !rs.eof());
        QCOMPARE(rs.absolutePosition(), -1);
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.movePrevious());
        rs.moveNext();
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 3);
        rs.moveNext();
        rs.moveLast();
        QCOMPARE(rs.absolutePosition(), 1);
        rs.moveFirst();
        QCOMPARE(rs.absolutePosition(), 1);
    }

    void positions_data() { emptySet_data(); }
    void positions()
    {
        QFETCH(CursorKind, kind);
        Recordset rs(m_db, QStringLiteral("select * from cwkjzt13 order by id"), kind);
        QCOMPARE(rs.recordCount(), 5);
        for (int position = 1; position <= 5; ++position) {
            QCOMPARE(rs.absolutePosition(), position);
            QCOMPARE(rs.field(QStringLiteral("id")).toInt(), position);
            rs.moveNext();
        }
        QVERIFY(rs.eof());
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.setAbsolutePosition(0));
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.setAbsolutePosition(6));
        QCOMPARE(rs.absolutePosition(), 3);
        rs.moveLast();
        QCOMPARE(rs.absolutePosition(), 5);
        rs.movePrevious();
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 4);
    }

    void fieldsByNameAndPosition()
    {
        Recordset rs(m_db, sessionSql, CursorKind::Keyset);
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 4);
        const QStringList names{QStringLiteral("tm"), QStringLiteral("A"), QStringLiteral("B"),
                                QStringLiteral("C"),  QStringLiteral("D"), QStringLiteral("E")};
        for (int position = 1; position <= 6; ++position) {
            QCOMPARE(rs.fieldName(position), names[position - 1]);
            QCOMPARE(rs.field(position), rs.field(names[position - 1]));
        }
        QCOMPARE(DecipherText(rs.field(1).toString(), bankAlphabet), QStringLiteral("第4题：资产负债表"));
        QCOMPARE(rs.field(2).toString(), QStringLiteral("选项A4"));
        QCOMPARE(rs.field(QStringLiteral("a")), rs.field(QStringLiteral("A")));
        QCOMPARE(rs.field(QStringLiteral("SELNUM")), rs.field(QStringLiteral("selnum")));
        QVERIFY(rs.field(QStringLiteral("E")).isNull());
        QVERIFY(rs.hasField(QStringLiteral("HaveSel")));
        QVERIFY(!rs.hasField(QStringLiteral("nosuch")));
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field(QStringLiteral("nosuch")));
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field(rs.fieldCount()));
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field(-1));
    }

    void settingsColumnAnyCase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("score.dat"));
        Settings first;
        first.DCcolor = 111;
        Settings last;
        last.DCcolor = 255;
        makeScoreFile(file, {first, last});
        Connection c;
        c.open(file, password);
        Recordset rs(c, QStringLiteral("regid"), CursorKind::Keyset);
        QVERIFY(rs.isUpdatable());
        rs.moveLast();
        QCOMPARE(rs.field(QStringLiteral("Dccolor")).toInt(), 255);
        QCOMPARE(rs.field(QStringLiteral("DCcolor")).toInt(), 255);
        rs.setField(QStringLiteral("DCcolor"), 65280);
        QCOMPARE(rs.field(QStringLiteral("Dccolor")).toInt(), 65280); // the pending value
        rs.update();
        QCOMPARE(readBack(file, QStringLiteral("select Dccolor from regid where rowid=2")).toInt(), 65280);
        QCOMPARE(readBack(file, QStringLiteral("select DCcolor from regid where rowid=1")).toInt(), 111);
    }

    void updateWritesAtOnce_data() { emptySet_data(); }
    void updateWritesAtOnce()
    {
        QFETCH(CursorKind, kind);
        Recordset rs(m_db, sessionSql, kind);
        rs.setAbsolutePosition(2); // id 1
        const QString text = QStringLiteral("改写后的题目'带引号'");
        rs.setField(1, EncipherText(text, bankAlphabet));
        rs.setField(QStringLiteral("selnum"), 2);
        rs.setField(QStringLiteral("rightnum"), 2);
        rs.setField(QStringLiteral("havesel"), 0);
        rs.update();
        // Another connection sees it while this one stays open: it is in the file.
        QCOMPARE(readBack(m_file, QStringLiteral("select selnum*10+rightnum from cwkjzt13 where id=1")).toInt(), 22);
        // The text went to the bank's body table in the same write.
        QCOMPARE(DecipherText(readBack(m_file, QStringLiteral("select tm from cwkjzt13_body where qid=(select qid "
                                                              "from cwkjzt13 where id=1)"))
                                  .toString(),
                              bankAlphabet),
                 text);
        QCOMPARE(rs.field(QStringLiteral("havesel")).toInt(), 0);
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 1);
        // Nothing else changed.
        QCOMPARE(readBack(m_file, QStringLiteral("select  Count(*) from cwkjzt13 where selnum=2")).toInt(), 1);
    }

    void writesAreRefusedOffAPlainSelect_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("updatable");
        QTest::newRow("session statement") << sessionSql << true;
        QTest::newRow("exam paper statement") << "select * from cwkjzt13 where th= 1 order by tx,id " << true;
        QTest::newRow("table name") << "cwkjzt13" << true;
        QTest::newRow("upper case") << "SELECT * FROM cwkjzt13 ORDER BY id" << true;
        QTest::newRow("some columns") << "select id, da, selnum from cwkjzt13" << false;
        QTest::newRow("count") << "select  Count(*) from cwkjzt13" << false;
        QTest::newRow("two tables") << "select * from cwkjzt13, zhang" << false;
        QTest::newRow("join") << "select * from cwkjzt13 join zhang on tbn=zh" << false;
        QTest::newRow("alias") << "select * from cwkjzt13 as q where q.id=1" << false;
        QTest::newRow("grouped") << "select * from cwkjzt13 group by tx" << false;
        QTest::newRow("by rowid") << "select rowid, * from cwkjzt13" << false;
    }
    void writesAreRefusedOffAPlainSelect()
    {
        QFETCH(QString, source);
        QFETCH(bool, updatable);
        m_db.executeRaw(QStringLiteral("insert into zhang(tbn,zjh) values('1','第一章')"));
        Recordset rs(m_db, source, CursorKind::Keyset);
        QCOMPARE(rs.isUpdatable(), updatable);
        QVERIFY(!rs.eof());
        if (updatable)
            return;
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.setField(0, 42));
        rs.update(); // nothing pending: nothing to do
        rs.moveNext();
    }

    void pendingWritesAreWrittenWhenMovingAway_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("moveNext") << 0;
        QTest::newRow("movePrevious") << 1;
        QTest::newRow("moveFirst") << 2;
        QTest::newRow("moveLast") << 3;
        QTest::newRow("setAbsolutePosition") << 4;
        QTest::newRow("close") << 5;
        QTest::newRow("destroyed") << 6;
    }
    void pendingWritesAreWrittenWhenMovingAway()
    {
        QFETCH(int, how);
        {
            Recordset rs(m_db, sessionSql, CursorKind::Keyset);
            rs.setAbsolutePosition(2); // id 1
            rs.setField(QStringLiteral("selnum"), 9);
            rs.setField(QStringLiteral("bz"), true);
            switch (how) {
            case 0:
                rs.moveNext();
                break;
            case 1:
                rs.movePrevious();
                break;
            case 2:
                rs.moveFirst();
                break;
            case 3:
                rs.moveLast();
                break;
            case 4:
                rs.setAbsolutePosition(3);
                break;
            case 5:
                rs.close();
                break;
            default:
                break;
            }
        }
        QCOMPARE(readBack(m_file, QStringLiteral("select selnum from cwkjzt13 where id=1")).toInt(), 9);
        QCOMPARE(readBack(m_file, QStringLiteral("select  Count(*) from cwkjzt13 where bz=true ")).toInt(), 1);
    }

    void cancelledWritesAreNotWritten()
    {
        Recordset rs(m_db, sessionSql, CursorKind::Keyset);
        rs.setField(QStringLiteral("selnum"), 9);
        rs.cancelUpdate();
        rs.moveNext();
        QCOMPARE(readBack(m_file, QStringLiteral("select max(selnum) from cwkjzt13")).toInt(), 1);
    }

    void aDeletedRowIsReportedNotWritten()
    {
        Recordset rs(m_db, sessionSql, CursorKind::Keyset);
        m_db.execute(QStringLiteral("delete from cwkjzt13 where id=4"));
        rs.moveFirst();
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.field(QStringLiteral("id")));
        rs.setField(QStringLiteral("selnum"), 3);
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
        rs.moveNext();
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 1);
    }

    // A cursor left open past its connection fails cleanly instead of touching a closed handle.
    void aCursorOutlivingItsConnectionFailsCleanly()
    {
        auto c = std::make_unique<Connection>();
        c->open(m_file, password);
        Recordset keyset(*c, sessionSql, CursorKind::Keyset);
        Recordset snapshot(*c, sessionSql, CursorKind::Static);
        keyset.setField(QStringLiteral("selnum"), 8);
        c->close();
        QVERIFY_THROWS_EXCEPTION(StoreError, keyset.moveNext());
        QVERIFY_THROWS_EXCEPTION(StoreError, keyset.field(QStringLiteral("id")));
        QCOMPARE(snapshot.field(QStringLiteral("id")).toInt(), 4); // a snapshot needs no file to read
        snapshot.setField(QStringLiteral("selnum"), 8);
        QVERIFY_THROWS_EXCEPTION(StoreError, snapshot.update());
        // Closing reports the write it could not make, and lets go of the rows all the same.
        QVERIFY_THROWS_EXCEPTION(StoreError, snapshot.close());
        QCOMPARE(snapshot.recordCount(), 0);
        QVERIFY(snapshot.bof() && snapshot.eof());
        // Reopening the same object does not revive the old cursors.
        c->open(m_file, password);
        QVERIFY_THROWS_EXCEPTION(StoreError, keyset.field(QStringLiteral("id")));
        c.reset();
        keyset.cancelUpdate();
        keyset.moveFirst();
        QVERIFY_THROWS_EXCEPTION(StoreError, keyset.field(QStringLiteral("id")));
        QCOMPARE(readBack(m_file, QStringLiteral("select max(selnum) from cwkjzt13")).toInt(), 1);
    }

    void chapterRowsComeInStoredOrder()
    {
        const QStringList captions{QStringLiteral("第三章"), QStringLiteral("第一章"), QStringLiteral("第二章")};
        for (const QString& caption : captions)
            m_db.executeRaw(QStringLiteral("insert into zhang(tbn,zjh) values(?,?)"),
                            {QStringLiteral("cwkjztsj"), caption});
        m_db.executeRaw(QStringLiteral("insert into zhang(tbn,zjh) values('other','别的')"));
        Recordset rs(m_db, QStringLiteral("select zjh from zhang where tbn = 'cwkjztsj'"), CursorKind::ForwardOnly);
        QStringList got;
        for (; !rs.eof(); rs.moveNext())
            got << rs.field(QStringLiteral("zjh")).toString();
        QCOMPARE(got, captions);
    }
};

STORE_TEST(TestRecordset)

#include "TestRecordset.moc"
