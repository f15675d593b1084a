#include "scores/TrendChart.h"
#include "platform/Widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor examColour(32, 96, 200);
const QColor practiceColour(224, 118, 20);
const QColor axisColour(90, 100, 110);
const QColor gridColour(220, 226, 232);
const QColor textColour(50, 60, 70);

// Room around the plot: score labels and title at the left, dates and title below, legend above.
const qreal leftRoom = 58, rightRoom = 18, topRoom = 30, bottomRoom = 48;
const int maxTicks = 8;
const int markerLimit = 150;    // series longer than this are drawn as a line alone
const qreal hoverReach = 10;    // pixels
const qsizetype linePiece = 32; // points of a line drawn in one stroke

QFont chartFont(double points, bool bold = false)
{
    return designFont(QStringLiteral("宋体"), points, bold);
}

} // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TrendChart::emptyText()
{
    return QStringLiteral("还没有成绩记录。做完一次练习或模拟考试后，这里会画出您的成绩走势。");
}

QString TrendChart::examSeriesName()
{
    return QStringLiteral("全真模式");
}

QString TrendChart::practiceSeriesName()
{
    return QStringLiteral("练习模式");
}

void TrendChart::setTrend(ScoreTrend trend)
{
    m_trend = std::move(trend);
    m_range = chartTimeRange(m_trend.first(), m_trend.last());
    m_top = scoreAxisTop(m_trend.highest());
    layoutPoints();
    m_hoverSeries = m_hoverIndex = -1;
    m_hoverText.clear();
    update();
}

QRectF TrendChart::plotArea() const
{
    return QRectF(leftRoom, topRoom, std::max<qreal>(10, width() - leftRoom - rightRoom),
                  std::max<qreal>(10, height() - topRoom - bottomRoom));
}

QPointF TrendChart::pointPosition(int s, int index) const
{
    return m_positions[s].value(index);
}

void TrendChart::layoutPoints()
{
    const QRectF plot = plotArea();
    // Ticks about every 75 pixels at the most.
    m_ticks = timeTicks(m_range, std::clamp(int(plot.width() / 75), 2, maxTicks));
    const qint64 span = m_range.from.isValid() ? std::max<qint64>(1, m_range.from.msecsTo(m_range.to)) : 1;
    for (int s = 0; s < 2; ++s) {
        const QVector<TrendPoint>& points = series(s);
        QVector<QPointF>& out = m_positions[s];
        out.resize(points.size());
        for (int i = 0; i < points.size(); ++i) {
            const qreal x = plot.left() + plot.width() * qreal(m_range.from.msecsTo(points[i].when)) / qreal(span);
            const qreal y = plot.bottom() - plot.height() * std::clamp(points[i].score / m_top, 0.0, 1.0);
            out[i] = QPointF(x, y);
        }
        m_lines[s] = thinForDrawing(out);
    }
}

void TrendChart::resizeEvent(QResizeEvent*)
{
    layoutPoints();
}

void TrendChart::hoverAt(const QPointF& pos)
{
    int bestSeries = -1, bestIndex = -1;
    qreal best = hoverReach * hoverReach;
    for (int s = 0; s < 2; ++s) {
        const QVector<QPointF>& points = m_positions[s];
        for (int i = 0; i < points.size(); ++i) {
            const QPointF d = points[i] - pos;
            const qreal dist = d.x() * d.x() + d.y() * d.y();
            if (dist <= best) {
                best = dist;
                bestSeries = s;
                bestIndex = i;
            }
        }
    }
    if (bestSeries == m_hoverSeries && bestIndex == m_hoverIndex)
        return;
    m_hoverSeries = bestSeries;
    m_hoverIndex = bestIndex;
    m_hoverText = bestSeries < 0 ? QString()
                                 : pointText(bestSeries == 0 ? examSeriesName() : practiceSeriesName(),
                                             series(bestSeries)[bestIndex]);
    update();
}

void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position());
}

void TrendChart::leaveEvent(QEvent*)
{
    if (m_hoverSeries < 0)
        return;
    m_hoverSeries = m_hoverIndex = -1;
    m_hoverText.clear();
    update();
}

void TrendChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(180, 200, 190), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    if (m_trend.isEmpty()) {
        p.setPen(textColour);
        p.setFont(chartFont(11));
        p.drawText(QRectF(rect()).adjusted(40, 20, -40, -20), Qt::AlignCenter | Qt::TextWordWrap, emptyText());
        return;
    }

    const QRectF plot = plotArea();
    const QFontMetricsF small(chartFont(9));

    // Score grid and labels: every 20 points up to 100, every fifth of the top above that.
    p.setFont(chartFont(9));
    const double step = m_top <= 100 ? 20 : m_top / 5;
    for (double v = 0; v <= m_top + 1e-9; v += step) {
        const qreal y = plot.bottom() - plot.height() * v / m_top;
        p.setPen(QPen(v == 0 ? axisColour : gridColour, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(textColour);
        p.drawText(QRectF(plot.left() - 36, y - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'g', 4));
    }
    // Time ticks.
    const qint64 span = std::max<qint64>(1, m_range.from.msecsTo(m_range.to));
    for (const TimeTick& t : m_ticks) {
        const qreal x = plot.left() + plot.width() * qreal(m_range.from.msecsTo(t.when)) / qreal(span);
        p.setPen(QPen(gridColour, 1, Qt::DotLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(QPen(axisColour, 1));
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        p.setPen(textColour);
        const qreal w = small.horizontalAdvance(t.label) + 8;
        p.drawText(QRectF(x - w / 2, plot.bottom() + 5, w, 16), Qt::AlignCenter, t.label);
    }
    p.setPen(QPen(axisColour, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    // Axis titles.
    p.setPen(textColour);
    p.setFont(chartFont(9.5, true));
    p.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 18), Qt::AlignCenter, timeAxisTitle(m_range));
    p.save();
    p.translate(14, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60, -9, 120, 18), Qt::AlignCenter, QStringLiteral("成绩（分）"));
    p.restore();

    // The two lines.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[2] = {examColour, practiceColour};
    for (int s = 0; s < 2; ++s) {
        const QVector<QPointF>& points = m_positions[s];
        if (points.isEmpty())
            continue;
        QPen line(colours[s], points.size() > markerLimit ? 1.2 : 2);
        line.setCosmetic(true);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // In short pieces: the raster engine strokes an antialiased polyline as one outline, which
        // for a line of thousands of points zigzagging over itself costs a hundred times as much.
        const QVector<QPointF>& l = m_lines[s];
        for (qsizetype from = 0; from + 1 < l.size(); from += linePiece)
            p.drawPolyline(l.constData() + from, int(std::min<qsizetype>(linePiece + 1, l.size() - from)));
        if (points.size() <= markerLimit) {
            p.setBrush(Qt::white);
            for (const QPointF& pt : points)
                p.drawEllipse(pt, 3, 3);
        }
    }

    // Legend above the plot, right-aligned.
    p.setFont(chartFont(9));
    const QString legend[2] = {examSeriesName() + QStringLiteral("（%1次）").arg(m_trend.exams.size()),
                               practiceSeriesName() + QStringLiteral("（%1次）").arg(m_trend.practice.size())};
    qreal x = plot.right();
    for (int s = 1; s >= 0; --s) {
        const qreal w = small.horizontalAdvance(legend[s]);
        x -= w;
        p.setPen(textColour);
        p.drawText(QRectF(x, 6, w + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, legend[s]);
        x -= 26;
        p.setPen(QPen(colours[s], 2));
        p.drawLine(QPointF(x, 15), QPointF(x + 20, 15));
        x -= 16;
    }

    // The point under the mouse and its value.
    if (m_hoverSeries >= 0) {
        const QPointF pt = m_positions[m_hoverSeries][m_hoverIndex];
        p.setPen(QPen(colours[m_hoverSeries], 2));
        p.setBrush(colours[m_hoverSeries]);
        p.drawEllipse(pt, 4.5, 4.5);
        p.setFont(chartFont(9));
        const QFontMetricsF fm(p.font());
        const QSizeF box(fm.horizontalAdvance(m_hoverText) + 16, fm.height() + 10);
        QPointF at(pt.x() + 10, pt.y() - box.height() - 8);
        at.setX(std::clamp(at.x(), qreal(2), width() - box.width() - 2));
        if (at.y() < 2)
            at.setY(pt.y() + 10);
        const QRectF r(at, box);
        p.setPen(QPen(colours[m_hoverSeries], 1));
        p.setBrush(QColor(255, 255, 240));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(textColour);
        p.drawText(r, Qt::AlignCenter, m_hoverText);
    }
}
