// The program on the desktop: the window icon compiled into the program, the menu entry and icons
// that ./run.sh installs, and the first start of the program in the package's layout. The install runs
// the real install rules and scripts/desktop-entry.cmake into temporary folders, and the program runs,
// with a temporary HOME: nothing is written into the real ~/.local.
#include "app/ProgramIcon.h"
#include "app/Windows.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <algorithm>

namespace {

const QString entryName = QStringLiteral("caikuai-drill.desktop");
const QString demoMenuName = QStringLiteral("税务师考试模拟练习系统 财务与会计");

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// The keys of the [Desktop Entry] group, values as written (escapes not undone).
QMap<QString, QString> entryKeys(const QString& text)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Undoes the escapes of a string value: \s \n \t \r \\.
QString unescapeValue(const QString& v)
{
    QString out;
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] != QLatin1Char('\\') || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar c = v[++i];
        out += c == QLatin1Char('s')   ? QStringLiteral(" ")
               : c == QLatin1Char('n') ? QStringLiteral("\n")
               : c == QLatin1Char('t') ? QStringLiteral("\t")
               : c == QLatin1Char('r') ? QStringLiteral("\r")
                                       : QString(c);
    }
    return out;
}

// The arguments a launcher reads from an Exec value: string escapes first, then the quoting rules
// (inside double quotes only ", `, $ and \ stand behind a backslash, and they must), then %% as a
// literal percent. A value that breaks the rules gives {"<invalid>"}.
QStringList execArguments(const QString& value)
{
    const QStringList invalid{QStringLiteral("<invalid>")};
    const QString mustEscape = QStringLiteral("\"`$\\");
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    const QString v = unescapeValue(value);
    QStringList args;
    QString arg;
    bool inArg = false, quoted = false;
    for (int i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (quoted) {
            if (c == QLatin1Char('\\')) {
                if (i + 1 == v.size() || !mustEscape.contains(v[i + 1]))
                    return invalid;
                arg += v[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (mustEscape.contains(c)) {
                return invalid;
            } else {
                arg += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = inArg = true;
        } else if (c == QLatin1Char(' ')) {
            if (inArg)
                args << arg;
            arg.clear();
            inArg = false;
        } else if (reserved.contains(c)) {
            return invalid;
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (quoted)
        return invalid;
    if (inArg)
        args << arg;
    for (QString& a : args) {
        if (QString(a).remove(QStringLiteral("%%")).contains(QLatin1Char('%')))
            return invalid; // a field code: this entry has none
        a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return args;
}

// Every file below a folder, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct RunResult {
    int exitCode = -1;
    QString output;
};

RunResult run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish: ") + program};
    const QString out = QString::fromLocal8Bit(p.readAll());
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out};
}

// A temporary world: an install folder made by the real install rules, and a HOME of its own.
struct Rig {
    QTemporaryDir root;
    QString home;
    QString dataHome; // where the entry and icons are expected
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // xdgDataHome: "" leaves XDG_DATA_HOME unset; a relative value must be ignored.
    explicit Rig(const QString& xdgDataHome = QString())
    {
        home = root.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        dataHome = home + QStringLiteral("/.local/share");
        if (!xdgDataHome.isEmpty()) {
            env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
            if (QDir::isAbsolutePath(xdgDataHome))
                dataHome = xdgDataHome;
        }
    }

    // Installs the built program as ./run.sh does, into a folder of the given name. cmake --install
    // takes no prefix with a backslash, so the folder gets its name after the install.
    QString install(const QString& folderName)
    {
        const QString staging = root.filePath(QStringLiteral("staging"));
        const QString prefix = root.filePath(folderName);
        const RunResult r =
            run(QStringLiteral(DRILL_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(DRILL_BINARY_DIR), QStringLiteral("--prefix"), staging});
        if (r.exitCode != 0) {
            qWarning().noquote() << r.output;
            return QString();
        }
        return QDir().rename(staging, prefix) ? prefix : QString();
    }

    // Runs the script ./run.sh runs after installing.
    RunResult addToDesktop(const QString& prefix, const QString& settings = QString())
    {
        QStringList args{QStringLiteral("-DPROGRAM=") + prefix + QStringLiteral("/caikuai-drill"),
                         QStringLiteral("-DICONS=") + prefix + QStringLiteral("/icons")};
        if (!settings.isNull())
            args << QStringLiteral("-DSETTINGS=") + settings;
        args << QStringLiteral("-P") << QStringLiteral(DRILL_SOURCE_DIR "/scripts/desktop-entry.cmake");
        return run(QStringLiteral(DRILL_CMAKE), args, env);
    }

    QString entryPath() const { return dataHome + QStringLiteral("/applications/") + entryName; }
    QString iconPath(const QString& sizeDir, const QString& ext = QStringLiteral("png")) const
    {
        return dataHome + QStringLiteral("/icons/hicolor/%1/apps/caikuai-drill.%2").arg(sizeDir, ext);
    }

    // A settings source with one row whose product line is `product` (or no such key for a null one).
    QString settingsWith(const QString& product)
    {
        const QString path = root.filePath(QStringLiteral("settings.json"));
        const QString row = product.isNull() ? QStringLiteral("{\"MyTel\": \"x\"}")
                                             : QStringLiteral("{\"SoftName\": \"%1\", \"MyTel\": \"x\"}").arg(product);
        writeText(path, QStringLiteral("[\n  ") + row + QStringLiteral("\n]\n"));
        return path;
    }
};

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
  private slots:
    void windowsShowTheProgramIcon();
    void installsEntryAndIcons_data();
    void installsEntryAndIcons();
    void desktopFileValidateAcceptsTheEntry_data();
    void desktopFileValidateAcceptsTheEntry();
    void menuNameFromTheProductLine_data();
    void menuNameFromTheProductLine();
    void secondRunUpdatesInPlace();
    void missingProgramWritesNothing();
    void iconCacheRefreshedOnlyWhenThere();
    void versionWithoutADisplay();
    void packagedFirstStartMakesTheLearnersData_data();
    void packagedFirstStartMakesTheLearnersData();
};

void TestDesktop::windowsShowTheProgramIcon()
{
    QVERIFY(QApplication::windowIcon().isNull());
    installProgramIcon();
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("caikuai-drill"));
    for (int size : {48, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        // The picture is the drawn icon: opaque in the middle, transparent in the rounded corner.
        const QImage image = icon.pixmap(size, size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    // The program's windows carry it, the splash and the main board through to the catalogue.
    installFontSubstitutes();
    TestData data;
    data.build(TestData::bank({QStringLiteral("模拟卷一")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    ScriptedDesktop desk;
    TestHub hub(data.ctx(), desk);
    registerAllWindows(hub);
    for (const QString& name : {QStringLiteral("Welcome"), QStringLiteral("Mainbd"), QStringLiteral("Seltkfg")}) {
        QWidget* w = hub.show(name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(!w->windowIcon().isNull(), qPrintable(name));
        QCOMPARE(w->windowIcon().cacheKey(), icon.cacheKey());
    }
    QVERIFY(desk.messages.isEmpty());
}

void TestDesktop::installsEntryAndIcons_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("xdgDataHome"); // "" unset, "@" a temporary absolute folder
    QTest::newRow("default folder, HOME") << "caikuai-drill"
                                          << "";
    QTest::newRow("XDG_DATA_HOME") << "caikuai-drill"
                                   << "@";
    QTest::newRow("relative XDG_DATA_HOME is ignored") << "caikuai-drill"
                                                       << "relative/share";
    QTest::newRow("blanks, quotes, dollar, percent") << "my drill \"v2\" $HOME 100%"
                                                     << "";
    QTest::newRow("backslash and backquote") << "back\\slash `tick`"
                                             << "";
    QTest::newRow("Chinese folder") << "财会练习"
                                    << "";
}

void TestDesktop::installsEntryAndIcons()
{
    QFETCH(QString, folder);
    QFETCH(QString, xdgDataHome);
    QTemporaryDir xdg;
    Rig rig(xdgDataHome == QStringLiteral("@") ? xdg.path() : xdgDataHome);
    const QString prefix = rig.install(folder);
    QVERIFY(!prefix.isEmpty());
    const RunResult r = rig.addToDesktop(prefix);
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));

    const QString text = readText(rig.entryPath());
    QVERIFY2(!text.isEmpty(), qPrintable(rig.entryPath()));
    const QMap<QString, QString> keys = entryKeys(text);
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(unescapeValue(keys.value(QStringLiteral("Name"))), demoMenuName);
    const QString generic = keys.value(QStringLiteral("GenericName"));
    QVERIFY(!generic.isEmpty());
    QVERIFY2(std::all_of(generic.begin(), generic.end(), [](QChar c) { return c.unicode() < 128; }),
             "the generic name is English");
    QVERIFY(!keys.value(QStringLiteral("Comment")).isEmpty());
    QVERIFY(keys.value(QStringLiteral("Categories")).split(QLatin1Char(';')).contains(QStringLiteral("Education")));
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("caikuai-drill"));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));

    // The launcher starts the installed program by its absolute path, whatever the folder is called.
    const QString program = prefix + QStringLiteral("/caikuai-drill");
    QCOMPARE(execArguments(keys.value(QStringLiteral("Exec"))), QStringList{program});
    QCOMPARE(unescapeValue(keys.value(QStringLiteral("TryExec"))), program);
    QVERIFY(QFileInfo(program).isExecutable());

    // Icons in the user's theme: the rendered sizes and the drawing itself.
    for (int size : {48, 128, 256}) {
        const QString path = rig.iconPath(QStringLiteral("%1x%1").arg(size));
        QImage image(path, "PNG");
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
    }
    const QByteArray svg = readBytes(rig.iconPath(QStringLiteral("scalable"), QStringLiteral("svg")));
    QCOMPARE(svg, readBytes(QStringLiteral(DRILL_SOURCE_DIR "/src/app/desktop/caikuai-drill.svg")));

    // Nothing else beside them, no temporary file left over (a menu cache may be made).
    QStringList files = filesBelow(rig.dataHome);
    files.removeAll(QStringLiteral("applications/mimeinfo.cache"));
    QCOMPARE(files, QStringList({QStringLiteral("applications/caikuai-drill.desktop"),
                                 QStringLiteral("icons/hicolor/128x128/apps/caikuai-drill.png"),
                                 QStringLiteral("icons/hicolor/256x256/apps/caikuai-drill.png"),
                                 QStringLiteral("icons/hicolor/48x48/apps/caikuai-drill.png"),
                                 QStringLiteral("icons/hicolor/scalable/apps/caikuai-drill.svg")}));
    if (xdgDataHome == QStringLiteral("@"))
        QVERIFY(!QFileInfo::exists(rig.home + QStringLiteral("/.local")));
}

void TestDesktop::desktopFileValidateAcceptsTheEntry_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("default folder") << "caikuai-drill";
    QTest::newRow("blanks, quotes, dollar, percent") << "my drill \"v2\" $HOME 100%";
    QTest::newRow("backslash and backquote") << "back\\slash `tick`";
}

void TestDesktop::desktopFileValidateAcceptsTheEntry()
{
    QFETCH(QString, folder);
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");
    Rig rig;
    const QString prefix = rig.install(folder);
    QVERIFY(!prefix.isEmpty());
    const RunResult r = rig.addToDesktop(prefix);
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    const RunResult v = run(validator, {rig.entryPath()});
    QVERIFY2(v.exitCode == 0, qPrintable(v.output));
    QVERIFY2(!v.output.contains(QStringLiteral("warning")), qPrintable(v.output));
}

void TestDesktop::menuNameFromTheProductLine_data()
{
    QTest::addColumn<QString>("product"); // null: no SoftName in the row
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("menuName");
    QTest::newRow("another product line")
        << QStringLiteral("注税财会题库") << true << QStringLiteral("注税财会题库 财务与会计");
    QTest::newRow("empty product line") << QStringLiteral("") << true << QStringLiteral("财务与会计");
    QTest::newRow("blank product line") << QStringLiteral("   ") << true << QStringLiteral("财务与会计");
    QTest::newRow("backslash in it") << QStringLiteral("财会\\\\题库") << true
                                     << QStringLiteral("财会\\题库 财务与会计");
    QTest::newRow("no product line") << QString() << false << QString();
}

void TestDesktop::menuNameFromTheProductLine()
{
    QFETCH(QString, product);
    QFETCH(bool, accepted);
    QFETCH(QString, menuName);
    Rig rig;
    const QString prefix = rig.install(QStringLiteral("caikuai-drill"));
    QVERIFY(!prefix.isEmpty());
    const RunResult r = rig.addToDesktop(prefix, rig.settingsWith(product));
    if (!accepted) {
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.output.contains(QStringLiteral("SoftName")), qPrintable(r.output));
        QVERIFY(!QFileInfo::exists(rig.entryPath()));
        return;
    }
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    QCOMPARE(unescapeValue(entryKeys(readText(rig.entryPath())).value(QStringLiteral("Name"))), menuName);
}

