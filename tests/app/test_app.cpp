// The splash window and the main board, driven through the real hub on a built data folder, and the
// first start of the packaged program, which makes the demo data.
#include "app/AutomaticBackup.h"
#include "app/FirstStart.h"
#include "app/Mainbd.h"
#include "app/Startup.h"
#include "app/Welcome.h"
#include "app/Windows.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "scores/Form1.h"
#include "store/Connection.h"
#include "store/DataBackup.h"
#include "store/DataFiles.h"
#include "store/KeyFile.h"
#include "store/ScoreRecord.h"
#include "support/NamedControls.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/TestHub.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

SourceSettings settingsRow(const QString& brandLine)
{
    SourceSettings s;
    s.SoftName = QStringLiteral("税务师财会题库");
    s.MyTel = brandLine;
    s.MyEmail = QStringLiteral("联系方式：study@example.invalid");
    s.MyShop = QStringLiteral("https://example.invalid/shop");
    s.MyTx = QStringLiteral("https://example.invalid/contact");
    s.MyQQ = QStringLiteral("https://example.invalid/space");
    return s;
}

SourceSet smallBank(const QVector<SourceSettings>& settings = {})
{
    SourceSet set = TestData::bank({QStringLiteral("模拟卷一")}, {TestData::q(1, 1, 1, QStringLiteral("1"))});
    set.settings = settings;
    return set;
}

// The splash and the main board with every window of the program behind them.
struct Rig : WindowRig {
    explicit Rig(const SourceSet& set) : WindowRig(set) { registerAllWindows(*hub); }
    Mainbd* board() const { return qobject_cast<Mainbd*>(hub->find(QStringLiteral("Mainbd"))); }
};

// Records the first-start notice each time it shows, and whether the bank was there already then.
struct NoticeWatch : QObject {
    QString dataDir;
    QStringList texts;
    bool bankThereWhenShown = false;
    explicit NoticeWatch(const QString& dir) : dataDir(dir) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QStringLiteral("FirstStartNotice")) {
            if (auto* label = qobject_cast<QLabel*>(o))
                texts << label->text();
            bankThereWhenShown = bankThereWhenShown || QFileInfo::exists(QDir(dataDir).filePath(bankFileName()));
        }
        return false;
    }
};

bool hasChinese(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void splashHandsOverOnce_data();
    void splashHandsOverOnce();
    void splashTimerEntersOnItsOwn();
    void mainBoardTexts_data();
    void mainBoardTexts();
    void longProductTitleIsSetSmaller();
    void linkLabelsOpenTheirTargets_data();
    void linkLabelsOpenTheirTargets();
    void hiddenLinksStayHiddenWithoutTargets();
    void scoreHistory_data();
    void scoreHistory();
    void realScoreHistoryOpensBesideTheBoard();
    void unreadableScoresSayWhyAndTheBoardStays();
    void onlyAReturnReloadsTheBoard_data();
    void onlyAReturnReloadsTheBoard();
    void nextBuildsAlphabetAndOpensCatalogue();
    void quitEndsTheProgram();
    void unreadableSettingsStopInOrder_data();
    void unreadableSettingsStopInOrder();
    void settingsGoneOnReturnStopWithAFailure();
    void startWithADamagedBankReachesTheMainBoard();
    void startStoresTheKeptScoreRows();
    void startWithoutTheKeyFileStops_data();
    void startWithoutTheKeyFileStops();
    void closesFromTheWindowManager();
    void firstStartMakesTheDemoData_data();
    void firstStartMakesTheDemoData();
    void mainBoardMakesTodaysBackupOnce();
    void backupsAreMadeOnceADayAndPruned();
    void failedBackupIsTold();
    void damagedFileIsOfferedTheNewestBackup_data();
    void damagedFileIsOfferedTheNewestBackup();
};

void TestApp::splashHandsOverOnce_data()
{
    QTest::addColumn<bool>("clickFirst");
    QTest::newRow("click, then the timer") << true;
    QTest::newRow("timer, then a click") << false;
}

