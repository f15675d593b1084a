// Failures of the data files told by their cause, and connections that keep their promise of
// durability.
#include "StoreTests.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <grp.h>
#include <sqlcipher/sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {

const QString table = QStringLiteral("cwkjzt13");

// A bank of `n` questions with long texts, many pages long, so that a page in the middle holds
// question rows only. Kept in the one table of earlier builds, so that every statement below meets
// the page: flagging reads no text in a bank with its texts apart.
void makeLongBank(const QString& file, int n)
{
    QList<Question> rows;
    for (int id = 1; id <= n; ++id) {
        Question q{id};
        q.tm = QStringLiteral("第%1题：").arg(id) + QStringLiteral("资产负债表日后调整事项").repeated(60);
        rows << q;
    }
    makeBankFile(file, table, rows);
    Connection c;
    c.open(file, password);
    makeOneTableLayout(c, table);
    c.executeRaw(QStringLiteral("VACUUM")); // no free pages of the tables it had before
}

void damageTheMiddle(const QString& file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray noise(4096, '\0');
    for (char& c : noise)
        c = char(QRandomGenerator::global()->bounded(256));
    QVERIFY(f.seek(f.size() / 2));
    QCOMPARE(f.write(noise), qint64(noise.size()));
}

QString faultName(StoreFault f)
{
    switch (f) {
    case StoreFault::Other:
        return QStringLiteral("other");
    case StoreFault::Missing:
        return QStringLiteral("missing");
    case StoreFault::ReadOnly:
        return QStringLiteral("read-only");
    case StoreFault::Busy:
        return QStringLiteral("busy");
    case StoreFault::CannotOpen:
        return QStringLiteral("cannot open");
    case StoreFault::NotADataFile:
        return QStringLiteral("not a data file");
    case StoreFault::Damaged:
        return QStringLiteral("damaged");
    case StoreFault::DiskFull:
        return QStringLiteral("disk full");
    }
    return {};
}

// The fault of the StoreError `call` throws, or "none".
template <typename Call> QString faultOf(Call call, QString* message = nullptr)
{
    try {
        call();
    } catch (const StoreError& e) {
        if (message)
            *message = e.message();
        return faultName(e.fault());
    }
    return QStringLiteral("none");
}

// The user the read-only cases run as when the tests run as the superuser, who may write anywhere.
constexpr uid_t ordinaryUser = 65534; // nobody

// The fault that opening `file` meets in a child process running as `ordinaryUser`, or "none";
// "no message" when the message does not name the file.
QString faultOfOpenAsOrdinaryUser(const QString& file, const QByteArray& key)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        if (::setgroups(0, nullptr) != 0 || ::setgid(ordinaryUser) != 0 || ::setuid(ordinaryUser) != 0)
            ::_exit(98);
        try {
            Connection c;
            c.setBusyTimeout(50);
            c.open(file, key);
        } catch (const StoreError& e) {
            code = e.message().contains(QDir::toNativeSeparators(file)) ? 100 + int(e.fault()) : 97;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return QStringLiteral("child failed");
    const int code = WEXITSTATUS(status);
    if (code >= 100)
        return faultName(StoreFault(code - 100));
    return code == 99 ? QStringLiteral("none") : QStringLiteral("child exit %1").arg(code);
}

} // namespace

class TestStoreFaults : public QObject {
    Q_OBJECT

