#include "StoreTests.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "support/StoreFixture.h"

#include <QRandomGenerator>
#include <QtTest>
#include <sqlcipher/sqlite3.h>
#include <stdexcept>

using namespace fixture;

namespace {

const QString table = QStringLiteral("cwkjzt13");

bool hasChinese(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// An ordinary, unencrypted SQLite file with one table, made without the store layer.
void makePlainSqliteFile(const QString& path)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(
        sqlite3_exec(db, "create table regid(Tt integer); insert into regid values(150);", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

class TestSqlDialect : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Connection m_db;

  private slots:
    void initTestCase()
    {
        m_db.open(m_dir.filePath(QStringLiteral("d.dat")), password, Connection::OpenMode::Create);
        createBankTable(m_db, table);
    }

    void values_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("real division, zero") << "select (1-1)/2*100"
                                             << "0";
        QTest::newRow("real division, half") << "select 1/2*100"
                                             << "50";
        QTest::newRow("real division, two thirds") << "select 2/3*100>50"
                                                   << "1";
        QTest::newRow("one third") << "select 1/3*100>50"
                                   << "0";
        QTest::newRow("chained") << "select 12/4/2"
                                 << "1.5";
        QTest::newRow("minus before division") << "select 3-1/2"
                                               << "2.5";
        QTest::newRow("true") << "select true"
                              << "1";
        QTest::newRow("false") << "select false"
                               << "0";
        QTest::newRow("TRUE in capitals") << "select TRUE"
                                          << "1";
        QTest::newRow("quoted slash") << "select 'a/b'"
                                      << "a/b";
        QTest::newRow("quoted true") << "select 'true'"
                                     << "true";
        QTest::newRow("quoted with doubled quote") << "select 'it''s 1/2, false'"
                                                   << "it's 1/2, false";
        QTest::newRow("division by zero is no value") << "select 1/0 is null"
                                                      << "1";
    }
    void values()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(m_db.scalar(sql).toString(), expected);
    }

    void translation_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("flag filter") << " and bz=true "
                                     << " and bz=1 ";
        QTest::newRow("words holding true stay") << "select istrue, true_x, falsely"
                                                 << "select istrue, true_x, falsely";
        QTest::newRow("bracketed name stays") << "select [a/b] from t"
                                              << "select [a/b] from t";
        QTest::newRow("double-quoted stays") << "select \"true/false\""
                                             << "select \"true/false\"";
        QTest::newRow("Chinese column names stay") << "insert into score(练习方式,成绩) values(?,?)"
                                                   << "insert into score(练习方式,成绩) values(?,?)";
    }
    void translation()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(toSqliteDialect(jet), sqlite);
    }

    void namesWithoutRegardToCase()
    {
        m_db.executeRaw(QStringLiteral("insert into cwkjzt13(id,da,selnum,rightnum) values(1,'1',3,2)"));
        QCOMPARE(m_db.scalar(QStringLiteral("select  COUNT(*) from CWKJZT13 where SELNUM>1 and RightNum=2")).toInt(),
                 1);
        QCOMPARE(m_db.scalar(QStringLiteral("select Da from CwKjZt13")).toString(), QStringLiteral("1"));
    }

    void plainSqlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("bank") << "cwkjzt13" << true;
        QTest::newRow("Chinese") << "练习方式" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("quote") << "a'--" << false;
        QTest::newRow("semicolon") << "a;drop" << false;
    }
    void plainSqlNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainSqlName(name), plain);
    }
};

