// The automatic backups of a data folder: which copies the rule keeps, and copies that are made while
// the file is written, enciphered like it, pruned by the rule and put back in place of a damaged file.
#include "StoreTests.h"
#include "store/BackupRetention.h"
#include "store/Connection.h"
#include "store/DataBackup.h"
#include "store/DataFiles.h"
#include "store/StoreError.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace fixture;

namespace {

QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QVector<QDateTime> times(const QStringList& texts)
{
    QVector<QDateTime> t;
    for (const QString& s : texts)
        t << at(s);
    return t;
}

// Copies once a day at 20:00 from `first`, `days` days long.
QStringList daily(const QString& first, int days)
{
    QStringList t;
    for (int i = 0; i < days; ++i)
        t << at(first).addDays(i).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return t;
}

// The folder's keys, with a raw key as the bank builder makes them (no key derivation at each open).
StoreKeys rawKeys()
{
    StoreKeys k = keys();
    k.kind = StoreKeys::Kind::Raw;
    k.databaseKey = rawDatabaseKey(QByteArray(32, '\x5a'));
    return k;
}

// A data folder of a test.dat with three questions and a score.dat with its settings row.
void makeFolder(const QString& dir)
{
    QDir().mkpath(dir);
    makeBankFile(QDir(dir).filePath(bankFileName()), QStringLiteral("cwkjzt13"),
                 {Question(1), Question(2), Question(3)}, rawKeys().databaseKey);
    makeScoreFile(QDir(dir).filePath(scoreFileName()), {Settings()}, rawKeys().databaseKey);
}

int questions(const QString& file)
{
    Connection c;
    c.open(file, rawKeys().databaseKey);
    return c.scalar(QStringLiteral("select count(*) from cwkjzt13")).toInt();
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void overwrite(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray noise(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 73 + 5) % 251);
    return b;
}

} // namespace

class TestBackupRetention : public QObject {
    Q_OBJECT
  private slots:
    void keep_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("three days: all") << daily("2026-12-01 20:00", 3)
                                         << QStringList{"2026-12-03 20:00", "2026-12-02 20:00", "2026-12-01 20:00"};
        // Mon 30 Nov to Wed 9 Dec: the last seven days; the weeks' newest copies are among them.
        QStringList lastSeven = daily("2026-12-03 20:00", 7);
        std::reverse(lastSeven.begin(), lastSeven.end());
        QTest::newRow("ten days: the last seven") << daily("2026-11-30 20:00", 10) << lastSeven;
        // 40 days to Sun 27 Dec: the last seven days, and the Sundays of the three weeks before.
        QTest::newRow("forty days: seven days and four weeks")
            << daily("2026-11-18 20:00", 40)
            << (QStringList{"2026-12-27 20:00", "2026-12-26 20:00", "2026-12-25 20:00", "2026-12-24 20:00",
                            "2026-12-23 20:00", "2026-12-22 20:00", "2026-12-21 20:00", "2026-12-20 20:00",
                            "2026-12-13 20:00", "2026-12-06 20:00"});
        QTest::newRow("two copies of a day: the newer")
            << QStringList{"2026-12-01 08:00", "2026-12-01 21:30", "2026-12-02 09:00"}
            << QStringList{"2026-12-02 09:00", "2026-12-01 21:30"};
        QTest::newRow("a learner away for months keeps what is there")
            << QStringList{"2026-09-01 10:00", "2026-10-15 10:00", "2026-12-20 10:00"}
            << QStringList{"2026-12-20 10:00", "2026-10-15 10:00", "2026-09-01 10:00"};
        // Nine days, each in a week of its own: seven as days; the two oldest weeks are beyond four.
        QStringList weekly;
        for (int i = 0; i < 9; ++i)
            weekly << at("2026-10-05 12:00").addDays(7 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QStringList weeklyKept = weekly.mid(2);
        std::reverse(weeklyKept.begin(), weeklyKept.end());
        QTest::newRow("one copy a week for nine weeks: the last seven") << weekly << weeklyKept;
    }
    void keep()
    {
        QFETCH(QStringList, taken);
        QFETCH(QStringList, kept);
        QCOMPARE(BackupRetention::keep(times(taken)), times(kept));
    }

    void due_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("no copy yet") << QStringList() << "2026-12-13 16:00" << true;
        QTest::newRow("a copy this morning") << QStringList{"2026-12-13 08:00"} << "2026-12-13 23:59" << false;
        QTest::newRow("the last copy yesterday") << QStringList{"2026-12-12 23:59"} << "2026-12-13 00:01" << true;
    }
    void due()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, now);
        QFETCH(bool, due);
        QCOMPARE(BackupRetention::due(times(taken), at(now)), due);
    }
};
STORE_TEST(TestBackupRetention)

