#include "StoreTests.h"
#include "store/DataFiles.h"
#include "store/DataLocation.h"
#include "store/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(DataFolderKind)

namespace {

bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Sets an environment variable for the life of the object, then puts back what was there.
class EnvValue {
  public:
    EnvValue(const char* name, const QString& value)
        : m_name(name), m_was(qgetenv(name)), m_set(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~EnvValue()
    {
        if (m_set)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

  private:
    const char* m_name;
    QByteArray m_was;
    bool m_set;
};

} // namespace

// Where the program keeps its data: DRILL_DATA_DIR, the folder beside the program, the learner's folder.
class TestDataLocation : public QObject {
    Q_OBJECT
  private slots:
    void choosesTheFolder_data();
    void choosesTheFolder();
    void learnersFolder_data();
    void learnersFolder();
};

void TestDataLocation::choosesTheFolder_data()
{
    QTest::addColumn<bool>("envSet");
    QTest::addColumn<QString>("beside");        // "" nothing, "folder", "file": what is at <program>/data
    QTest::addColumn<bool>("userFolder");       // the learner's folder is there
    QTest::addColumn<QStringList>("userFiles"); // and holds these files
    QTest::addColumn<DataFolderKind>("kind");
    QTest::addColumn<bool>("makeDemo");

    const QStringList allData{bankFileName(), scoreFileName(), keyFileName()};
    const QStringList none;
    QTest::newRow("DRILL_DATA_DIR wins over the folder beside the program")
        << true << "folder" << true << allData << DataFolderKind::Named << false;
    QTest::newRow("DRILL_DATA_DIR wins over an empty learner's folder")
        << true << "" << true << none << DataFolderKind::Named << false;
    QTest::newRow("beside the program, as ./run.sh installs it")
        << false << "folder" << false << none << DataFolderKind::BesideProgram << false;
    QTest::newRow("beside the program although the learner's folder has data")
        << false << "folder" << true << allData << DataFolderKind::BesideProgram << false;
    QTest::newRow("a file in place of the folder beside the program is still taken")
        << false << "file" << false << none << DataFolderKind::BesideProgram << false;
    QTest::newRow("first start: no learner's folder") << false << "" << false << none << DataFolderKind::User << true;
    QTest::newRow("first start: an empty learner's folder")
        << false << "" << true << none << DataFolderKind::User << true;
    QTest::newRow("first start: only the prompt tones")
        << false << "" << true << QStringList{rightToneFileName(), wrongToneFileName()} << DataFolderKind::User << true;
    QTest::newRow("the learner's data") << false << "" << true << allData << DataFolderKind::User << false;
    QTest::newRow("only a bank: nothing made over it")
        << false << "" << true << QStringList{bankFileName()} << DataFolderKind::User << false;
    QTest::newRow("only scores: nothing made over them")
        << false << "" << true << QStringList{scoreFileName()} << DataFolderKind::User << false;
    QTest::newRow("only a key file: nothing made over it")
        << false << "" << true << QStringList{keyFileName()} << DataFolderKind::User << false;
}

void TestDataLocation::choosesTheFolder()
{
    QFETCH(bool, envSet);
    QFETCH(QString, beside);
    QFETCH(bool, userFolder);
    QFETCH(QStringList, userFiles);
    QFETCH(DataFolderKind, kind);
    QFETCH(bool, makeDemo);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString programDir = root.filePath(QStringLiteral("bin"));
    const QString besidePath = programDir + QStringLiteral("/data");
    const QString userDir = root.filePath(QStringLiteral("home/.local/share/caikuai-drill/data"));
    const QString envDir = root.filePath(QStringLiteral("named"));
    QVERIFY(QDir().mkpath(programDir));
    if (beside == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(besidePath));
    else if (beside == QStringLiteral("file"))
        QVERIFY(touch(besidePath));
    if (userFolder)
        QVERIFY(QDir().mkpath(userDir));
    for (const QString& name : userFiles)
        QVERIFY(touch(QDir(userDir).filePath(name)));

    const DataFolderChoice choice = chooseDataFolder(programDir, envSet ? envDir : QString(), userDir);
    QCOMPARE(choice.kind, kind);
    const QString expected = kind == DataFolderKind::Named           ? envDir
                             : kind == DataFolderKind::BesideProgram ? besidePath
                                                                     : userDir;
    QCOMPARE(QDir::cleanPath(choice.folder), QDir::cleanPath(expected));
    QCOMPARE(choice.makeDemo, makeDemo);
    // Choosing makes nothing.
    QCOMPARE(QFileInfo::exists(envDir), false);
    QCOMPARE(QFileInfo::exists(userDir), userFolder);
}

void TestDataLocation::learnersFolder_data()
{
    QTest::addColumn<QString>("xdgDataHome"); // null: unset
    QTest::addColumn<QString>("expected");    // below the temporary folder, where HOME is "home"
    QTest::newRow("HOME") << QString() << "home/.local/share/caikuai-drill/data";
    QTest::newRow("XDG_DATA_HOME") << "xdg"
                                   << "xdg/caikuai-drill/data";
}

void TestDataLocation::learnersFolder()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const EnvValue home("HOME", root.filePath(QStringLiteral("home")));
    const EnvValue xdg("XDG_DATA_HOME", xdgDataHome.isNull() ? QString() : root.filePath(xdgDataHome));
    QCOMPARE(userDataFolder(), root.filePath(expected));
}

STORE_TEST(TestDataLocation)

#include "TestDataLocation.moc"