void TestApp::splashHandsOverOnce()
{
    QFETCH(bool, clickFirst);
    Rig rig(smallBank());
    int boardsMade = 0;
    rig.hub->registerWindow(QStringLiteral("Mainbd"), [&boardsMade](WindowHub& h) {
        ++boardsMade;
        return new Mainbd(h);
    });

    QPointer<Welcome> splash = qobject_cast<Welcome*>(rig.hub->show(QStringLiteral("Welcome")));
    QVERIFY(splash);
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->windowType(), Qt::SplashScreen);
    QVERIFY(splash->Timer1->isActive());
    QCOMPARE(splash->Timer1->interval(), 5000);
    const QStringList unnamed = unnamedControls(splash);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    QCOMPARE(accessibleName(splash->Image2), QStringLiteral("进入"));

    // The timer's tick arrives through its timeout signal, as the event loop delivers it.
    if (clickFirst)
        QTest::mouseClick(splash->findChild<QLabel*>(QStringLiteral("Image2")), Qt::LeftButton);
    else
        QVERIFY(QMetaObject::invokeMethod(splash->Timer1, "timeout"));
    QCOMPARE(boardsMade, 1);
    QVERIFY(rig.board());
    QVERIFY(rig.board()->isVisible());
    QVERIFY(!rig.hub->find(QStringLiteral("Welcome")));
    QVERIFY(!splash->Timer1->isActive());

    // The learner moves on before the splash is gone: the second trigger must not bring the board back.
    rig.board()->Command1_Click();
    QVERIFY(!rig.board());
    QVERIFY(splash); // unloading deletes later
    if (clickFirst)
        QVERIFY(QMetaObject::invokeMethod(splash->Timer1, "timeout"));
    else
        splash->Image2_Click();
    QCOMPARE(boardsMade, 1);
    QVERIFY(!rig.board());
}

// Nobody clicks: the splash's own timer, running in the event loop, enters the main board. Its five
// seconds are shortened to a moment.
void TestApp::splashTimerEntersOnItsOwn()
{
    Rig rig(smallBank());
    QPointer<Welcome> splash = qobject_cast<Welcome*>(rig.hub->show(QStringLiteral("Welcome")));
    QVERIFY(splash);
    QPointer<QTimer> timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    timer->setInterval(10); // restarts the running timer
    QVERIFY(!rig.board());
    QTRY_VERIFY_WITH_TIMEOUT(rig.board() && rig.board()->isVisible(), 2000);
    QVERIFY(!rig.hub->find(QStringLiteral("Welcome")));
    QVERIFY(!timer || !timer->isActive());
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestApp::mainBoardTexts_data()
{
    QTest::addColumn<QString>("brandLine");
    QTest::addColumn<QString>("caption");
    QTest::newRow("brand line") << QStringLiteral("梅花财会工作室") << QStringLiteral("梅花财会工作室—欢迎您！");
    QTest::newRow("empty brand line") << QString() << QStringLiteral("—欢迎您！");
}

void TestApp::longProductTitleIsSetSmaller()
{
    SourceSettings row = settingsRow(QStringLiteral("梅花财会工作室"));
    row.SoftName = QStringLiteral("税务师职业资格考试《财务与会计》模拟练习系统");
    Rig rig(smallBank({row}));
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QCOMPARE(board->Label1->text(), row.SoftName);
    QVERIFY(board->Label1->font().pointSizeF() < 24);
    QVERIFY(board->Label1->font().bold());
    QVERIFY(QFontMetrics(board->Label1->font()).horizontalAdvance(row.SoftName) <= board->Label1->width());
}

void TestApp::mainBoardTexts()
{
    QFETCH(QString, brandLine);
    QFETCH(QString, caption);
    Rig rig(smallBank({settingsRow(QStringLiteral("旧的工作室")), settingsRow(brandLine)}));
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QCOMPARE(board->windowTitle(), caption);
    QCOMPARE(board->Label1->text(), QStringLiteral("税务师财会题库"));
    QCOMPARE(board->Label10->text(), QStringLiteral("财务与会计"));
    QCOMPARE(board->Label2->text(), brandLine);
    QCOMPARE(board->Label5->text(), QStringLiteral("联系方式：study@example.invalid"));
    QCOMPARE(board->Label2->font().pointSizeF(), 15.75);
    QCOMPARE(foreColour(board->Label2), 255);
    QVERIFY(rig.desk.messages.isEmpty());
    // Fixed size without minimise, maximise or close buttons.
    QCOMPARE(board->minimumSize(), board->maximumSize());
    QVERIFY(!(board->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    // Buttons at the right edge: score history on top, next in the middle, quit at the bottom.
    QVERIFY(board->Command3->y() < board->Command1->y());
    QVERIFY(board->Command1->y() < board->Command2->y());
    QVERIFY(board->Command1->geometry().right() > board->width() * 3 / 4);
}

void TestApp::linkLabelsOpenTheirTargets_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("target");
    QTest::newRow("Label2 brand line") << "Label2"
                                       << "https://example.invalid/shop";
    QTest::newRow("Label4 software update") << "Label4"
                                            << "https://example.com/blog";
    QTest::newRow("Label5 contact line") << "Label5"
                                         << "https://example.invalid/contact";
    QTest::newRow("Label6 contact") << "Label6"
                                    << "https://example.invalid/contact";
    QTest::newRow("Label7 space") << "Label7"
                                  << "https://example.invalid/space";
    QTest::newRow("Label8 shop") << "Label8"
                                 << "https://example.invalid/shop";
}

void TestApp::linkLabelsOpenTheirTargets()
{
    QFETCH(QString, label);
    QFETCH(QString, target);
    Rig rig(smallBank({settingsRow(QStringLiteral("梅花财会工作室"))}));
    QWidget* board = rig.hub->show(QStringLiteral("Mainbd"));
    QVERIFY(board);
    auto* link = board->findChild<QLabel*>(label);
    QVERIFY(link);
    QVERIFY(link->isVisible());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(rig.desk.links, QStringList{target});
    QVERIFY(rig.desk.messages.isEmpty());

    // A computer with nothing to open the link with says so instead of doing nothing.
    rig.desk.linksWork = false;
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(rig.desk.links.size(), 2);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.contains(target), qPrintable(rig.desk.messages[0].text));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("梅花财会工作室"));
    QVERIFY(board->isVisible());
}