void TestDesktop::secondRunUpdatesInPlace()
{
    Rig rig;
    const QString first = rig.install(QStringLiteral("first"));
    QVERIFY(!first.isEmpty());
    QVERIFY(rig.addToDesktop(first).exitCode == 0);
    const QStringList filesAfterFirst = filesBelow(rig.dataHome);
    const QByteArray icon48 = readBytes(rig.iconPath(QStringLiteral("48x48")));
    QVERIFY(!icon48.isEmpty());

    // A damaged icon and an old entry are replaced; a moved program and a new product line show.
    QVERIFY(writeText(rig.iconPath(QStringLiteral("48x48")), QStringLiteral("not a picture")));
    QVERIFY(writeText(rig.entryPath(), QStringLiteral("[Desktop Entry]\nName=old\n")));
    const QString second = rig.install(QStringLiteral("second"));
    QVERIFY(!second.isEmpty());
    const RunResult r = rig.addToDesktop(second, rig.settingsWith(QStringLiteral("新版")));
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));

    QCOMPARE(filesBelow(rig.dataHome), filesAfterFirst);
    const QMap<QString, QString> keys = entryKeys(readText(rig.entryPath()));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("新版 财务与会计"));
    QCOMPARE(execArguments(keys.value(QStringLiteral("Exec"))), QStringList{second + QStringLiteral("/caikuai-drill")});
    QCOMPARE(readBytes(rig.iconPath(QStringLiteral("48x48"))), icon48);
    QCOMPARE(readText(rig.entryPath()).count(QStringLiteral("[Desktop Entry]")), 1);
}

