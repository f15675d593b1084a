#include "platform/BusyIndicator.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

BusyIndicator::BusyIndicator(QWidget* window, const QString& text, const BusyTiming& timing)
    : m_window(window), m_text(text), m_timing(timing)
{
    m_clock.start();
    tick();
}

BusyIndicator::~BusyIndicator()
{
    if (m_cursorShown)
        QApplication::restoreOverrideCursor();
    delete m_panel.data();
}

void BusyIndicator::tick()
{
    // Events handled here may call back into the work's progress handler; they are not work.
    if (m_inTick)
        return;
    m_inTick = true;
    const qint64 now = m_clock.elapsed();
    bool changed = false;
    if (!m_cursorShown && now >= m_timing.cursorAfterMs) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorShown = true;
        changed = true;
    }
    if (!m_panel && m_window && now >= m_timing.progressAfterMs) {
        showPanel();
        changed = true;
    }
    if (changed || now - m_lastPaint >= m_timing.paintEveryMs) {
        m_lastPaint = now;
        // Paint, expose and timer events; a click or a key stays queued until the work is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    m_inTick = false;
}

void BusyIndicator::showPanel()
{
    auto* panel = new QFrame(m_window);
    panel->setObjectName(QStringLiteral("BusyPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(panel);
    auto* label = new QLabel(m_text, panel);
    label->setObjectName(QStringLiteral("BusyText"));
    auto* bar = new QProgressBar(panel);
    bar->setObjectName(QStringLiteral("BusyBar"));
    bar->setRange(0, 0); // under way, with no end known: the bar runs to and fro
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    layout->addWidget(label);
    layout->addWidget(bar);
    panel->adjustSize();
    const QSize size = panel->sizeHint();
    const QRect area = m_window->rect();
    panel->setGeometry(area.center().x() - size.width() / 2, area.bottom() - size.height() - 12, size.width(),
                       size.height());
    panel->raise();
    panel->show();
    m_panel = panel;
}