void TestApp::hiddenLinksStayHiddenWithoutTargets()
{
    SourceSettings s = settingsRow(QStringLiteral("梅花财会工作室"));
    s.MyQQ.clear();
    s.MyShop.clear();
    s.MyEmail.clear();
    Rig rig(smallBank({s}));
    auto* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QVERIFY(board->Label4->isVisible());
    QVERIFY(board->Label6->isVisible());
    QVERIFY(!board->Label7->isVisible());
    QVERIFY(!board->Label8->isVisible());
    QVERIFY(!board->Label5->isVisible());
    // The brand line stays; with no shop to open it opens nothing.
    board->Label2_Click();
    QVERIFY(rig.desk.links.isEmpty());
}

void TestApp::scoreHistory_data()
{
    QTest::addColumn<int>("kind"); // 0 not available, 1 fails while loading, 2 works
    QTest::newRow("no score history window") << 0;
    QTest::newRow("score history fails to load") << 1;
    QTest::newRow("score history opens") << 2;
}

void TestApp::scoreHistory()
{
    QFETCH(int, kind);
    Rig rig(smallBank({settingsRow(QStringLiteral("梅花财会工作室"))}));
    rig.hub->registerWindow(QStringLiteral("Form1"), [kind](WindowHub&) -> QWidget* {
        if (kind == 1)
            throw std::runtime_error("list view missing");
        return kind == 2 ? new StandInWindow : nullptr;
    });
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QTest::mouseClick(board->Command3, Qt::LeftButton);
    QCOMPARE(rig.board(), board);
    QVERIFY(board->isVisible());
    if (kind == 2) {
        QVERIFY(rig.hub->find(QStringLiteral("Form1")));
        QVERIFY(rig.desk.messages.isEmpty());
    } else {
        // The fixed message, and under it the reason when there is one.
        QString text = QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！");
        if (kind == 1)
            text += QStringLiteral("\n发生了意外错误（list view missing）。");
        QCOMPARE(rig.desk.messages.size(), 1);
        QCOMPARE(rig.desk.messages[0].text, text);
        QCOMPARE(rig.desk.messages[0].title, QStringLiteral("梅花财会工作室"));
        QCOMPARE(rig.desk.messages[0].buttons, MsgButtons::Ok);
    }
    QCOMPARE(rig.hub->quits, 0);
}

void TestApp::realScoreHistoryOpensBesideTheBoard()
{
    Rig rig(smallBank({settingsRow(QStringLiteral("梅花财会工作室"))}));
    AppContext& ctx = rig.data.ctx();
    ctx.session.SessionMode = QStringLiteral("练习模式");
    ctx.bank.BankName = QStringLiteral("财会真题");
    ctx.score.FirstScore = 57;
    QVERIFY(AppendScoreRow(ctx, ctx.session.SessionMode));
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QTest::mouseClick(board->Command3, Qt::LeftButton);
    auto* history = qobject_cast<Form1*>(rig.hub->find(QStringLiteral("Form1")));
    QVERIFY(history);
    QVERIFY(history->isVisible());
    QCOMPARE(history->lstv->model()->rowCount(), 1);
    QCOMPARE(history->lstv->model()->index(0, 4).data().toString(), QStringLiteral("57"));
    QCOMPARE(history->Label1->text(), QStringLiteral("梅花财会工作室"));
    QCOMPARE(rig.board(), board);
    QVERIFY(board->isVisible());
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestApp::unreadableScoresSayWhyAndTheBoardStays()
{
    Rig rig(smallBank({settingsRow(QStringLiteral("梅花财会工作室"))}));
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QVERIFY(QFile::remove(rig.data.ctx().scoreFile()));
    QTest::mouseClick(board->Command3, Qt::LeftButton);
    QVERIFY(!rig.hub->find(QStringLiteral("Form1")));
    QCOMPARE(rig.desk.messages.size(), 1);
    const QStringList lines = rig.desk.messages[0].text.split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！"));
    QVERIFY(lines.value(1).contains(QStringLiteral("score.dat")));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("梅花财会工作室"));
    QCOMPARE(rig.board(), board);
    QVERIFY(board->isVisible());
    QCOMPARE(rig.hub->quits, 0);
}

