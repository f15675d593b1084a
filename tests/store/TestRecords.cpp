#include "StoreTests.h"
#include "store/BankSchema.h"
#include "store/KeyFile.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/SettingsRecord.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace fixture;

Q_DECLARE_METATYPE(StoreKeys::Kind)

// A context above the store holds its session cursor in a member of its own, as the program's does:
// the cursor goes before the connections it writes on.
struct SessionContext : StoreContext {
    std::unique_ptr<Recordset> SessionPaper;
};

namespace {

bool hasChinese(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// A context whose data folder is `dir`, with the fixture's keys.
void pointAt(StoreContext& ctx, const QString& dir)
{
    ctx.dataDir = dir;
    ctx.keys = keys();
    ctx.BankCipherAlphabet = bankAlphabet;
}

} // namespace

class TestSettingsRecord : public QObject {
    Q_OBJECT

  private slots:
    void theLastRowIsRead()
    {
        QTemporaryDir dir;
        Settings first;
        first.Tt = 90;
        first.MyTel = QStringLiteral("旧的工作室");
        Settings last;
        last.Tt = 150;
        last.Tj = 7;
        QList<qint32> storedColours;
        for (const SettingsColumn& c : settingsColumns()) {
            if (c.kind == SettingsColumn::Kind::Colour) {
                setSettingsValue(last, c, 1000 + storedColours.size());
                storedColours << 1000 + storedColours.size();
            }
        }
        QCOMPARE(storedColours.size(), 11);
        last.ColorSz = storedColours.last() = 0x00FFFFFF;
        last.MNdaixt = 11;
        last.MNduoxt = 12;
        last.MNpaixt = 13;
        last.MNbudxt = 14;
        last.MNalixt = 15;
        last.DFdaixt = 0.5;
        last.DFduoxt = 1.5;
        last.DFpaixt = 2.5;
        last.DFbudxt = 3.5;
        last.DFalixt = 4.5;
        last.QF = 3.25;
        const QString texts[6] = {QStringLiteral("https://shop.example/店"), QStringLiteral("tencent://message/?uin=1"),
                                  QStringLiteral("https://space.example/"),  QStringLiteral("财务与会计（€）"),
                                  QStringLiteral("Merivan软件工作室"),       QStringLiteral("联系：０１２３，丂")};
        last.MyShop = texts[0];
        last.MyTx = texts[1];
        last.MyQQ = texts[2];
        last.SoftName = texts[3];
        last.MyTel = texts[4];
        last.MyEmail = texts[5];
        makeScoreFile(QDir(dir.path()).filePath(QStringLiteral("score.dat")), {first, last});

        StoreContext ctx;
        pointAt(ctx, dir.path());
        ctx.settings.ExamTimeLimit = 999; // as "全真模式" leaves it: the stored value comes back
        LoadSettingsRecord(ctx);
        const SettingsGlobals& s = ctx.settings;
        QCOMPARE(s.ExamTimeLimit, qint16(150));
        QCOMPARE(s.SubmitDelayMinutes, qint16(7));
        const BoardColours& c = s.colours;
        const QList<qint32> colours{c.TBcolor, c.DDcolor, c.DCcolor, c.YXcolor, c.TMcolor, c.FMcolor,
                                    c.ColorTz, c.ColorXz, c.ColorJz, c.ColorDz, c.ColorSz};
        QCOMPARE(colours, storedColours);
        const ExamComposition& m = s.composition;
        QCOMPARE((QList<int>{m.MNdaixt, m.MNduoxt, m.MNpaixt, m.MNbudxt, m.MNalixt}), (QList<int>{11, 12, 13, 14, 15}));
        const ExamPoints& p = s.points;
        QCOMPARE((QList<float>{p.DFdaixt, p.DFduoxt, p.DFpaixt, p.DFbudxt, p.DFalixt}),
                 (QList<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f}));
        QCOMPARE(s.ShopLink, texts[0]);
        QCOMPARE(s.ContactLink, texts[1]);
        QCOMPARE(s.SpaceLink, texts[2]);
        QCOMPARE(s.ProductTitle, texts[3]);
        QCOMPARE(s.BrandLine, texts[4]);
        QCOMPARE(s.ContactLine, texts[5]);
        QVERIFY(!ctx.ScoreStore);
    }

    void textsThatCannotBeDecipheredAreEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("punctuation") << QStringLiteral("!!");
        QTest::newRow("Chinese") << QStringLiteral("工作室");
        QTest::newRow("value above 255") << QString(settingsAlphabet[61]) + settingsAlphabet[32];
        QTest::newRow("empty") << QString();
    }
    void textsThatCannotBeDecipheredAreEmpty()
    {
        QFETCH(QString, stored);
        QTemporaryDir dir;
        Settings row;
        for (const SettingsColumn& c : settingsColumns())
            if (c.kind == SettingsColumn::Kind::Text)
                setSettingsValue(row, c, stored);
        row.MyShop = EncipherSetting(QStringLiteral("https://shop.example/"), settingsAlphabet);
        makeScoreFile(QDir(dir.path()).filePath(QStringLiteral("score.dat")), {row}, password, SettingsTexts::AsStored);
        StoreContext ctx;
        pointAt(ctx, dir.path());
        ctx.settings.BrandLine = QStringLiteral("上次的");
        LoadSettingsRecord(ctx);
        QCOMPARE(ctx.settings.ShopLink, QStringLiteral("https://shop.example/"));
        QVERIFY(ctx.settings.BrandLine.isEmpty());
        QVERIFY(ctx.settings.ContactLine.isEmpty());
        QVERIFY(ctx.settings.ProductTitle.isEmpty());
    }

    void settingsTextsUseTheSettingsVariant()
    {
        QTemporaryDir dir;
        Settings row;
        const QString title = QStringLiteral("财务与会计模拟考试系统，第二版（２０２６）");
        row.SoftName = EncipherText(title, settingsAlphabet); // the bank variant: not the one to use
        row.MyTel = EncipherSetting(title, bankAlphabet);     // the wrong alphabet
        makeScoreFile(QDir(dir.path()).filePath(QStringLiteral("score.dat")), {row}, password, SettingsTexts::AsStored);
        StoreContext ctx;
        pointAt(ctx, dir.path());
        LoadSettingsRecord(ctx);
        QVERIFY(ctx.settings.ProductTitle != title);
        QVERIFY(ctx.settings.BrandLine != title);
    }

    void noRowIsAnError()
    {
        QTemporaryDir dir;
        makeScoreFile(QDir(dir.path()).filePath(QStringLiteral("score.dat")), {});
        StoreContext ctx;
        pointAt(ctx, dir.path());
        try {
            LoadSettingsRecord(ctx);
            QFAIL("loaded settings from an empty regid");
        } catch (const StoreError& e) {
            QVERIFY(hasChinese(e.message()));
        }
        QVERIFY(!ctx.ScoreStore);
    }

    void missingOrLockedScoreFileIsAnError()
    {
        QTemporaryDir dir;
        StoreContext ctx;
        pointAt(ctx, dir.path());
        try {
            LoadSettingsRecord(ctx);
            QFAIL("loaded settings without score.dat");
        } catch (const StoreError& e) {
            QVERIFY(e.message().contains(QStringLiteral("score.dat")));
            QVERIFY(hasChinese(e.message()));
        }
        QVERIFY(!ctx.ScoreStore);
        QVERIFY(!QFileInfo::exists(ctx.scoreFile()));

        makeScoreFile(ctx.scoreFile(), {Settings{}});
        ctx.keys.databaseKey = QByteArrayLiteral("AAAAAAAAAAAAAAAA");
        QVERIFY_THROWS_EXCEPTION(StoreError, LoadSettingsRecord(ctx));
        QVERIFY(!ctx.ScoreStore);
    }
};