class TestDataBackup : public QObject {
    Q_OBJECT
  private slots:
    // A copy made while another connection is in the middle of a write: the write is not in it, the
    // copy is enciphered (no plain SQLite header) and opens with the folder's key only.
    void copyIsConsistentAndEnciphered()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(QStringLiteral("data"));
        makeFolder(dir);
        Connection writer;
        writer.open(QDir(dir).filePath(bankFileName()), rawKeys().databaseKey);
        writer.begin();
        writer.executeRaw(QStringLiteral("delete from cwkjzt13 where id = 3"));

        const DataBackup b = makeBackup(dir, rawKeys(), at("2026-12-13 16:35"));
        writer.rollback();
        QCOMPARE(QFileInfo(b.folder).fileName(), QStringLiteral("2026-12-13_16-35-00"));
        QCOMPARE(QFileInfo(b.folder).path(), QDir(dir).filePath(backupFolderName()));
        const QString copy = QDir(b.folder).filePath(bankFileName());
        QCOMPARE(questions(copy), 3);
        for (const QString& name : {bankFileName(), scoreFileName()})
            QVERIFY(!bytesOf(QDir(b.folder).filePath(name)).startsWith("SQLite format 3"));
        Connection wrong;
        QVERIFY_THROWS_EXCEPTION(StoreError, wrong.open(copy, QByteArrayLiteral("Wrong-password-1")));
        QCOMPARE(QDir(b.folder).entryList(QDir::Files), (QStringList{scoreFileName(), bankFileName()}));
        QCOMPARE(listBackups(dir).size(), 1);
        // At most one copy of a moment: the folder is never replaced.
        QVERIFY_THROWS_EXCEPTION(StoreError, makeBackup(dir, rawKeys(), at("2026-12-13 16:35")));
    }

    // Forty daily copies pruned by the rule; a copy left unfinished goes, a folder of the learner stays.
    void pruneKeepsWhatTheRuleKeeps()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(QStringLiteral("data"));
        makeFolder(dir);
        const QStringList taken = daily("2026-11-18 20:00", 40);
        for (const QString& t : taken) {
            makeBackup(dir, rawKeys(), at(t));
            pruneBackups(dir);
        }
        const QString root = QDir(dir).filePath(backupFolderName());
        QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("2026-12-27_21-00-00.part"))));
        QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("我的文件"))));
        pruneBackups(dir);
        QStringList expected;
        for (const QDateTime& t : BackupRetention::keep(times(taken)))
            expected << backupFolderNameFor(t);
        expected << QStringLiteral("我的文件");
        QStringList left = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(expected.begin(), expected.end());
        std::sort(left.begin(), left.end());
        QCOMPARE(left, expected);
        QCOMPARE(left.size(), 11);
    }

    void restore_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("missing");
        QTest::newRow("test.dat damaged") << bankFileName() << false;
        QTest::newRow("test.dat missing") << bankFileName() << true;
        QTest::newRow("score.dat damaged") << scoreFileName() << false;
    }
    // The newest copy that opens goes back in place; the damaged file and its log stay beside it.
    void restore()
    {
        QFETCH(QString, file);
        QFETCH(bool, missing);
        QTemporaryDir tmp;
        const QString dir = tmp.filePath(QStringLiteral("data"));
        makeFolder(dir);
        makeBackup(dir, rawKeys(), at("2026-12-11 20:00"));
        makeBackup(dir, rawKeys(), at("2026-12-12 20:00"));
        const DataBackup newest = makeBackup(dir, rawKeys(), at("2026-12-13 20:00"));
        overwrite(QDir(newest.folder).filePath(file), noise(8192)); // the newest copy does not open
        const QString path = QDir(dir).filePath(file);
        QCOMPARE(damagedDataFile(path, rawKeys()), std::nullopt);
        if (missing) {
            QVERIFY(QFile::remove(path));
        } else {
            overwrite(path, noise(16384));
            overwrite(path + QStringLiteral("-wal"), noise(4096));
        }
        const auto fault = damagedDataFile(path, rawKeys());
        QVERIFY(fault);
        QVERIFY2(fault->message().contains(QDir::toNativeSeparators(path)), qPrintable(fault->message()));

        const auto b = newestBackupThatOpens(dir, file, rawKeys());
        QVERIFY(b);
        QCOMPARE(b->takenAt, at("2026-12-12 20:00"));
        const QString kept =
            restoreDataFile(b->folder, dir, file, rawKeys(), QStringLiteral("damaged"), at("2026-12-14 09:30"));
        QCOMPARE(damagedDataFile(path, rawKeys()), std::nullopt);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")) || missing);
        if (missing) {
            QCOMPARE(kept, QString());
        } else {
            const QString stem = QFileInfo(file).completeBaseName();
            QCOMPARE(kept, stem + QStringLiteral("-damaged-2026-12-14_09-30-00.dat"));
            QCOMPARE(bytesOf(QDir(dir).filePath(kept)), noise(16384));
        }
        if (file == bankFileName())
            QCOMPARE(questions(path), 3);
        QCOMPARE(listBackups(dir).size(), 3); // the backups stay as they were
    }
};
STORE_TEST(TestDataBackup)

#include "TestBackup.moc"