void TestApp::onlyAReturnReloadsTheBoard_data()
{
    QTest::addColumn<bool>("viaCatalogue"); // else the score history is opened and closed
    QTest::newRow("back from the catalogue") << true;
    QTest::newRow("score history opened and closed") << false;
}

// The board reads the settings record at its load only: a return from the catalogue makes a new
// board, while the score history opens beside it and leaves it as it is.
void TestApp::onlyAReturnReloadsTheBoard()
{
    QFETCH(bool, viaCatalogue);
    SourceSettings row = settingsRow(QStringLiteral("梅花财会工作室"));
    row.Tt = 120;
    Rig rig(smallBank({row}));
    rig.hub->registerWindow(QStringLiteral("Form1"), [](WindowHub&) { return new StandInWindow; });
    AppContext& ctx = rig.data.ctx();
    QPointer<Mainbd> board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QCOMPARE(int(ctx.settings.ExamTimeLimit), 120);
    // As a mock exam leaves them in memory.
    ctx.settings.ExamTimeLimit = 150;
    ctx.settings.BrandLine = QStringLiteral("改过的");
    ctx.settings.ProductTitle = QStringLiteral("改过的题目");

    if (viaCatalogue) {
        board->Command1_Click();
        QWidget* catalogue = rig.hub->find(QStringLiteral("Seltkfg"));
        QVERIFY(catalogue);
        QTest::mouseClick(catalogue->findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
        QVERIFY(!rig.hub->find(QStringLiteral("Seltkfg")));
        QVERIFY(rig.board());
        QVERIFY(rig.board() != board.data());
        QCOMPARE(int(ctx.settings.ExamTimeLimit), 120);
        QCOMPARE(ctx.settings.BrandLine, QStringLiteral("梅花财会工作室"));
        QCOMPARE(rig.board()->Label1->text(), QStringLiteral("税务师财会题库"));
    } else {
        board->Command3_Click();
        QWidget* history = rig.hub->find(QStringLiteral("Form1"));
        QVERIFY(history);
        rig.hub->unload(history);
        QCOMPARE(rig.board(), board.data());
        QCOMPARE(int(ctx.settings.ExamTimeLimit), 150);
        QCOMPARE(ctx.settings.BrandLine, QStringLiteral("改过的"));
        QCOMPARE(board->Label1->text(), QStringLiteral("税务师财会题库"));
    }
    QCOMPARE(rig.board()->windowTitle(), QStringLiteral("梅花财会工作室—欢迎您！"));
    QCOMPARE(rig.board()->Label2->text(), QStringLiteral("梅花财会工作室"));
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestApp::nextBuildsAlphabetAndOpensCatalogue()
{
    Rig rig(smallBank());
    AppContext& ctx = rig.data.ctx();
    ctx.BankCipherAlphabet.clear();
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QTest::mouseClick(board->Command1, Qt::LeftButton);
    QCOMPARE(ctx.BankCipherAlphabet, rig.data.keys().bankAlphabet);
    QCOMPARE(ctx.BankCipherAlphabet.size(), 62);
    QVERIFY(!rig.board());
    QWidget* catalogue = rig.hub->find(QStringLiteral("Seltkfg"));
    QVERIFY(catalogue);
    QVERIFY(catalogue->isVisible());
}

void TestApp::quitEndsTheProgram()
{
    Rig rig(smallBank());
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    QTest::mouseClick(board->Command2, Qt::LeftButton);
    QCOMPARE(rig.hub->exitCodes, QList<int>{0});
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestApp::unreadableSettingsStopInOrder_data()
{
    QTest::addColumn<int>("damage"); // 0 missing, 1 not a database, 2 no settings row, 3 held, 4 cannot open,
                                     // 5 no settings table
    QTest::addColumn<QString>("cause");
    QTest::newRow("score.dat missing") << 0 << QStringLiteral("找不到数据文件");
    QTest::newRow("score.dat no data file") << 1 << QStringLiteral("数据库密码与密钥文件不符");
    QTest::newRow("regid without a row") << 2 << QStringLiteral("没有记录");
    QTest::newRow("score.dat held by another program") << 3 << QStringLiteral("正被其他程序占用");
    QTest::newRow("score.dat cannot be opened") << 4 << QStringLiteral("无法打开数据文件");
    QTest::newRow("regid gone") << 5 << QStringLiteral("中没有数据表“regid”");
}

// The board says why in the words of the cause (a held file is not called damaged) and the program
// stops in order with a failure's exit status.
void TestApp::unreadableSettingsStopInOrder()
{
    QFETCH(int, damage);
    QFETCH(QString, cause);
    Rig rig(smallBank());
    const QString file = rig.data.ctx().scoreFile();
    Connection holder;
    if (damage == 0) {
        QVERIFY(QFile::remove(file));
    } else if (damage == 1) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, '\x5a'));
    } else if (damage == 2) {
        Connection c;
        c.open(file, rig.data.keys().databaseKey);
        c.execute(QStringLiteral("delete from regid"));
    } else if (damage == 3) {
        holder.open(file, rig.data.keys().databaseKey);
        holder.executeRaw(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        holder.executeRaw(QStringLiteral("BEGIN EXCLUSIVE"));
    } else if (damage == 4) {
        QVERIFY(QDir().mkdir(file + QStringLiteral("-shm")));
    } else {
        Connection c;
        c.open(file, rig.data.keys().databaseKey);
        c.executeRaw(QStringLiteral("drop table regid"));
    }

    QPointer<Welcome> splash = qobject_cast<Welcome*>(rig.hub->show(QStringLiteral("Welcome")));
    QVERIFY(splash);
    splash->Image2_Click();
    QVERIFY(!rig.board());
    QCOMPARE(rig.hub->exitCodes, QList<int>{1});
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.contains(cause), qPrintable(rig.desk.messages[0].text));
    QVERIFY2(rig.desk.messages[0].text.contains(QDir::toNativeSeparators(file)), qPrintable(rig.desk.messages[0].text));
    QVERIFY(!rig.desk.messages[0].text.contains(QStringLiteral("损坏")));
    QVERIFY(hasChinese(rig.desk.messages[0].title));
}