class TestScoreRecord : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    StoreContext m_ctx;
    QString m_mode; // 练习方式 of the rows stored

    void fill(const QString& chapterLabel)
    {
        m_mode = QStringLiteral("全真模式");
        m_ctx.bank.BankName = QStringLiteral("财务与会计历年真题");
        m_ctx.bank.ChapterLabel = chapterLabel;
        m_ctx.score.FirstScore = 85.5f;
        m_ctx.score.CorrectedScore = 100;
        m_ctx.score.SessionQuestionTotal = 82;
        m_ctx.score.AnsweredCount = 80;
        m_ctx.score.ElapsedText = QStringLiteral("1:05:09");
    }
    QVariant scoreValue(const QString& sql)
    {
        Connection c;
        c.open(m_ctx.scoreFile(), password);
        return c.scalar(sql);
    }

  private slots:
    void init()
    {
        pointAt(m_ctx, m_dir.path());
        makeScoreFile(m_ctx.scoreFile(), {Settings{}});
    }
    void cleanup() { QFile::remove(m_ctx.scoreFile()); }

    void storesTheRowAsItIs_data()
    {
        QTest::addColumn<QString>("chapterLabel");
        QTest::newRow("plain") << QStringLiteral("全部试题");
        QTest::newRow("single quote") << QStringLiteral("第1章'货币'");
        QTest::newRow("statement-like") << QStringLiteral("x'); delete from score; --");
        QTest::newRow("bracketed total") << QStringLiteral("全部试题（1200）");
    }
    void storesTheRowAsItIs()
    {
        QFETCH(QString, chapterLabel);
        fill(chapterLabel);
        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 3));
        QString error = QStringLiteral("unchanged");
        QVERIFY(AppendScoreRow(m_ctx, m_mode, &error, when));
        QCOMPARE(m_ctx.score.AnsweredCount, 0);
        QVERIFY(!m_ctx.ScoreStore);
        Connection c;
        c.open(m_ctx.scoreFile(), password);
        Recordset rs(c, QStringLiteral("score"), CursorKind::Static);
        QCOMPARE(rs.recordCount(), 1);
        const QStringList columns{QStringLiteral("练习方式"), QStringLiteral("交卷时间"), QStringLiteral("考试科目"),
                                  QStringLiteral("章节号"),   QStringLiteral("成绩"),     QStringLiteral("订正"),
                                  QStringLiteral("题量"),     QStringLiteral("已答"),     QStringLiteral("用时")};
        QCOMPARE(rs.fieldCount(), columns.size());
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(rs.fieldName(i), columns[i]);
        QCOMPARE(rs.field(0).toString(), QStringLiteral("全真模式"));
        QCOMPARE(rs.field(1).toString(), scoreTimeText(when));
        QCOMPARE(rs.field(2).toString(), QStringLiteral("财务与会计历年真题"));
        QCOMPARE(rs.field(3).toString(), chapterLabel);
        QCOMPARE(rs.field(4).toDouble(), 85.5);
        QCOMPARE(rs.field(5).toDouble(), 100.0);
        QCOMPARE(rs.field(6).toInt(), 82);
        QCOMPARE(rs.field(7).toInt(), 80);
        QCOMPARE(rs.field(8).toString(), QStringLiteral("1:05:09"));
    }

    void aPracticeRowHoldsZeroCorrected()
    {
        fill(QStringLiteral("全部试题"));
        m_mode = QStringLiteral("练习模式");
        m_ctx.score.FirstScore = 66.666664f;
        m_ctx.score.CorrectedScore = 0;
        QVERIFY(AppendScoreRow(m_ctx, m_mode));
        QCOMPARE(scoreValue(QStringLiteral("select 练习方式 from score")).toString(), QStringLiteral("练习模式"));
        QCOMPARE(scoreValue(QStringLiteral("select 订正 from score")).toDouble(), 0.0);
        QCOMPARE(float(scoreValue(QStringLiteral("select 成绩 from score")).toDouble()), 66.666664f);
    }

    void aFailureIsReportedNotThrown_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("missing score.dat") << "missing";
        QTest::newRow("no score table") << "notable";
        QTest::newRow("wrong password") << "password";
    }
    void aFailureIsReportedNotThrown()
    {
        QFETCH(QString, broken);
        fill(QStringLiteral("全部试题"));
        if (broken == u"missing") {
            QFile::remove(m_ctx.scoreFile());
        } else if (broken == u"notable") {
            Connection c;
            c.open(m_ctx.scoreFile(), password);
            c.executeRaw(QStringLiteral("drop table score"));
        } else {
            m_ctx.keys.databaseKey = QByteArrayLiteral("BBBBBBBBBBBBBBBB");
        }
        QString error;
        bool stored = true;
        try {
            stored = AppendScoreRow(m_ctx, m_mode, &error);
        } catch (...) {
            QFAIL("AppendScoreRow threw");
        }
        QVERIFY(!stored);
        QVERIFY(hasChinese(error));
        QCOMPARE(m_ctx.score.AnsweredCount, 0);
        QVERIFY(!m_ctx.ScoreStore);
        if (broken == u"missing")
            QVERIFY(!QFileInfo::exists(m_ctx.scoreFile()));
        QVERIFY(!AppendScoreRow(m_ctx, m_mode)); // no place for the message: still no throw
    }

    void newestComesFirst_data()
    {
        QTest::addColumn<QDateTime>("older");
        QTest::addColumn<QDateTime>("newer");
        QTest::newRow("days of one month")
            << QDateTime(QDate(2026, 12, 9), QTime(18, 0)) << QDateTime(QDate(2026, 12, 12), QTime(8, 0));
        QTest::newRow("one digit and two digit days")
            << QDateTime(QDate(2026, 1, 9), QTime(12, 0)) << QDateTime(QDate(2026, 1, 10), QTime(1, 0));
        QTest::newRow("months") << QDateTime(QDate(2026, 2, 28), QTime(23, 0))
                                << QDateTime(QDate(2026, 10, 1), QTime(0, 0));
        QTest::newRow("across the year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))
                                         << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0));
        QTest::newRow("hours") << QDateTime(QDate(2026, 5, 5), QTime(9, 59, 59))
                               << QDateTime(QDate(2026, 5, 5), QTime(10, 0, 0));
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 5, 5), QTime(11, 0))
                                   << QDateTime(QDate(2026, 5, 5), QTime(13, 0));
        QTest::newRow("seconds") << QDateTime(QDate(2026, 5, 5), QTime(10, 0, 1))
                                 << QDateTime(QDate(2026, 5, 5), QTime(10, 0, 2));
    }
    void newestComesFirst()
    {
        QFETCH(QDateTime, older);
        QFETCH(QDateTime, newer);
        // Stored in both orders: the order by 交卷时间 alone puts the newer one first.
        for (const bool newerFirst : {false, true}) {
            QFile::remove(m_ctx.scoreFile());
            makeScoreFile(m_ctx.scoreFile(), {Settings{}});
            fill(QStringLiteral("全部试题"));
            const QDateTime first = newerFirst ? newer : older;
            const QDateTime second = newerFirst ? older : newer;
            QVERIFY(AppendScoreRow(m_ctx, m_mode, nullptr, first));
            QVERIFY(AppendScoreRow(m_ctx, m_mode, nullptr, second));
            Connection c;
            c.open(m_ctx.scoreFile(), password);
            Recordset rs(c, QStringLiteral("select * from score order by 交卷时间 desc"), CursorKind::Static);
            QCOMPARE(rs.recordCount(), 2);
            QCOMPARE(rs.field(QStringLiteral("交卷时间")).toString(), scoreTimeText(newer));
            rs.moveNext();
            QCOMPARE(rs.field(QStringLiteral("交卷时间")).toString(), scoreTimeText(older));
        }
    }
};

