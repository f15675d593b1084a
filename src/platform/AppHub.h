#pragma once
#include "platform/WindowHub.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

// The hub of the windows: creates them by name from the factories registered with it, keeps at most
// one of each and deletes a window when it unloads. It knows no window of its own; the program's list
// is registered at start-up, and a test registers the windows it tests beside stand-ins.
class AppHub : public WindowHub {
  public:
    using Factory = std::function<QWidget*(WindowHub&)>;

    AppHub(AppContext& ctx, Desktop& desktop);
    ~AppHub() override;

    void registerWindow(const QString& name, Factory factory);
    // Registers window class W made as W(hub, args...). A class with isLoaded() whose load failed has
    // said why; it is dropped and no window is shown.
    template <typename W, typename... Args> void registerWindowClass(const QString& name, Args... args)
    {
        registerWindow(name, [=](WindowHub& hub) -> QWidget* {
            auto* w = new W(hub, args...);
            if constexpr (requires { w->isLoaded(); }) {
                if (!w->isLoaded()) {
                    delete w;
                    return nullptr;
                }
            }
            return w;
        });
    }

    QWidget* show(const QString& name) override;
    QWidget* load(const QString& name) override;
    QWidget* find(const QString& name) const override;
    void unload(QWidget* window) override;
    void quit(int exitCode) override;
    AppContext& context() override { return m_ctx; }
    Desktop& desktop() override { return m_desktop; }

    bool quitRequested() const { return m_quitRequested; }
    int exitCode() const { return m_exitCode; }

  private:
    AppContext& m_ctx;
    Desktop& m_desktop;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    bool m_quitRequested = false;
    int m_exitCode = 0;
};
