// The window hub: windows made by name, one of each, deleted when they unload.
#include "AppContext.h"
#include "AppHub.h"
#include "RealDesktop.h"
#include "ScriptedDesktop.h"
#include "Translations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPointer>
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