// Back from the catalogue with the settings gone: the board says why and the program stops with a
// failure's exit status, not as if "退出" had been pressed.
void TestApp::settingsGoneOnReturnStopWithAFailure()
{
    Rig rig(smallBank());
    Mainbd* board = qobject_cast<Mainbd*>(rig.hub->show(QStringLiteral("Mainbd")));
    QVERIFY(board);
    board->Command1_Click();
    QWidget* catalogue = rig.hub->find(QStringLiteral("Seltkfg"));
    QVERIFY(catalogue);
    QVERIFY(QFile::remove(rig.data.ctx().scoreFile()));
    QTest::mouseClick(catalogue->findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
    QCOMPARE(rig.hub->exitCodes, QList<int>{1});
    QCOMPARE(rig.desk.messages.size(), 1);
}

// The bank is checked where it is first used: a damaged test.dat leaves the start, the main board and
// the score history working, and smart selection says what is wrong with it.
void TestApp::startWithADamagedBankReachesTheMainBoard()
{
    Rig rig(smallBank());
    QByteArray noise(16384, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 37 + 11) % 256);
    {
        QFile f(rig.data.ctx().bankFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(noise);
    }
    QCOMPARE(startProgram(*rig.hub, true), std::nullopt);
    Mainbd* board = rig.board();
    QVERIFY(board);
    QVERIFY(board->isVisible());
    QVERIFY(rig.desk.messages.isEmpty());
    QTest::mouseClick(board->Command3, Qt::LeftButton);
    QVERIFY(rig.hub->find(QStringLiteral("Form1")));
    QVERIFY(rig.desk.messages.isEmpty());

    board->Command1_Click();
    QWidget* catalogue = rig.hub->find(QStringLiteral("Seltkfg"));
    QVERIFY(catalogue);
    QTest::mouseClick(catalogue->findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    QVERIFY(!rig.hub->find(QStringLiteral("Selmnsj")));
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("test.dat")));
    QVERIFY(catalogue->isVisible());
    QVERIFY(rig.hub->exitCodes.isEmpty());
}

