#include "platform/Widgets.h"
#include "platform/WinColour.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

QFont designFont(const QString& family, double pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void installFontSubstitutes()
{
    const QStringList serif{QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList sans{QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), serif);
    QFont::insertSubstitutions(QStringLiteral("黑体"), sans);
}

void setBackColour(QWidget* w, qint32 colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fromWinColour(colour));
    p.setColor(QPalette::Button, fromWinColour(colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setForeColour(QWidget* w, qint32 colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fromWinColour(colour));
    p.setColor(QPalette::ButtonText, fromWinColour(colour));
    p.setColor(QPalette::Text, fromWinColour(colour));
    w->setPalette(p);
}

void setTransparent(QWidget* w)
{
    w->setAutoFillBackground(false);
    w->setAttribute(Qt::WA_TranslucentBackground);
}

qint32 backColour(const QWidget* w)
{
    return toWinColour(w->palette().color(QPalette::Window));
}
qint32 foreColour(const QWidget* w)
{
    return toWinColour(w->palette().color(QPalette::WindowText));
}

void setDesignName(QWidget* w, const QString& name, int index)
{
    w->setObjectName(index < 0 ? name : QStringLiteral("%1_%2").arg(name).arg(index));
}

void centreOnScreen(QWidget* w)
{
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}