class TestKeyFile : public QObject {
    Q_OBJECT

  private slots:
    void savedKeysLoadBack_data()
    {
        QTest::addColumn<StoreKeys::Kind>("kind");
        QTest::newRow("raw key") << StoreKeys::Kind::Raw;
        QTest::newRow("password") << StoreKeys::Kind::Password;
    }
    void savedKeysLoadBack()
    {
        QFETCH(StoreKeys::Kind, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath(keyFileName());
        const StoreKeys made = generateStoreKeys(kind);
        QCOMPARE(int(made.kind), int(kind));
        static const QRegularExpression rawKey(QStringLiteral("^x'[0-9a-f]{64}'$"));
        if (kind == StoreKeys::Kind::Raw)
            QVERIFY(rawKey.match(QString::fromLatin1(made.databaseKey)).hasMatch());
        else
            QCOMPARE(made.databaseKey.size(), 16);
        QVERIFY(isValidCipherAlphabet(made.bankAlphabet));
        QVERIFY(isValidCipherAlphabet(made.settingsAlphabet));
        QVERIFY(made.bankAlphabet != made.settingsAlphabet);
        QVERIFY(generateStoreKeys(kind).databaseKey != made.databaseKey);
        saveStoreKeys(file, made);
        const StoreKeys loaded = loadStoreKeys(file);
        QCOMPARE(int(loaded.kind), int(kind));
        QCOMPARE(loaded.databaseKey, made.databaseKey);
        QCOMPARE(loaded.bankAlphabet, made.bankAlphabet);
        QCOMPARE(loaded.settingsAlphabet, made.settingsAlphabet);
        QCOMPARE(fileMode(file), 0600);
        // The file says which kind it holds; a password file is written as earlier builds wrote it.
        const QJsonObject o = QJsonDocument::fromJson(fileBytes(file)).object();
        QCOMPARE(o.contains(QStringLiteral("kind")), kind == StoreKeys::Kind::Raw);
        QCOMPARE(o.contains(QStringLiteral("password")), kind == StoreKeys::Kind::Password);
        // The key is usable as it is.
        const QString data = dir.filePath(QStringLiteral("x.dat"));
        {
            Connection c;
            c.open(data, loaded.databaseKey, Connection::OpenMode::Create);
            c.executeRaw(QStringLiteral("create table t (x integer)"));
        }
        Connection c;
        c.open(data, loaded.databaseKey);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
    }

    // A key file as earlier builds wrote it holds a password.
    void keyFileOfAnEarlierBuild()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(keyFileName());
        QJsonArray pieces;
        for (int i = 0; i < 4; ++i)
            pieces.append(bankAlphabet.mid(i * 16, i == 3 ? -1 : 16));
        QJsonObject o;
        o.insert(QStringLiteral("password"), QString::fromLatin1(password));
        o.insert(QStringLiteral("bankAlphabetPieces"), pieces);
        o.insert(QStringLiteral("settingsAlphabet"), settingsAlphabet);
        QVERIFY(writeBytes(file, QJsonDocument(o).toJson()));
        const StoreKeys loaded = loadStoreKeys(file);
        QCOMPARE(int(loaded.kind), int(StoreKeys::Kind::Password));
        QCOMPARE(loaded.databaseKey, password);
        QCOMPARE(loaded.bankAlphabet, bankAlphabet);
        QCOMPARE(loaded.settingsAlphabet, settingsAlphabet);
    }