// A score row score.dat refused at the end of a session waits in test.dat; the main board stores it
// when the program starts, says so once, and a later start has nothing to store.
void TestApp::startStoresTheKeptScoreRows()
{
    Rig rig(smallBank({settingsRow(QStringLiteral("测试工作室"))}));
    {
        KeptScoreRow row;
        row.mode = QStringLiteral("练习模式");
        row.endedAt = QStringLiteral("2026-12-13 12:05:41");
        row.bankName = QStringLiteral("财会真题");
        row.chapterLabel = QStringLiteral("全部试题");
        row.firstScore = 66;
        row.questionTotal = 3;
        row.answeredCount = 3;
        row.elapsedText = QStringLiteral("0:01:05");
        Connection bank;
        bank.open(rig.ctx().bankFile(), rig.data.keys().databaseKey);
        keepScoreRow(bank, row);
    }
    for (int start = 0; start < 2; ++start) {
        rig.ctx().examResumeChecked = false;
        QCOMPARE(startProgram(*rig.hub, true), std::nullopt);
        QVERIFY(rig.board());
        // The main board stores them once it is up.
        QTRY_COMPARE(rig.desk.messages.size(), 1);
        QCOMPARE(rig.data.scoreValue(QStringLiteral("select count(*) from score")).toInt(), 1);
        QCOMPARE(rig.data.scoreValue(QStringLiteral("select 交卷时间 from score")).toString(),
                 QStringLiteral("2026-12-13 12:05:41"));
        QCOMPARE(rig.desk.messageTexts(),
                 QStringList{QStringLiteral("上次没能保存的1条成绩记录，现已补存到成绩记录。")});
        rig.hub->unload(rig.board());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TestApp::startWithoutTheKeyFileStops_data()
{
    QTest::addColumn<bool>("folderMissing");
    QTest::addColumn<QByteArray>("keyFile"); // written over drill.key; empty: drill.key removed
    QTest::addColumn<QString>("cause");
    QTest::newRow("key file removed") << false << QByteArray() << QStringLiteral("找不到密钥文件");
    // A folder moved or mistyped in DRILL_DATA_DIR is told as such, not as a missing key file.
    QTest::newRow("data folder missing") << true << QByteArray() << QStringLiteral("找不到数据文件夹");
    QTest::newRow("key file cut short") << false << QByteArray(R"({"kind": "raw", "key": "00112233)")
                                        << QStringLiteral("密钥文件已损坏：");
    const QByteArray alphabets =
        R"("bankAlphabetPieces": ["cKaVPRug0job8tZS", "lEmMivsHLXGCh1Dx", "WOe7ANIzJfTqr52d", "wUBn6yQ43Fp9Yk"],)"
        R"( "settingsAlphabet": "M5nB2vC8xZ1lK4jH7gF0dS3aP6oI9uYtReWqLkJhGfDsAzXcVbNmQwErTyUiOp"})";
    QTest::newRow("raw key of 31 bytes")
        << false << QByteArray(R"({"kind": "raw", "key": ")") + QByteArray(62, 'a') + "\", " + alphabets
        << QStringLiteral("密钥长度不对：应为 64 位十六进制数字（32 字节），实为 62 位");
}

void TestApp::startWithoutTheKeyFileStops()
{
    QFETCH(bool, folderMissing);
    QFETCH(QByteArray, keyFile);
    QFETCH(QString, cause);
    Rig rig(smallBank());
    QString folder = rig.hub->context().dataDir;
    if (folderMissing) {
        folder = QDir(folder).filePath(QStringLiteral("moved-away"));
        rig.hub->context().dataDir = folder;
    } else if (keyFile.isEmpty()) {
        QVERIFY(QFile::remove(rig.data.ctx().keyFile()));
    } else {
        QVERIFY(writeBytes(rig.data.ctx().keyFile(), keyFile));
    }
    QCOMPARE(startProgram(*rig.hub, false), std::optional<int>(1));
    QVERIFY(!rig.hub->find(QStringLiteral("Welcome")));
    QVERIFY(!rig.board());
    QCOMPARE(rig.desk.messages.size(), 1);
    const QString text = rig.desk.messages[0].text;
    QVERIFY2(keyFile.isEmpty() ? text.startsWith(cause) : text.contains(cause), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
    if (!keyFile.isEmpty())
        QVERIFY2(text.contains(QDir::toNativeSeparators(rig.data.ctx().keyFile())), qPrintable(text));
    QVERIFY(!QFileInfo::exists(folder) || !folderMissing);
}

// The main board and the splash have no close button; a close from the window manager is "退出" on
// the board and enters the board from the splash, so no process is left without a window.
void TestApp::closesFromTheWindowManager()
{
    Rig rig(smallBank());
    QPointer<Welcome> splash = qobject_cast<Welcome*>(rig.hub->show(QStringLiteral("Welcome")));
    QVERIFY(splash);
    QVERIFY(!splash->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(splash.isNull());
    Mainbd* board = rig.board();
    QVERIFY(board);
    QVERIFY(board->isVisible());
    QVERIFY(rig.hub->exitCodes.isEmpty());

    QVERIFY(!board->close());
    QCOMPARE(rig.hub->exitCodes, QList<int>{0});
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestApp::firstStartMakesTheDemoData_data()
{
    QTest::addColumn<QString>("sources"); // "demo": the demo bank's sources of the tree; else a missing folder
    QTest::addColumn<bool>("bankThere");  // a test.dat is in the data folder already
    QTest::addColumn<QString>("refusal"); // the start of the message when the start stops; "" when it runs
    QTest::newRow("demo sources") << "demo" << false << "";
    QTest::newRow("sources missing") << "missing" << false << "找不到演示题库的源文件夹";
    QTest::newRow("a bank there is never replaced") << "demo" << true << "";
}

// The learner's folder of the first start, below a temporary data home: made with a key of its own,
// the notice shown while the work runs, and the start goes on to the main board on the new data.
void TestApp::firstStartMakesTheDemoData()
{
    QFETCH(QString, sources);
    QFETCH(bool, bankThere);
    QFETCH(QString, refusal);
    Rig rig(smallBank());
    QTemporaryDir dataHome;
    QVERIFY(dataHome.isValid());
    const QString folder = dataHome.filePath(QStringLiteral("caikuai-drill/data"));
    const QString bank = QDir(folder).filePath(bankFileName());
    if (bankThere) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(rig.data.ctx().bankFile(), bank));
    }
    rig.hub->context().dataDir = folder;
    const QString demo = sources == QStringLiteral("demo") ? QStringLiteral(DRILL_SOURCE_DIR "/data/demo")
                                                           : dataHome.filePath(QStringLiteral("no-sources"));
    const QByteArray bankBefore = [&] {
        QFile f(bank);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    NoticeWatch watch(folder);
    const std::optional<int> stopped = startProgram(*rig.hub, true, demo);

    if (bankThere) {
        // The builder refuses to replace a data file: the start stops, the file is as it was.
        QCOMPARE(stopped, std::optional<int>(1));
        QCOMPARE(rig.desk.messages.size(), 1);
        QVERIFY2(rig.desk.messages[0].text.contains(QStringLiteral("没有能生成演示数据")),
                 qPrintable(rig.desk.messages[0].text));
        QFile f(bank);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bankBefore);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(keyFileName())));
        QVERIFY(!rig.board());
        return;
    }
    if (!refusal.isEmpty()) {
        QCOMPARE(stopped, std::optional<int>(1));
        QCOMPARE(rig.desk.messages.size(), 1);
        const QString text = rig.desk.messages[0].text;
        QVERIFY2(text.startsWith(refusal), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(demo)), qPrintable(text));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!rig.board());
        return;
    }

    QCOMPARE(stopped, std::nullopt);
    QVERIFY2(rig.desk.messages.isEmpty(), qPrintable(rig.desk.messages.value(0).text));
    QCOMPARE(watch.texts, QStringList{firstStartNoticeText()});
    QVERIFY(!watch.bankThereWhenShown);
    for (QWidget* w : qApp->topLevelWidgets())
        QVERIFY2(w->objectName() != QStringLiteral("FirstStartNotice"), "the notice goes with the work");

    for (const QString& name :
         {bankFileName(), scoreFileName(), keyFileName(), QStringLiteral("mc1.wav"), QStringLiteral("mc2.wav")})
        QVERIFY2(QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
    const QString keyFile = QDir(folder).filePath(keyFileName());
    QCOMPARE(QFileInfo(keyFile).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());
    // A key of its own, the one the program now reads with.
    const StoreKeys made = loadStoreKeys(keyFile);
    QCOMPARE(rig.hub->context().keys.databaseKey, made.databaseKey);
    QVERIFY(made.databaseKey != rig.data.keys().databaseKey);

    Mainbd* board = rig.board();
    QVERIFY(board);
    QVERIFY(board->isVisible());
    QCOMPARE(board->Label1->text(), QStringLiteral("税务师考试模拟练习系统")); // the demo's product line
}