void TestDesktop::missingProgramWritesNothing()
{
    Rig rig;
    const RunResult r = rig.addToDesktop(rig.root.filePath(QStringLiteral("never-installed")));
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.output.simplified().contains(QStringLiteral("does not exist")), qPrintable(r.output));
    QVERIFY(!QFileInfo::exists(rig.dataHome));
}

void TestDesktop::iconCacheRefreshedOnlyWhenThere()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache"));
    if (tool.isEmpty())
        QSKIP("gtk-update-icon-cache is not installed");
    Rig rig;
    const QString prefix = rig.install(QStringLiteral("caikuai-drill"));
    QVERIFY(!prefix.isEmpty());
    const QString hicolor = rig.dataHome + QStringLiteral("/icons/hicolor");
    const QString cache = hicolor + QStringLiteral("/icon-theme.cache");

    // No cache there: none is made (a cache nobody keeps up to date would hide other programs' icons).
    QVERIFY(rig.addToDesktop(prefix).exitCode == 0);
    QVERIFY(!QFileInfo::exists(cache));

    // A cache made before the icon was there (with another program's icon) is brought up to date.
    QDir(hicolor).removeRecursively();
    QVERIFY(QDir().mkpath(hicolor + QStringLiteral("/48x48/apps")));
    QVERIFY(QFile::copy(prefix + QStringLiteral("/icons/caikuai-drill-48.png"),
                        hicolor + QStringLiteral("/48x48/apps/other-program.png")));
    QCOMPARE(run(tool, {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("-t"), hicolor}).exitCode, 0);
    QVERIFY(readBytes(cache).contains("other-program"));
    QVERIFY(!readBytes(cache).contains("caikuai-drill"));
    QVERIFY(rig.addToDesktop(prefix).exitCode == 0);
    QVERIFY(readBytes(cache).contains("caikuai-drill"));
    QVERIFY(readBytes(cache).contains("other-program"));
}