    // A key file copied with its permissions lost (an archive, a shared folder) is read and made the
    // owner's alone again.
    void keyFileReadableByOthersIsTightened()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(keyFileName());
        saveStoreKeys(file, keys());
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        QCOMPARE(fileMode(file), 0644);
        QCOMPARE(loadStoreKeys(file).databaseKey, password);
        QCOMPARE(fileMode(file), 0600);
    }

    void existingFileIsKeptUnlessOverwriteIsAsked()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(keyFileName());
        saveStoreKeys(file, keys());
        const QByteArray before = fileBytes(file);
        QVERIFY_THROWS_EXCEPTION(StoreError, saveStoreKeys(file, generateStoreKeys()));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(loadStoreKeys(file).databaseKey, password);

        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                        QFileDevice::ReadGroup);
        const StoreKeys other = generateStoreKeys();
        saveStoreKeys(file, other, true);
        QCOMPARE(loadStoreKeys(file).databaseKey, other.databaseKey);
        QCOMPARE(fileMode(file), 0600);
        QCOMPARE(dirEntries(dir.path()), QStringList{keyFileName()});
    }

    // Keys that cannot key a file are never written.
    void incompleteKeysAreNotSaved()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(keyFileName());
        StoreKeys k = generateStoreKeys();
        k.databaseKey.chop(3);
        k.databaseKey += '\'';
        QVERIFY_THROWS_EXCEPTION(StoreError, saveStoreKeys(file, k));
        QVERIFY(!QFileInfo::exists(file));
    }

    void damagedFileIsAnError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good"));
        saveStoreKeys(good, keys());
        const QByteArray whole = fileBytes(good);
        const QString notAKeyFile = QStringLiteral("内容不是密钥文件的格式");
        QTest::newRow("empty") << QByteArray() << notAKeyFile;
        QTest::newRow("not JSON") << QByteArray("password=Kq7wTz2mPa9xRb4n\n") << notAKeyFile;
        QTest::newRow("binary") << QByteArray("\x00\xFF\x13\x37", 4) << notAKeyFile;
        QTest::newRow("cut short") << whole.left(whole.size() / 2) << notAKeyFile;
        QTest::newRow("array") << QByteArray("[1,2]") << notAKeyFile;
        QTest::newRow("empty object") << QByteArray("{}") << QStringLiteral("应为 16 个字符，实为 0 个");
        QByteArray shortPassword = whole;
        shortPassword.replace(password, password.left(15));
        QTest::newRow("15-character password") << shortPassword << QStringLiteral("应为 16 个字符，实为 15 个");
        QByteArray badAlphabet = whole;
        badAlphabet.replace(settingsAlphabet.toLatin1(), settingsAlphabet.left(61).toLatin1() + "M");
        QTest::newRow("repeated alphabet character") << badAlphabet << QStringLiteral("文字密码表不完整");
        QByteArray shortPiece = whole;
        shortPiece.replace(bankAlphabet.mid(16, 16).toLatin1(), bankAlphabet.mid(16, 15).toLatin1());
        QTest::newRow("short bank alphabet piece") << shortPiece << QStringLiteral("文字密码表不完整");

        StoreKeys raw = keys();
        raw.kind = StoreKeys::Kind::Raw;
        raw.databaseKey = rawDatabaseKey(QByteArray(32, '\x5a'));
        saveStoreKeys(good, raw, true);
        const QByteArray rawWhole = fileBytes(good);
        const QByteArray hex = QByteArray(32, '\x5a').toHex();
        QVERIFY(rawWhole.contains(hex));
        const auto withKey = [&](const QByteArray& key) { return QByteArray(rawWhole).replace(hex, key); };
        QTest::newRow("raw key of 31 bytes")
            << withKey(hex.left(62)) << QStringLiteral("密钥长度不对：应为 64 位十六进制数字（32 字节），实为 62 位");
        QTest::newRow("raw key of 33 bytes")
            << withKey(hex + "5a") << QStringLiteral("密钥长度不对：应为 64 位十六进制数字（32 字节），实为 66 位");
        QTest::newRow("raw key missing") << QByteArray(rawWhole).replace("\"key\"", "\"kez\"")
                                         << QStringLiteral(
                                                "密钥长度不对：应为 64 位十六进制数字（32 字节），实为 0 位");
        QTest::newRow("raw key not hex") << withKey(hex.left(63) + "g") << QStringLiteral("十六进制数字以外的字符");
        QTest::newRow("unknown kind") << QByteArray(rawWhole).replace("\"raw\"", "\"rot13\"")
                                      << QStringLiteral("不认识的密钥类型");
    }
    void damagedFileIsAnError()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString file = dir.filePath(keyFileName());
        writeBytes(file, content);
        try {
            loadStoreKeys(file);
            QFAIL("a damaged key file was read");
        } catch (const StoreError& e) {
            const QString shown = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
            QVERIFY2(e.message().startsWith(QStringLiteral("密钥文件已损坏：") + shown), qPrintable(e.message()));
            QVERIFY2(e.message().contains(cause), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QString::fromLatin1(password)));
            QVERIFY(!e.message().contains(QStringLiteral("5a5a5a")));
        }
    }

    void missingFileIsAnError()
    {
        QTemporaryDir dir;
        StoreContext ctx;
        ctx.dataDir = dir.path();
        QVERIFY_THROWS_EXCEPTION(StoreError, loadKeys(ctx));
    }
};

