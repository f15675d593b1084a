#include "board/ReadingLabel.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextOption>
#include <QWheelEvent>
#include <cmath>

ReadingLabel::ReadingLabel(QWidget* parent) : ClickLabel(parent), m_bar(new QScrollBar(Qt::Vertical, this))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    m_bar->hide();
    m_bar->setCursor(Qt::ArrowCursor);
    connect(m_bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

qreal ReadingLabel::lineStep() const
{
    // About 1.15 of the character height, as Song has it.
    return QFontInfo(font()).pixelSize() * 1.15 + 0.5;
}

qreal ReadingLabel::layoutLines(qreal width)
{
    m_layout.setText(text());
    m_layout.setFont(font());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
    const QFontMetricsF fm(font());
    // The first baseline sits where the ink of a Chinese character begins at the top, not below the
    // font's whole ascent.
    const QRectF ink = fm.tightBoundingRect(QStringLiteral("国"));
    const qreal inkAscent = -ink.top();
    const qreal step = lineStep();
    qreal baseline = std::ceil(inkAscent) + 1;
    qreal bottom = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, baseline - line.ascent()));
        bottom = baseline + ink.bottom() + 1;
        baseline += step;
    }
    m_layout.endLayout();
    return text().isEmpty() ? 0 : bottom;
}

void ReadingLabel::ensureLayout()
{
    const QRect area = contentsRect();
    if (m_laidText == text() && m_laidFont == font() && m_laidWidth == area.width() && m_laidHeight == area.height())
        return;
    const bool newText = m_laidText != text();
    m_laidText = text();
    m_laidFont = font();
    m_laidWidth = area.width();
    m_laidHeight = area.height();

    m_textHeight = layoutLines(area.width());
    const bool overflow = m_textHeight > area.height() + 0.5;
    if (overflow) {
        // Laid out again beside the scroll bar.
        const int barWidth = std::min(style()->pixelMetric(QStyle::PM_ScrollBarExtent), area.width() / 4);
        m_textHeight = layoutLines(area.width() - barWidth - 2);
        m_bar->setGeometry(area.right() + 1 - barWidth, area.top(), barWidth, area.height());
        m_bar->setRange(0, int(std::ceil(m_textHeight)) - area.height());
        m_bar->setPageStep(area.height());
        m_bar->setSingleStep(int(std::ceil(lineStep())));
    } else {
        m_bar->setRange(0, 0);
    }
    if (newText)
        m_bar->setValue(0); // a new text starts at its top
    m_bar->setVisible(overflow);
}

int ReadingLabel::textHeight()
{
    ensureLayout();
    return int(std::ceil(m_textHeight));
}

void ReadingLabel::paintEvent(QPaintEvent*)
{
    ensureLayout();
    QPainter p(this);
    const QRect area = contentsRect();
    p.setClipRect(area);
    p.setPen(palette().color(foregroundRole()));
    m_layout.draw(&p, QPointF(area.left(), area.top() - (m_bar->isVisible() ? m_bar->value() : 0)));
}

void ReadingLabel::resizeEvent(QResizeEvent* event)
{
    ClickLabel::resizeEvent(event);
    ensureLayout();
}

void ReadingLabel::changeEvent(QEvent* event)
{
    ClickLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ensureLayout();
}

void ReadingLabel::wheelEvent(QWheelEvent* event)
{
    ensureLayout();
    if (!m_bar->isVisible()) {
        ClickLabel::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(m_bar, event);
}
