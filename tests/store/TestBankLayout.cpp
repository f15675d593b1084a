// The two layouts of a question bank: the split one new files have (the bank table and its body
// table) and the one-table layout of files made by earlier builds, which must stay readable and
// writable; and the upgrade from the one to the other.
#include "StoreTests.h"
#include "store/BankSchema.h"
#include "store/Columns.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"

#include <QtTest>

using namespace fixture;

namespace {

const QString table = QStringLiteral("cwkjzt13");
const QString sessionSql = QStringLiteral("select * from cwkjzt13 where havesel=1  order by tx,id ");

enum class Layout { Split, OneTable, Loose };

// Six questions stored out of order, every column holding something of its own; 1, 3, 4 and 6 flagged.
QList<Question> questions()
{
    QList<Question> rows;
    const int ids[] = {6, 3, 1, 5, 4, 2};
    for (int id : ids) {
        Question q{id};
        q.tm = QStringLiteral("第%1题：下列各项中属于流动资产的是").arg(id);
        q.A = QStringLiteral("存货%1").arg(id);
        q.B = QStringLiteral("固定资产%1").arg(id);
        q.C = QStringLiteral("无形资产%1").arg(id);
        q.D = QStringLiteral("商誉%1").arg(id);
        if (id % 2)
            q.E = QStringLiteral("应收账款%1").arg(id);
        q.da = id % 2 ? QStringLiteral("15") : QStringLiteral("1");
        q.jx = id == 5 ? QString() : QStringLiteral("解析%1").arg(id);
        q.zsd = QStringLiteral("知识点%1").arg(id);
        if (id == 3)
            q.pic = QByteArray("\x89PNG\r\n\x1a\n", 8);
        q.tx = id % 2 ? 2 : 1;
        q.th = 1 + id % 3;
        q.havesel = (id == 1 || id == 3 || id == 4 || id == 6) ? 1 : 0;
        q.selnum = 1 + id;
        q.rightnum = 1 + id / 2;
        q.bz = id == 4;
        rows << q;
    }
    return rows;
}

// A bank file of `layout` holding questions().
void makeFile(const QString& file, Layout layout)
{
    makeBankFile(file, table, questions());
    if (layout == Layout::Split)
        return;
    Connection c;
    c.open(file, password);
    makeOneTableLayout(c, table, layout == Layout::Loose ? OneTableLayout::Loose : OneTableLayout::AsBuilt);
}

// Every question as the bank holds it, texts deciphered, in stored order.
std::vector<QuestionRow> rowsOf(Connection& c)
{
    return readQuestionRows(c, table, bankAlphabet);
}

QStringList tablesOf(Connection& c)
{
    QStringList names;
    auto st = c.prepare(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    while (st->step())
        names << st->column(0).toString();
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(CursorKind)

class TestBankLayout : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;

  private slots:
    void init() { m_file = m_dir.filePath(QStringLiteral("test.dat")); }
    void cleanup() { QFile::remove(m_file); }

    void newFilesKeepTheTextsInTheBodyTable()
    {
        makeFile(m_file, Layout::Split);
        Connection c;
        c.open(m_file, password);
        QCOMPARE(tablesOf(c), (QStringList{table, QStringLiteral("cwkjzt13_body"), QStringLiteral("zhang")}));
        QCOMPARE(bodyTableOf(c, table), QStringLiteral("cwkjzt13_body"));
        QCOMPARE(bodyTableOf(c, QStringLiteral("zhang")), QString());
        // The statements of the program name only the bank table's own columns.
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where tx=2 and selnum-rightnum>0 ")).toInt(),
                 3);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from cwkjzt13_body where tm is not null")).toInt(), 6);
        QCOMPARE(int(rowsOf(c).size()), 6);
    }

    // The cursor shows a question the same whatever the layout: the columns in their positions
    // (tm at 1, A to E at 2 to 6), the same values, the same order; and writes go to the file.
    void cursorShowsOneRowInEitherLayout_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<CursorKind>("kind");
        for (const auto& [layout, name] :
             {std::pair{Layout::Split, "split"}, {Layout::OneTable, "one table"}, {Layout::Loose, "loose"}}) {
            QTest::addRow("%s, keyset", name) << layout << CursorKind::Keyset;
            QTest::addRow("%s, static", name) << layout << CursorKind::Static;
        }
    }
    void cursorShowsOneRowInEitherLayout()
    {
        QFETCH(Layout, layout);
        QFETCH(CursorKind, kind);
        makeFile(m_file, layout);
        Connection c;
        c.open(m_file, password);
        Recordset rs(c, sessionSql, kind);
        QCOMPARE(rs.fieldCount(), int(questionColumns().size()));
        for (int i = 0; i < rs.fieldCount(); ++i)
            QCOMPARE(rs.fieldName(i).toLower(), questionColumnNames()[i].toLower());

        QMap<int, Question> byId;
        for (const Question& q : questions())
            byId.insert(q.id, q);
        QList<int> ids;
        QStringList keys;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const Question& q = byId.value(rs.field(QStringLiteral("id")).toInt());
            ids << q.id;
            keys << rs.field(QStringLiteral("da")).toString();
            QCOMPARE(DecipherText(rs.field(1).toString(), bankAlphabet), q.tm);
            QCOMPARE(rs.field(2).toString(), q.A);
            QCOMPARE(rs.field(6).isNull(), !q.E.has_value());
            QCOMPARE(rs.field(QStringLiteral("ZSD")).toString(), q.zsd);
            QCOMPARE(rs.field(QStringLiteral("pic")).isNull(), !q.pic.has_value());
            QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), q.selnum);
        }
        QCOMPARE(ids, (QList<int>{4, 6, 1, 3}));
        // The whole column in one pass gives what the records give one by one.
        QStringList column;
        for (const QVariant& v : rs.columnValues(QStringLiteral("da")))
            column << v.toString();
        QCOMPARE(column, keys);

        // One write of a text and a statistic; another connection reads both back.
        rs.setAbsolutePosition(2); // id 6
        rs.setField(1, EncipherText(QStringLiteral("改过的题干"), bankAlphabet));
        rs.setField(QStringLiteral("e"), QStringLiteral("新的E"));
        rs.setField(QStringLiteral("selnum"), 42);
        rs.update();
        Connection other;
        other.open(m_file, password);
        for (const QuestionRow& row : rowsOf(other)) {
            const Question& q = byId.value(row.id);
            if (row.id == 6) {
                QCOMPARE(row.tm, QStringLiteral("改过的题干"));
                QCOMPARE(row.E, std::optional<QString>(QStringLiteral("新的E")));
                QCOMPARE(row.selnum, 42);
                QCOMPARE(row.A, q.A);
            } else {
                QCOMPARE(row.tm, q.tm);
                QCOMPARE(row.selnum, q.selnum);
            }
        }
        rs.moveFirst();
        rs.setAbsolutePosition(2);
        QCOMPARE(rs.field(QStringLiteral("selnum")).toInt(), 42);
        QCOMPARE(DecipherText(rs.field(QStringLiteral("tm")).toString(), bankAlphabet), QStringLiteral("改过的题干"));
    }

    // When rows changed after the cursor opened, the column still follows the cursor's own order.
    void columnValuesFollowTheCursorAfterChanges_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::newRow("split") << Layout::Split;
        QTest::newRow("one table") << Layout::OneTable;
    }
    void columnValuesFollowTheCursorAfterChanges()
    {
        QFETCH(Layout, layout);
        makeFile(m_file, layout);
        Connection c;
        c.open(m_file, password);
        Recordset rs(c, sessionSql, CursorKind::Keyset);
        c.execute(QStringLiteral("update cwkjzt13 set tx=9, da='345' where id=4")); // first by order, now last
        c.execute(QStringLiteral("update cwkjzt13 set havesel=0 where id=1"));      // no longer flagged
        c.execute(QStringLiteral("update cwkjzt13 set havesel=1 where id=5"));      // newly flagged
        QStringList column;
        for (const QVariant& v : rs.columnValues(QStringLiteral("da")))
            column << v.toString();
        QCOMPARE(column,
                 (QStringList{QStringLiteral("345"), QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("15")}));
        // A value pending on the current record is part of it.
        rs.setAbsolutePosition(3);
        rs.setField(QStringLiteral("da"), QStringLiteral("2"));
        QCOMPARE(rs.columnValues(QStringLiteral("da"))[2].toString(), QStringLiteral("2"));
    }

    // A question whose body row is missing shows empty texts; writing a text gives it one.
    void questionWithoutBodyRowGetsOneWhenWritten()
    {
        makeFile(m_file, Layout::Split);
        Connection c;
        c.open(m_file, password);
        c.execute(QStringLiteral("delete from cwkjzt13_body where qid=(select qid from cwkjzt13 where id=4)"));
        Recordset rs(c, sessionSql, CursorKind::Keyset);
        QCOMPARE(rs.field(QStringLiteral("id")).toInt(), 4);
        QVERIFY(rs.field(QStringLiteral("tm")).isNull());
        rs.setField(QStringLiteral("jx"), QStringLiteral("补写的解析"));
        rs.update();
        QCOMPARE(
            c.scalar(QStringLiteral("select jx from cwkjzt13_body where qid=(select qid from cwkjzt13 where id=4)"))
                .toString(),
            QStringLiteral("补写的解析"));
    }

    // The upgrade moves a one-table bank into the split layout with every value, the rows' order and
    // their rowids; a second upgrade has nothing to do.
    void upgradeKeepsEveryValue()
    {
        makeFile(m_file, Layout::OneTable);
        Connection c;
        c.open(m_file, password);
        c.execute(QStringLiteral("update cwkjzt13 set havesel=2, bz=null where id=5"));
        const std::vector<QuestionRow> before = rowsOf(c);
        QStringList rowids;
        auto st = c.prepare(QStringLiteral("select rowid, id from cwkjzt13 order by rowid"));
        while (st->step())
            rowids << st->column(0).toString() + u':' + st->column(1).toString();
        st.reset();

        QVERIFY(upgradeBankTable(c, table));
        QCOMPARE(bodyTableOf(c, table), QStringLiteral("cwkjzt13_body"));
        QVERIFY(rowsOf(c) == before);
        QStringList keys;
        auto qids = c.prepare(QStringLiteral("select qid, id from cwkjzt13 order by qid"));
        while (qids->step())
            keys << qids->column(0).toString() + u':' + qids->column(1).toString();
        qids.reset();
        QCOMPARE(keys, rowids);
        QCOMPARE(c.scalar(QStringLiteral("select havesel from cwkjzt13 where id=5")).toInt(), 2);
        QCOMPARE(
            c.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and tbl_name=?"), {table})
                .toInt(),
            3);
        QVERIFY(!upgradeBankTable(c, table));
        c.close();
        // And it opens as any new file.
        c.open(m_file, password);
        Recordset rs(c, sessionSql, CursorKind::Keyset);
        QCOMPARE(rs.recordCount(), 4);
    }

    // A table the upgrade cannot move whole is left exactly as it was.
    void upgradeRefusesWhatItCannotMove_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a column of its own") << QStringLiteral("alter table cwkjzt13 add column remark text");
        QTest::newRow("a null key") << QStringLiteral("update cwkjzt13 set da=null where id=2");
    }
    void upgradeRefusesWhatItCannotMove()
    {
        QFETCH(QString, change);
        makeFile(m_file, Layout::Loose);
        Connection c;
        c.open(m_file, password);
        c.executeRaw(change);
        const QStringList tables = tablesOf(c);
        const auto schema = c.scalar(QStringLiteral("select sql from sqlite_master where name=?"), {table});
        QVERIFY_THROWS_EXCEPTION(StoreError, upgradeBankTable(c, table));
        QCOMPARE(tablesOf(c), tables);
        QCOMPARE(c.scalar(QStringLiteral("select sql from sqlite_master where name=?"), {table}), schema);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from cwkjzt13")).toInt(), 6);
    }
};

STORE_TEST(TestBankLayout)
#include "TestBankLayout.moc"
