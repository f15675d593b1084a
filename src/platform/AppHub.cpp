#include "platform/AppHub.h"

#include <QCoreApplication>
#include <QWidget>

AppHub::AppHub(AppContext& ctx, Desktop& desktop) : m_ctx(ctx), m_desktop(desktop) {}

AppHub::~AppHub()
{
    for (auto& w : m_windows)
        delete w.data();
}

void AppHub::registerWindow(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QWidget* AppHub::load(const QString& name)
{
    if (QWidget* w = find(name))
        return w;
    const auto f = m_factories.constFind(name);
    if (f == m_factories.cend())
        return nullptr;
    QWidget* w = (*f)(*this);
    if (!w)
        return nullptr;
    w->setObjectName(name);
    m_windows.insert(name, w);
    return w;
}

QWidget* AppHub::show(const QString& name)
{
    QWidget* w = load(name);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

QWidget* AppHub::find(const QString& name) const
{
    const auto it = m_windows.constFind(name);
    return it == m_windows.cend() ? nullptr : it->data();
}

void AppHub::unload(QWidget* window)
{
    if (!window)
        return;
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->data() == window) {
            m_windows.erase(it);
            break;
        }
    }
    window->hide();
    window->deleteLater();
}

void AppHub::quit(int exitCode)
{
    m_quitRequested = true;
    m_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}
