#pragma once
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

// Watches the busy indicator's progress line from the moment it is made until stop(): whether the line
// was painted on `window`, whether the busy cursor was up while it was, and the line's text.
class BusyWatch : public QObject {
  public:
    explicit BusyWatch(QWidget* window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~BusyWatch() override { stop(); }
    void stop() { QCoreApplication::instance()->removeEventFilter(this); }

    bool painted = false;
    bool busyCursor = false;
    QString text;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("BusyPanel")) {
            painted = o->parent() == m_window.data();
            busyCursor =
                QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (auto* label = o->findChild<QLabel*>(QStringLiteral("BusyText")))
                text = label->text();
        }
        return false;
    }

  private:
    QPointer<QWidget> m_window;
};