class TestAppContext : public QObject {
    Q_OBJECT

  private slots:
    // An upgrade to a raw key stopped between its steps leaves drill.key.new beside drill.key, one
    // file with each key: both open. Without it, a file of the other key is told as a wrong key.
    void anUpgradeStoppedBetweenItsStepsStillOpens()
    {
        QTemporaryDir dir;
        StoreContext ctx;
        pointAt(ctx, dir.path());
        saveStoreKeys(ctx.keyFile(), keys());
        StoreKeys raw = keys();
        raw.kind = StoreKeys::Kind::Raw;
        raw.databaseKey = rawDatabaseKey(QByteArray(32, '\x21'));
        makeBankFile(ctx.bankFile(), QStringLiteral("cwkjzt13"), {Question{1}}, raw.databaseKey);
        makeScoreFile(ctx.scoreFile(), {Settings{}});
        const QString staged = QDir(dir.path()).filePath(upgradedKeyFileName());

        loadKeys(ctx);
        QVERIFY(ctx.keys.upgradedDatabaseKey.isEmpty());
        try {
            OpenQuestionBankStore(ctx);
            QFAIL("opened a file of another key");
        } catch (const StoreError& e) {
            QCOMPARE(int(e.fault()), int(StoreFault::NotADataFile));
            QVERIFY(e.message().startsWith(QStringLiteral("数据库密码与密钥文件不符")));
        }
        OpenScoreStore(ctx);

        saveStoreKeys(staged, raw);
        loadKeys(ctx);
        QCOMPARE(ctx.keys.databaseKey, password);
        QCOMPARE(ctx.keys.upgradedDatabaseKey, raw.databaseKey);
        OpenQuestionBankStore(ctx);
        OpenScoreStore(ctx);
        QCOMPARE(ctx.QuestionBankStore->scalar(QStringLiteral("select count(*) from cwkjzt13")).toInt(), 1);
        QCOMPARE(ctx.ScoreStore->scalar(QStringLiteral("select count(*) from regid")).toInt(), 1);
        CloseQuestionBankStore(ctx);
        CloseScoreStore(ctx);

        // One of another folder (other alphabets) is not taken.
        raw.settingsAlphabet = keys().bankAlphabet;
        saveStoreKeys(staged, raw, true);
        loadKeys(ctx);
        QVERIFY(ctx.keys.upgradedDatabaseKey.isEmpty());
    }

