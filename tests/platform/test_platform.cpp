// The window hub: windows made by name, one of each, deleted when they unload.
#include "board/AppContext.h"
#include "platform/AppHub.h"
#include "platform/BusyIndicator.h"
#include "platform/RealDesktop.h"
#include "platform/Translations.h"
#include "support/ScriptedDesktop.h"

#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

class CountedWindow : public QWidget {
  public:
    explicit CountedWindow(WindowHub& hub) : hub(hub) { ++made; }
    WindowHub& hub;
    static inline int made = 0;
};

// A window whose load may fail, as the main board's does without its settings.
class LoadingWindow : public QWidget {
  public:
    LoadingWindow(WindowHub&, bool loads) : m_loaded(loads) {}
    bool isLoaded() const { return m_loaded; }

  private:
    bool m_loaded;
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
  private slots:
    void init() { CountedWindow::made = 0; }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void oneWindowOfEachName();
    void unloadDeletesAndTheNextShowMakesANewOne();
    void unknownNamesGiveNothing();
    void windowsThatFailTheirLoadAreDropped_data();
    void windowsThatFailTheirLoadAreDropped();
    void quitHandsTheExitStatusToTheEventLoop_data();
    void quitHandsTheExitStatusToTheEventLoop();
    void linksAreHandedOverAsStored_data();
    void linksAreHandedOverAsStored();
    void busyIndicatorFollowsItsTimes_data();
    void busyIndicatorFollowsItsTimes();
    void busyIndicatorKeepsTheWindowPainted();
    // Last: it changes the application's language for good.
    void qtDialogsSpeakChinese();
};

void TestPlatform::oneWindowOfEachName()
{
    AppContext ctx;
    ScriptedDesktop desk;
    AppHub hub(ctx, desk);
    hub.registerWindowClass<CountedWindow>(QStringLiteral("Seltkfg"));

    QWidget* first = hub.show(QStringLiteral("Seltkfg"));
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->objectName(), QStringLiteral("Seltkfg"));
    QCOMPARE(&static_cast<CountedWindow*>(first)->hub, static_cast<WindowHub*>(&hub));
    first->hide();
    // Asked again, the hub shows the window it has instead of making a second one.
    QCOMPARE(hub.show(QStringLiteral("Seltkfg")), first);
    QVERIFY(first->isVisible());
    QCOMPARE(hub.load(QStringLiteral("Seltkfg")), first);
    QCOMPARE(hub.find(QStringLiteral("Seltkfg")), first);
    QCOMPARE(CountedWindow::made, 1);
}

void TestPlatform::unloadDeletesAndTheNextShowMakesANewOne()
{
    AppContext ctx;
    ScriptedDesktop desk;
    AppHub hub(ctx, desk);
    hub.registerWindowClass<CountedWindow>(QStringLiteral("Mainbd"));
    QPointer<QWidget> first = hub.show(QStringLiteral("Mainbd"));
    QVERIFY(first);
    hub.unload(first);
    QVERIFY(first->isHidden());
    QVERIFY(!hub.find(QStringLiteral("Mainbd")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    QWidget* second = hub.show(QStringLiteral("Mainbd"));
    QVERIFY(second);
    QCOMPARE(CountedWindow::made, 2);
    // A window loaded without being shown stays hidden until it is asked for.
    hub.registerWindowClass<CountedWindow>(QStringLiteral("Form1"));
    QWidget* loaded = hub.load(QStringLiteral("Form1"));
    QVERIFY(loaded);
    QVERIFY(loaded->isHidden());
}

void TestPlatform::unknownNamesGiveNothing()
{
    AppContext ctx;
    ScriptedDesktop desk;
    AppHub hub(ctx, desk);
    QVERIFY(!hub.show(QStringLiteral("Formcsdt")));
    QVERIFY(!hub.find(QStringLiteral("Formcsdt")));
    hub.unload(nullptr); // nothing to do, nothing breaks
}

void TestPlatform::windowsThatFailTheirLoadAreDropped_data()
{
    QTest::addColumn<bool>("loads");
    QTest::newRow("load fails") << false;
    QTest::newRow("load works") << true;
}

void TestPlatform::windowsThatFailTheirLoadAreDropped()
{
    QFETCH(bool, loads);
    AppContext ctx;
    ScriptedDesktop desk;
    AppHub hub(ctx, desk);
    hub.registerWindowClass<LoadingWindow>(QStringLiteral("Selmnsj"), loads);
    QWidget* w = hub.show(QStringLiteral("Selmnsj"));
    QCOMPARE(w != nullptr, loads);
    QCOMPARE(hub.find(QStringLiteral("Selmnsj")) != nullptr, loads);
}

void TestPlatform::quitHandsTheExitStatusToTheEventLoop_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("退出") << 0;
    QTest::newRow("an orderly stop after a failure") << 1;
}

void TestPlatform::quitHandsTheExitStatusToTheEventLoop()
{
    QFETCH(int, code);
    AppContext ctx;
    ScriptedDesktop desk;
    AppHub hub(ctx, desk);
    QTimer::singleShot(0, [&hub, code] { hub.quit(code); });
    QCOMPARE(QCoreApplication::exec(), code);
    QVERIFY(hub.quitRequested());
    QCOMPARE(hub.exitCode(), code);
}

void TestPlatform::linksAreHandedOverAsStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    QTest::newRow("web address") << "https://example.com/shop?a=1&b=2"
                                 << "https://example.com/shop?a=1&b=2";
    QTest::newRow("mail link") << "mailto:service@example.com"
                               << "mailto:service@example.com";
    QTest::newRow("bare mail address") << "service@example.com"
                                       << "mailto:service@example.com";
    QTest::newRow("other scheme") << "tencent://message/?uin=1"
                                  << "tencent://message/?uin=1";
    QTest::newRow("Chinese in the path") << "https://example.com/店"
                                         << "https://example.com/店";
    QTest::newRow("no scheme, a host") << "www.example.com"
                                       << "http://www.example.com";
}