// `caikuai-drill --version` answers where no window can be opened (the package's checks, a terminal).
void TestDesktop::versionWithoutADisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const RunResult r = run(QStringLiteral(DRILL_PROGRAM), {QStringLiteral("--version")}, env);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.output, QStringLiteral("caikuai-drill " DRILL_VERSION "\n"));
}

void TestDesktop::packagedFirstStartMakesTheLearnersData_data()
{
    QTest::addColumn<QString>("xdgDataHome"); // "" unset, "@" a temporary absolute folder
    QTest::newRow("HOME") << "";
    QTest::newRow("XDG_DATA_HOME") << "@";
}

// The program in the package's layout (usr/bin and usr/share/caikuai-drill/demo) with no data anywhere:
// the first start makes the demo data in the learner's folder and goes on to the main board; the
// second start uses them as they are.
void TestDesktop::packagedFirstStartMakesTheLearnersData()
{
    QFETCH(QString, xdgDataHome);
    QTemporaryDir xdg;
    Rig rig(xdgDataHome == QStringLiteral("@") ? xdg.path() : xdgDataHome);
    const QString usr = rig.root.filePath(QStringLiteral("usr"));
    const QString program = usr + QStringLiteral("/bin/caikuai-drill");
    QVERIFY(QDir().mkpath(usr + QStringLiteral("/bin")));
    QVERIFY(QFile::copy(QStringLiteral(DRILL_PROGRAM), program));
    const QString demo = usr + QStringLiteral("/share/caikuai-drill/demo");
    const QString demoSources = QStringLiteral(DRILL_SOURCE_DIR "/data/demo");
    for (const QString& rel : filesBelow(demoSources)) {
        QVERIFY(QDir().mkpath(QFileInfo(demo + QLatin1Char('/') + rel).path()));
        QVERIFY(QFile::copy(demoSources + QLatin1Char('/') + rel, demo + QLatin1Char('/') + rel));
    }
    QProcessEnvironment env = rig.env;
    env.remove(QStringLiteral("DRILL_DATA_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DRILL_SKIP_SPLASH"), QStringLiteral("1"));
    env.insert(QStringLiteral("DRILL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));

    const RunResult first = run(program, {}, env);
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    const QString data = rig.dataHome + QStringLiteral("/caikuai-drill/data");
    // The data files, and today's automatic copy of the two databases, made once the main board is up.
    const QString today = QStringLiteral("backup/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd_"));
    const auto withoutCopies = [&](QStringList files) {
        const QStringList copies = files.filter(QRegularExpression(QStringLiteral("^backup/")));
        if (copies.size() != 2 || !copies[0].startsWith(today) || !copies[0].endsWith(QLatin1String("/score.dat")) ||
            !copies[1].endsWith(QLatin1String("/test.dat")))
            files << QStringLiteral("unexpected copies: ") + copies.join(u',');
        for (const QString& c : copies)
            files.removeOne(c);
        return files;
    };
    const QStringList made{QStringLiteral("drill.key"), QStringLiteral("mc1.wav"), QStringLiteral("mc2.wav"),
                           QStringLiteral("score.dat"), QStringLiteral("test.dat")};
    QCOMPARE(withoutCopies(filesBelow(data)), made);
    QCOMPARE(QFileInfo(data + QStringLiteral("/drill.key")).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());
    // Nothing beside the program, nothing into the sources; XDG_DATA_HOME keeps ~/.local untouched.
    QCOMPARE(filesBelow(usr + QStringLiteral("/bin")), QStringList{QStringLiteral("caikuai-drill")});
    QCOMPARE(filesBelow(demo), filesBelow(demoSources));
    if (xdgDataHome == QStringLiteral("@"))
        QVERIFY(!QFileInfo::exists(rig.home + QStringLiteral("/.local/share")));

    const QByteArray key = readBytes(data + QStringLiteral("/drill.key"));
    const RunResult second = run(program, {}, env);
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    QCOMPARE(readBytes(data + QStringLiteral("/drill.key")), key);
    QCOMPARE(withoutCopies(filesBelow(data)), made); // no second copy the same day
}

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