    void openReplacesAndFailureLeavesNoHandle()
    {
        QTemporaryDir dir;
        StoreContext ctx;
        pointAt(ctx, dir.path());
        QVERIFY_THROWS_EXCEPTION(StoreError, OpenQuestionBankStore(ctx));
        QVERIFY(!ctx.QuestionBankStore);
        makeBankFile(ctx.bankFile(), QStringLiteral("cwkjzt13"), {Question{1}});
        OpenQuestionBankStore(ctx);
        Connection* first = ctx.QuestionBankStore.get();
        QVERIFY(first && first->isOpen());
        OpenQuestionBankStore(ctx);
        QVERIFY(ctx.QuestionBankStore && ctx.QuestionBankStore->isOpen());
        CloseQuestionBankStore(ctx);
        QVERIFY(!ctx.QuestionBankStore);
    }

    // The session cursor left over from a closed store fails cleanly.
    void aSessionCursorPastItsStoreFailsCleanly()
    {
        QTemporaryDir dir;
        SessionContext ctx;
        pointAt(ctx, dir.path());
        makeBankFile(ctx.bankFile(), QStringLiteral("cwkjzt13"), {Question{1}, Question{2}});
        OpenQuestionBankStore(ctx);
        ctx.SessionPaper = std::make_unique<Recordset>(*ctx.QuestionBankStore, QStringLiteral("select * from cwkjzt13"),
                                                       CursorKind::Keyset);
        OpenQuestionBankStore(ctx); // smart selection loads again
        QVERIFY_THROWS_EXCEPTION(StoreError, ctx.SessionPaper->field(QStringLiteral("id")));
        CloseQuestionBankStore(ctx);
        QVERIFY_THROWS_EXCEPTION(StoreError, ctx.SessionPaper->moveNext(); ctx.SessionPaper->field(0));
    }

    // When the program ends with a session open, its pending values still reach the file.
    void endingTheContextWritesThePendingRecord()
    {
        QTemporaryDir dir;
        auto ctx = std::make_unique<SessionContext>();
        pointAt(*ctx, dir.path());
        makeBankFile(ctx->bankFile(), QStringLiteral("cwkjzt13"), {Question{1}});
        OpenQuestionBankStore(*ctx);
        ctx->SessionPaper = std::make_unique<Recordset>(*ctx->QuestionBankStore,
                                                        QStringLiteral("select * from cwkjzt13"), CursorKind::Keyset);
        ctx->SessionPaper->setField(QStringLiteral("bz"), true);
        const QString file = ctx->bankFile();
        ctx.reset();
        Connection c;
        c.open(file, password);
        QCOMPARE(c.scalar(QStringLiteral("select  Count(*) from cwkjzt13 where bz=true ")).toInt(), 1);
    }
};

STORE_TEST(TestSettingsRecord)
STORE_TEST(TestScoreRecord)
STORE_TEST(TestKeyFile)
STORE_TEST(TestAppContext)

#include "TestRecords.moc"