  private slots:
    // A sound data file of the wrong kind (score.dat in the place of test.dat) is told with the file
    // and the table it lacks, not as an engine message alone.
    void aMissingTableNamesTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeScoreFile(file, {Settings{}});
        Connection c;
        c.open(file, password);
        QString message;
        QCOMPARE(faultOf([&] { c.scalar(QStringLiteral("select  Count(*) from cwkjzt13")); }, &message),
                 QStringLiteral("other"));
        QVERIFY2(message.contains(QStringLiteral("没有cwkjzt13表")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
    }

    void engineCodesByCause_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("fault");
        QTest::newRow("wrong key at the first read") << SQLITE_NOTADB << false << true << "not a data file";
        QTest::newRow("first page unreadable later") << SQLITE_NOTADB << true << true << "damaged";
        QTest::newRow("page fails its check") << SQLITE_CORRUPT << true << true << "damaged";
        QTest::newRow("damage found at open") << SQLITE_CORRUPT << false << true << "damaged";
        QTest::newRow("locked by another program") << SQLITE_BUSY << true << true << "busy";
        QTest::newRow("locked table") << SQLITE_LOCKED << true << true << "busy";
        QTest::newRow("busy while recovering the journal") << (SQLITE_BUSY | (1 << 8)) << true << true << "busy";
        QTest::newRow("read-only file") << SQLITE_READONLY << true << true << "read-only";
        QTest::newRow("read-only, shared memory file") << (SQLITE_READONLY | (5 << 8)) << true << true << "read-only";
        QTest::newRow("cannot open, folder read-only") << SQLITE_CANTOPEN << false << false << "read-only";
        QTest::newRow("cannot open, folder writable") << SQLITE_CANTOPEN << false << true << "cannot open";
        QTest::newRow("permission refused") << SQLITE_PERM << true << false << "read-only";
        QTest::newRow("input/output error") << SQLITE_IOERR << true << true << "cannot open";
        QTest::newRow("disk full") << SQLITE_FULL << true << true << "disk full";
        QTest::newRow("a statement's own error") << SQLITE_ERROR << true << true << "other";
    }
    void engineCodesByCause()
    {
        QFETCH(int, code);
        QFETCH(bool, verified);
        QFETCH(bool, writable);
        QFETCH(QString, fault);
        QCOMPARE(faultName(classifyEngineFault(code, verified, writable)), fault);
    }

    // A bare "SQL logic error" is what the engine repeats after a page failed its check.
    void bareEngineErrorIsDamage()
    {
        QCOMPARE(faultName(classifyEngineFault(SQLITE_ERROR, true, true, true)), QStringLiteral("damaged"));
        QCOMPARE(faultName(classifyEngineFault(SQLITE_ERROR, true, true, false)), QStringLiteral("other"));
    }

    // Every cause has its own words and names the file; only damage is called damage.
    void eachCauseHasItsOwnWords()
    {
        const QString file = QStringLiteral("/home/learner/caikuai-drill/data/test.dat");
        const StoreFault all[] = {StoreFault::Other,   StoreFault::Missing,    StoreFault::ReadOnly,
                                  StoreFault::Busy,    StoreFault::CannotOpen, StoreFault::NotADataFile,
                                  StoreFault::Damaged, StoreFault::DiskFull};
        QSet<QString> texts;
        for (StoreFault f : all) {
            const QString text = storeFaultText(f, file, QStringLiteral("engine reason"));
            QVERIFY2(text.contains(file), qPrintable(text));
            QCOMPARE(text.contains(QStringLiteral("损坏")), f == StoreFault::Damaged);
            texts.insert(text);
        }
        QCOMPARE(texts.size(), int(std::size(all)));
        QVERIFY(storeFaultText(StoreFault::ReadOnly, file).contains(QStringLiteral("只读")));
        QVERIFY(storeFaultText(StoreFault::Busy, file).contains(QStringLiteral("占用")));
        QVERIFY(storeFaultText(StoreFault::NotADataFile, file).contains(QStringLiteral("密码")));
    }

