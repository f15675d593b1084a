#pragma once
#include "platform/AppHub.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QWidget>
#include <memory>

// The hub of the tests: "退出" is counted instead of ending the test. It knows only the windows a
// test registers.
class TestHub : public AppHub {
  public:
    using AppHub::AppHub;
    void quit(int exitCode) override
    {
        ++quits;
        exitCodes << exitCode;
    }
    int quits = 0;
    QList<int> exitCodes;
};

// Stands in for a window the module under test does not own (the main board, the editors).
class StandInWindow : public QWidget {};

// What a window test starts from: a data folder built from a few lines, the scripted desktop and a
// hub over them. Torn down in order: the session cursor, then the windows, then their deferred deletes.
struct WindowRig {
    TestData data;
    ScriptedDesktop desk;
    std::unique_ptr<TestHub> hub;

    explicit WindowRig(const SourceSet& set)
    {
        data.build(set);
        data.ctx().busyTimeout = 50; // a held file is reported at once
        hub = std::make_unique<TestHub>(data.ctx(), desk);
    }
    ~WindowRig()
    {
        data.ctx().session.SessionPaper.reset();
        hub.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    AppContext& ctx() { return data.ctx(); }
    // `name` opens a plain stand-in window.
    void standIn(const QString& name)
    {
        hub->registerWindow(name, [](WindowHub&) { return new StandInWindow; });
    }
};