class TestConnection : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

  private slots:
    void missingFileIsRefusedAndNotMade()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        Connection c;
        try {
            c.open(file, password);
            QFAIL("a missing file was opened");
        } catch (const StoreError& e) {
            QVERIFY(hasChinese(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("找不到")));
        }
        QVERIFY(!c.isOpen());
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(dirEntries(dir.path()).isEmpty());
    }

    void wrongPasswordIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(file, table, {Question{1}});
        const QByteArray before = fileBytes(file);
        const QStringList entries = dirEntries(dir.path());
        Connection c;
        QVERIFY_THROWS_EXCEPTION(StoreError, c.open(file, QByteArrayLiteral("Kq7wTz2mPa9xRb4N")));
        QVERIFY(!c.isOpen());
        try {
            c.open(file, QByteArrayLiteral("0000000000000000"));
            QFAIL("opened with a wrong password");
        } catch (const StoreError& e) {
            QVERIFY(e.message().contains(QStringLiteral("密码")));
        }
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(dirEntries(dir.path()), entries);
        // The right password still opens it afterwards.
        c.open(file, password);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from ") + table).toInt(), 1);
    }

    // New files get 8 KB pages; a file of an earlier build, in SQLCipher's 1 KB pages, still opens.
    void pageSizeOfNewAndEarlierFiles()
    {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.dat"));
        {
            Connection c;
            c.open(fresh, password, Connection::OpenMode::Create);
            QCOMPARE(c.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 8192);
        }
        const QString earlier = dir.filePath(QStringLiteral("earlier.dat"));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(earlier).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_key(db, password.constData(), int(password.size())), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "create table regid(Tt integer); insert into regid values(150);", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        Connection c;
        c.open(earlier, password);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 1024);
        QCOMPARE(c.scalar(QStringLiteral("select Tt from regid")).toInt(), 150);
        c.close();
        QVERIFY_THROWS_EXCEPTION(StoreError, c.open(earlier, QByteArrayLiteral("0000000000000000")));
    }

    // A raw key is the cipher key itself: the file opens whatever the rounds of the key derivation are
    // set to, because none runs. A password file needs its 64,000 rounds.
    void rawKeySkipsTheKeyDerivation_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("derived");
        QTest::newRow("raw key") << rawDatabaseKey(QByteArray::fromHex(
                                        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"))
                                 << false;
        QTest::newRow("password") << password << true;
    }
    void rawKeySkipsTheKeyDerivation()
    {
        QFETCH(QByteArray, key);
        QFETCH(bool, derived);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.dat"));
        {
            Connection c;
            c.open(file, key, Connection::OpenMode::Create);
            c.executeRaw(QStringLiteral("create table t (x integer)"));
        }
        Connection c;
        c.open(file, key);
        c.close();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_key(db, key.constData(), int(key.size())), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA cipher_page_size=8192; PRAGMA kdf_iter=1", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const int rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, derived ? SQLITE_NOTADB : SQLITE_OK);
    }

    void emptyPasswordIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("new.dat"));
        Connection c;
        QVERIFY_THROWS_EXCEPTION(StoreError, c.open(file, QByteArray(), Connection::OpenMode::Create));
        QVERIFY(!QFileInfo::exists(file));
    }

    void notADatabaseIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes, 4 KiB") << "random4096";
        QTest::newRow("random bytes, 100") << "random100";
        QTest::newRow("one byte") << "random1";
        QTest::newRow("random bytes, 511") << "random511";
        QTest::newRow("random bytes, 600") << "random600";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("plain SQLite file") << "plain";
    }
    void notADatabaseIsRefusedAndLeftAlone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("score.dat"));
        if (kind == u"plain")
            makePlainSqliteFile(file);
        else if (kind == u"empty")
            writeBytes(file, {});
        else if (kind == u"text")
            writeBytes(file, QStringLiteral("这不是数据库\n").repeated(200).toUtf8());
        else
            writeBytes(file, randomBytes(kind.mid(6).toInt()));
        QVERIFY(QFileInfo::exists(file));
        const QByteArray before = fileBytes(file);
        const QStringList entries = dirEntries(dir.path());

        Connection c;
        try {
            c.open(file, password);
            QFAIL("not a database, opened all the same");
        } catch (const StoreError& e) {
            QVERIFY(hasChinese(e.message()));
        }
        QVERIFY(!c.isOpen());
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(dirEntries(dir.path()), entries);
    }

    void createRefusesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(file, table, {Question{1}});
        const QByteArray before = fileBytes(file);
        Connection c;
        QVERIFY_THROWS_EXCEPTION(StoreError, c.open(file, password, Connection::OpenMode::Create));
        QCOMPARE(fileBytes(file), before);
    }

    // The mastered count of smart selection: (rightnum-1)/selnum*100>50 as real numbers.
    void masteredAndDoneCounts_data()
    {
        QTest::addColumn<int>("selnum");
        QTest::addColumn<int>("rightnum");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("mastered");
        QTest::newRow("never done") << 1 << 1 << 0 << 0;
        QTest::newRow("right once: exactly 50, not above") << 2 << 2 << 1 << 0;
        QTest::newRow("right twice: 66.7") << 3 << 3 << 1 << 1;
        QTest::newRow("one of two right: 33.3") << 3 << 2 << 1 << 0;
        QTest::newRow("three of three: 75") << 4 << 4 << 1 << 1;
        QTest::newRow("broken row, selnum 0") << 0 << 0 << 0 << 0;
        QTest::newRow("broken row, selnum 0, rightnum 2") << 0 << 2 << 0 << 0;
    }
    void masteredAndDoneCounts()
    {
        QFETCH(int, selnum);
        QFETCH(int, rightnum);
        QFETCH(int, done);
        QFETCH(int, mastered);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        Question q{7};
        q.selnum = selnum;
        q.rightnum = rightnum;
        makeBankFile(file, table, {q, Question{8}});
        Connection c;
        c.open(file, password);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13")).toInt(), 2);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where selnum>1")).toInt(), done);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where (rightnum-1)/selnum*100>50")).toInt(),
                 mastered);
        // The "not yet mastered" filter holds the new question and this one unless it is mastered
        // (a row that divides by zero is in neither).
        const int notMastered = 1 + (selnum == 0 ? 0 : 1 - mastered);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where tx=1  and (rightnum-1)/selnum*100<=50 "))
                     .toInt(),
                 notMastered);
    }

    void countsOverSeveralRows()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        QList<Question> rows;
        const int pairs[][2] = {{1, 1}, {2, 2}, {3, 3}, {3, 2}};
        int id = 0;
        for (const auto& p : pairs) {
            Question q{++id};
            q.selnum = p[0];
            q.rightnum = p[1];
            q.bz = id % 2 == 1;
            q.tx = id <= 2 ? 1 : 2;
            rows << q;
        }
        makeBankFile(file, table, rows);
        Connection c;
        c.open(file, password);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where (rightnum-1)/selnum*100>50")).toInt(),
                 1);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where selnum>1")).toInt(), 3);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where tx=1  and bz=true ")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where tx=2 and th= 1 and bz=true ")).toInt(),
                 1);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where tx=2 and bz=false ")).toInt(), 1);
        QCOMPARE(
            c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where tx=1  and selnum>1 and selnum-rightnum=0 "))
                .toInt(),
            1);
        c.execute(QStringLiteral("update cwkjzt13 set havesel=1 where tx=2  and selnum-rightnum>0 "));
        QCOMPARE(c.changes(), 1);
        QCOMPARE(c.scalar(QStringLiteral("select id from cwkjzt13 where havesel=1")).toInt(), 4);
        QVERIFY(!c.scalar(QStringLiteral("select id from cwkjzt13 where id>100")).isValid());
    }

    void multiStatementTextIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("two selects") << "select 1; select 2";
        QTest::newRow("update then drop") << "update cwkjzt13 set havesel=1; drop table cwkjzt13";
        QTest::newRow("after empty statements") << "update cwkjzt13 set havesel=1;; delete from cwkjzt13";
        QTest::newRow("filter closed early") << "select  Count(*) from cwkjzt13 where th= 1; delete from cwkjzt13";
    }
    void multiStatementTextIsRefused()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(file, table, {Question{1}});
        Connection c;
        c.open(file, password);
        QVERIFY_THROWS_EXCEPTION(StoreError, c.execute(sql));
        QVERIFY_THROWS_EXCEPTION(StoreError, c.scalar(sql));
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where havesel=0")).toInt(), 1);
        // A statement with a trailing semicolon is one statement.
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13; ")).toInt(), 1);
    }

    void errorsAreStoreErrors()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(file, table, {Question{1}});
        Connection c;
        QVERIFY_THROWS_EXCEPTION(StoreError, c.scalar(QStringLiteral("select 1")));
        c.open(file, password);
        QVERIFY_THROWS_EXCEPTION(StoreError, c.scalar(QStringLiteral("select  Count(*) from nosuchbank")));
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 c.execute(QStringLiteral("insert into cwkjzt13(id) values(2)"))); // da not null
        QVERIFY_THROWS_EXCEPTION(StoreError, c.execute(QString()));
        c.close();
        QVERIFY(!c.isOpen());
        QVERIFY_THROWS_EXCEPTION(StoreError, c.execute(QStringLiteral("update cwkjzt13 set havesel=0")));
    }

    void valuesAreBound()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(file, table, {});
        Connection c;
        c.open(file, password);
        const QString awkward = QStringLiteral("它's \"引号\"; drop table cwkjzt13; --");
        c.execute(QStringLiteral("insert into cwkjzt13(id,da,zh,bz) values(?,?,?,?)"),
                  {qulonglong(5), QStringLiteral("134"), awkward, true});
        c.execute(QStringLiteral("insert into cwkjzt13_body(qid,pic) values(last_insert_rowid(),?)"),
                  {QByteArray("\x00\x01\xFF", 3)});
        QCOMPARE(c.scalar(QStringLiteral("select zh from cwkjzt13 where id=?"), {5}).toString(), awkward);
        QCOMPARE(c.scalar(QStringLiteral("select pic from cwkjzt13_body")).toByteArray(),
                 QByteArray("\x00\x01\xFF", 3));
        QCOMPARE(c.scalar(QStringLiteral("select typeof(id) from cwkjzt13")).toString(), QStringLiteral("integer"));
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where bz=true ")).toInt(), 1);
    }

    // Every write is durable when it returns: write-ahead log, a full sync at each commit. The log
    // is cut back after a checkpoint; the page cache is bounded.
    void durabilitySettings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new file") << "new";
        QTest::newRow("bank file") << "bank";
        QTest::newRow("score file") << "score";
    }
    void durabilitySettings()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.dat"));
        Connection c;
        if (kind == QLatin1String("new")) {
            c.open(file, password, Connection::OpenMode::Create);
        } else {
            if (kind == QLatin1String("bank"))
                makeBankFile(file, table, {Question{1}});
            else
                makeScoreFile(file, {Settings()});
            c.open(file, password);
        }
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_size_limit")).toLongLong(), 4194304);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA cache_size")).toInt(), -32768);
    }

    // A long statement calls the progress handler now and then and runs to its end; the handler
    // goes with its scope and with the connection.
    void progressHandlerDuringALongStatement()
    {
        Connection c;
        c.open(path(QStringLiteral("progress.dat")), password, Connection::OpenMode::Create);
        const QString longOne = QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<200000) select count(*) from n");
        int calls = 0;
        {
            ConnectionProgress progress(c, [&calls] {
                ++calls;
                throw std::runtime_error("a handler that fails does not stop the statement");
            });
            QCOMPARE(c.scalar(longOne).toInt(), 200000);
        }
        QVERIFY(calls > 10);
        const int seen = calls;
        QCOMPARE(c.scalar(longOne).toInt(), 200000);
        QCOMPARE(calls, seen);
        c.setProgressHandler([&calls] { ++calls; });
        c.close();
        c.open(path(QStringLiteral("progress.dat")), password);
        QCOMPARE(c.scalar(longOne).toInt(), 200000);
        QCOMPARE(calls, seen);
    }
};

STORE_TEST(TestSqlDialect)
STORE_TEST(TestConnection)

#include "TestConnection.moc"