    void openFailuresByCause_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing file") << "missing"
                                      << "missing";
        QTest::newRow("wrong password") << "wrong password"
                                        << "not a data file";
        QTest::newRow("random bytes") << "random"
                                      << "not a data file";
        QTest::newRow("cut to a few bytes") << "short"
                                            << "damaged";
        QTest::newRow("shared memory file cannot be made") << "shm blocked"
                                                           << "cannot open";
        QTest::newRow("held by another program") << "locked"
                                                 << "busy";
        QTest::newRow("read-only folder") << "read-only folder"
                                          << "read-only";
        QTest::newRow("read-only file") << "read-only file"
                                        << "read-only";
    }
    void openFailuresByCause()
    {
        QFETCH(QString, setup);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        QByteArray key = password;
        Connection holder;
        if (setup != u"missing")
            makeBankFile(file, table, {Question{1}});
        if (setup == u"wrong password") {
            key = QByteArrayLiteral("0000000000000000");
        } else if (setup == u"random") {
            QByteArray noise(8192, '\0');
            for (char& c : noise)
                c = char(QRandomGenerator::global()->bounded(256));
            QVERIFY(writeBytes(file, noise));
        } else if (setup == u"short") {
            QVERIFY(writeBytes(file, "SQLite"));
        } else if (setup == u"shm blocked") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("test.dat-shm")));
        } else if (setup == u"locked") {
            holder.open(file, password);
            holder.executeRaw(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            holder.executeRaw(QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (setup.startsWith(u"read-only")) {
            // The superuser writes anywhere: the file and its folder then belong to an ordinary user,
            // who opens the file in a child process.
            const bool asOrdinaryUser = ::geteuid() == 0;
            if (asOrdinaryUser) {
                for (const QString& path : {dir.path(), file})
                    QVERIFY(::chown(QFile::encodeName(path).constData(), ordinaryUser, ordinaryUser) == 0);
            }
            if (setup == u"read-only folder")
                QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            else
                QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
            const QByteArray before = fileBytes(file);
            if (asOrdinaryUser) {
                QCOMPARE(faultOfOpenAsOrdinaryUser(file, key), fault);
            } else {
                Connection c;
                QString message;
                QCOMPARE(faultOf([&] { c.open(file, key); }, &message), fault);
                QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
            }
            QCOMPARE(fileBytes(file), before);
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            return;
        }
        const QByteArray before = fileBytes(file);
        Connection c;
        c.setBusyTimeout(50);
        QString message;
        QCOMPARE(faultOf([&] { c.open(file, key); }, &message), fault);
        QVERIFY(!c.isOpen());
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
        QCOMPARE(fileBytes(file), before);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A write that another program's lock keeps out is told as busy, and the row keeps its value.
    void busyWriteIsToldAsBusy()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeBankFile(file, table, {Question{1}});
        Connection holder;
        holder.open(file, password);
        holder.begin();
        holder.executeRaw(QStringLiteral("update cwkjzt13 set selnum=9 where id=1"));
        Connection c;
        c.setBusyTimeout(50);
        c.open(file, password);
        QString message;
        QCOMPARE(faultOf([&] { c.execute(QStringLiteral("update cwkjzt13 set selnum=2 where id=1")); }, &message),
                 QStringLiteral("busy"));
        QVERIFY(message.contains(QDir::toNativeSeparators(file)));
        holder.rollback();
        QCOMPARE(c.scalar(QStringLiteral("select selnum from cwkjzt13 where id=1")).toInt(), 1);
    }

    // 4 KiB of noise in the middle of a bank passes the open (the first page is sound) and is found
    // where its rows are read: a damaged file, named, with nothing written.
    void damageInTheMiddleIsADamagedFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("test.dat"));
        makeLongBank(file, 400);
        damageTheMiddle(file);
        const QByteArray before = fileBytes(file);
        Connection c;
        c.open(file, password);
        QString message;
        QCOMPARE(faultOf([&] { c.scalar(QStringLiteral("select sum(length(tm)) from cwkjzt13")); }, &message),
                 QStringLiteral("damaged"));
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
        QCOMPARE(faultOf([&] {
                     c.begin();
                     try {
                         c.execute(QStringLiteral("update cwkjzt13 set havesel=1"));
                     } catch (...) {
                         c.rollback();
                         throw;
                     }
                     c.commit();
                 }),
                 QStringLiteral("damaged"));
        QCOMPARE(faultOf([&] {
                     Recordset rs(c, QStringLiteral("select * from cwkjzt13 order by id"), CursorKind::Keyset);
                     for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                         rs.field(QStringLiteral("tm"));
                 }),
                 QStringLiteral("damaged"));
        c.close();
        QCOMPARE(fileBytes(file), before);
    }

    // Each write is durable when the call returns: both stores keep a write-ahead log and sync fully.
    void connectionsAreDurable()
    {
        QTemporaryDir dir;
        makeBankFile(dir.filePath(QStringLiteral("test.dat")), table, {Question{1}});
        makeScoreFile(dir.filePath(QStringLiteral("score.dat")), {Settings{}});
        StoreContext ctx;
        ctx.dataDir = dir.path();
        ctx.keys = keys();
        OpenQuestionBankStore(ctx);
        OpenScoreStore(ctx);
        for (Connection* c : {ctx.QuestionBankStore.get(), ctx.ScoreStore.get()}) {
            QCOMPARE(c->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
            QCOMPARE(c->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
        }
        // A file made new is durable in the same way.
        Connection fresh;
        fresh.open(dir.filePath(QStringLiteral("new.dat")), password, Connection::OpenMode::Create);
        QCOMPARE(fresh.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(fresh.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    }
};
STORE_TEST(TestStoreFaults)

#include "TestFaults.moc"