void TestPlatform::linksAreHandedOverAsStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    QCOMPARE(linkUrl(stored).toString(), opened);
}

// The busy cursor and the progress line come after their times, not before, and go with the
// indicator.
void TestPlatform::busyIndicatorFollowsItsTimes_data()
{
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<int>("progressAfter");
    QTest::addColumn<bool>("cursor");
    QTest::addColumn<bool>("progress");
    QTest::newRow("short work shows nothing") << 60000 << 60000 << false << false;
    QTest::newRow("the cursor first") << 0 << 60000 << true << false;
    QTest::newRow("then the progress line") << 0 << 0 << true << true;
}

void TestPlatform::busyIndicatorFollowsItsTimes()
{
    QFETCH(int, cursorAfter);
    QFETCH(int, progressAfter);
    QFETCH(bool, cursor);
    QFETCH(bool, progress);
    QWidget window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        BusyIndicator busy(&window, QStringLiteral("正在准备练习题，请稍候……"),
                           BusyTiming{cursorAfter, progressAfter, 0});
        busy.tick();
        QCOMPARE(busy.cursorShown(), cursor);
        QCOMPARE(QGuiApplication::overrideCursor() != nullptr, cursor);
        if (cursor)
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        auto* panel = window.findChild<QWidget*>(QStringLiteral("BusyPanel"));
        QCOMPARE(panel != nullptr, progress);
        if (progress) {
            QCOMPARE(busy.progressPanel(), panel);
            QVERIFY(panel->isVisible());
            QVERIFY(window.rect().contains(panel->geometry()));
            QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("BusyText"))->text(),
                     QStringLiteral("正在准备练习题，请稍候……"));
            QCOMPARE(panel->findChild<QProgressBar*>(QStringLiteral("BusyBar"))->maximum(), 0);
        }
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("BusyPanel")));
}

// While the work ticks, what waits for the window's thread (a repaint, a queued call) is handled,
// but only every so often.
void TestPlatform::busyIndicatorKeepsTheWindowPainted()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int handled = 0;
    {
        BusyIndicator slow(&window, QStringLiteral("x"), BusyTiming{60000, 60000, 60000});
        QMetaObject::invokeMethod(
            &window, [&handled] { ++handled; }, Qt::QueuedConnection);
        slow.tick();
        QCOMPARE(handled, 0); // not yet its time
    }
    QCoreApplication::processEvents();
    QCOMPARE(handled, 1);
    BusyIndicator busy(&window, QStringLiteral("x"), BusyTiming{60000, 60000, 0});
    QMetaObject::invokeMethod(
        &window, [&handled] { ++handled; }, Qt::QueuedConnection);
    busy.tick();
    QCOMPARE(handled, 2);
}

void TestPlatform::qtDialogsSpeakChinese()
{
    // The tests run with LANG=C.UTF-8: Chinese is chosen whatever the machine's locale.
    QVERIFY(installChineseTranslations(*qApp));
    QCOMPARE(QLocale().language(), QLocale::Chinese);

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    QCOMPARE(colours.windowTitle(), QStringLiteral("选择颜色"));
    auto* box = colours.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QCOMPARE(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QStringList texts;
    for (const QPushButton* b : colours.findChildren<QPushButton*>())
        texts << b->text();
    QVERIFY2(texts.contains(QStringLiteral("添加到自定义颜色(&A)")), qPrintable(texts.join(u'|')));

    QInputDialog input;
    input.show();
    auto* inputButtons = input.findChild<QDialogButtonBox*>();
    QVERIFY(inputButtons);
    QCOMPARE(inputButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
