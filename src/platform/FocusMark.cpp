#include "platform/FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusMark::FocusMark(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("FocusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusMark::follow(QWidget* focused)
{
    QWidget* window = parentWidget();
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = nullptr;
    // The control itself, or the one it is part of (the text line of a combo box).
    QWidget* control = focused;
    while (control && control->parentWidget() != window)
        control = control->parentWidget();
    if (!control || control == this) {
        hide();
        return;
    }
    m_target = control;
    m_target->installEventFilter(this);
    place();
}

void FocusMark::place()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    setGeometry(m_target->geometry().adjusted(-Width, -Width, Width, Width));
    raise();
    show();
    update();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Orange, dashed over white: seen on the boards' green buttons and on any background colour.
    QPen white(Qt::white, Width);
    white.setJoinStyle(Qt::MiterJoin);
    p.setPen(white);
    const QRectF frame = QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0);
    p.drawRect(frame);
    QPen orange(QColor(255, 102, 0), Width, Qt::DashLine);
    orange.setJoinStyle(Qt::MiterJoin);
    p.setPen(orange);
    p.drawRect(frame);
}