// The program keeps backups: once its main board is up, today's copy is made beside the learner's work;
// the board loaded again, or the program started again on the same day, makes no second one.
void TestApp::mainBoardMakesTodaysBackupOnce()
{
    Rig rig(smallBank());
    rig.ctx().automaticBackups = true;
    const QString dir = rig.ctx().dataDir;
    QCOMPARE(startProgram(*rig.hub, true), std::nullopt);
    QVERIFY(rig.board());
    QCoreApplication::processEvents();
    auto* backup = dynamic_cast<AutomaticBackup*>(rig.ctx().automaticBackup.get());
    QVERIFY(backup);
    backup->waitForDone();
    QVERIFY(rig.desk.messages.isEmpty());
    const QVector<DataBackup> made = listBackups(dir);
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].takenAt.date(), QDate::currentDate());
    for (const QString& name : {bankFileName(), scoreFileName()})
        QCOMPARE(damagedDataFile(QDir(made[0].folder).filePath(name), rig.ctx().keys), std::nullopt);

    rig.board()->Command1_Click();
    QVERIFY(rig.hub->show(QStringLiteral("Mainbd")));
    QCoreApplication::processEvents();
    QCOMPARE(rig.ctx().automaticBackup.get(), backup);
    rig.ctx().automaticBackup.reset(); // the program started again on the same day
    rig.hub->unload(rig.board());
    QVERIFY(rig.hub->show(QStringLiteral("Mainbd")));
    QCoreApplication::processEvents();
    QVERIFY(rig.ctx().automaticBackup);
    dynamic_cast<AutomaticBackup*>(rig.ctx().automaticBackup.get())->waitForDone();
    QCOMPARE(listBackups(dir).size(), 1);
}

// Forty days of the program (a moved clock): one copy a day however often it starts, pruned to seven
// days and four weeks, and every copy told as finished.
void TestApp::backupsAreMadeOnceADayAndPruned()
{
    TestData data;
    data.build(smallBank());
    QDateTime now = QDateTime(QDate(2026, 11, 18), QTime(20, 0));
    AutomaticBackup backup(data.ctx().dataDir, data.keys(), [&] { return now; });
    QSignalSpy done(&backup, &AutomaticBackup::finished);
    for (int day = 0; day < 40; ++day) {
        QVERIFY(backup.startIfDue());
        backup.waitForDone();
        QCOMPARE(done.size(), day + 1);
        QCOMPARE(done.last().at(1).toString(), QString());
        now = now.addSecs(3600);
        QVERIFY(!backup.startIfDue()); // later the same day
        now = now.addSecs(23 * 3600);
    }
    QStringList left;
    for (const DataBackup& b : listBackups(data.ctx().dataDir))
        left << b.takenAt.toString(QStringLiteral("MM-dd"));
    QCOMPARE(left,
             (QStringList{"12-27", "12-26", "12-25", "12-24", "12-23", "12-22", "12-21", "12-20", "12-13", "12-06"}));
}

// A copy that cannot be made (a file where the backup folder goes) is told, once, with the cause; the
// program goes on.
void TestApp::failedBackupIsTold()
{
    Rig rig(smallBank());
    rig.ctx().automaticBackups = true;
    QFile blocker(QDir(rig.ctx().dataDir).filePath(backupFolderName()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(startProgram(*rig.hub, true), std::nullopt);
    QCoreApplication::processEvents();
    auto* backup = dynamic_cast<AutomaticBackup*>(rig.ctx().automaticBackup.get());
    QVERIFY(backup);
    backup->waitForDone();
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.startsWith(QStringLiteral("今天的自动备份没有完成：无法建立备份文件夹")),
             qPrintable(rig.desk.messages[0].text));
    QVERIFY(rig.board() && rig.board()->isVisible());
}

void TestApp::damagedFileIsOfferedTheNewestBackup_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("restore");
    QTest::newRow("test.dat damaged, restored") << bankFileName() << true;
    QTest::newRow("test.dat damaged, not restored") << bankFileName() << false;
    QTest::newRow("score.dat missing, restored") << scoreFileName() << true;
}

// A damaged or missing data file at the start, and a backup that holds it: the newest copy that opens is
// offered by its date; "是" puts it in place, the damaged file kept beside it, and the program goes on.
void TestApp::damagedFileIsOfferedTheNewestBackup()
{
    QFETCH(QString, file);
    QFETCH(bool, restore);
    Rig rig(smallBank());
    const QString dir = rig.ctx().dataDir;
    loadKeys(rig.ctx());
    const QDateTime monday(QDate(2026, 12, 7), QTime(19, 5));
    makeBackup(dir, rig.ctx().keys, monday.addDays(-1));
    const DataBackup b = makeBackup(dir, rig.ctx().keys, monday);
    const QString path = QDir(dir).filePath(file);
    const bool missing = file == scoreFileName();
    QByteArray noise(16384, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 37 + 11) % 256);
    if (missing) {
        QVERIFY(QFile::remove(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(noise);
    }
    rig.desk.answers << (restore ? MsgAnswer::Yes : MsgAnswer::No);
    const std::optional<int> stopped = startProgram(*rig.hub, true);

    QVERIFY(rig.desk.messages.size() >= 1);
    const ScriptedDesktop::Message& asked = rig.desk.messages[0];
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QVERIFY2(asked.text.contains(QDir::toNativeSeparators(path)), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("2026年12月7日 19:05的自动备份")), qPrintable(asked.text));
    const QStringList kept = QDir(dir).entryList({QFileInfo(file).completeBaseName() + QStringLiteral("-damaged-*")});
    if (!restore) {
        QCOMPARE(rig.desk.messages.size(), 1);
        QVERIFY(kept.isEmpty());
        QCOMPARE(damagedDataFile(path, rig.ctx().keys).has_value(), true);
        QCOMPARE(stopped, std::nullopt); // a damaged bank is told where it is used
        return;
    }
    QCOMPARE(stopped, std::nullopt);
    QVERIFY(rig.board() && rig.board()->isVisible());
    QCOMPARE(rig.desk.messages.size(), 2);
    QVERIFY2(rig.desk.messages[1].text.startsWith(QStringLiteral("已用2026年12月7日 19:05的自动备份恢复了 ") + file),
             qPrintable(rig.desk.messages[1].text));
    QCOMPARE(damagedDataFile(path, rig.ctx().keys), std::nullopt);
    QCOMPARE(kept.size(), missing ? 0 : 1);
    if (!missing) {
        QFile k(QDir(dir).filePath(kept[0]));
        QVERIFY(k.open(QIODevice::ReadOnly));
        QCOMPARE(k.readAll(), noise);
    }
    QCOMPARE(listBackups(dir).size(), 2);
}

QTEST_MAIN(TestApp)
#include "test_app.moc"
