#include "scores/ReviewChart.h"
#include "platform/Widgets.h"

#include <QPainter>
#include <algorithm>

namespace {

QString dayText(const QDate& day, int index)
{
    static const char16_t* const weekdays[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    if (index == 0)
        return QStringLiteral("今天");
    return day.toString(QStringLiteral("MM-dd")) + QStringLiteral(" 周") +
           QString::fromUtf16(weekdays[day.dayOfWeek() - 1]);
}

} // namespace

ReviewChart::ReviewChart(QWidget* parent) : QWidget(parent) {}

void ReviewChart::setPlan(const ReviewPlan& plan)
{
    m_plan = plan;
    setToolTip(rowTexts().join(u'\n'));
    update();
}

QString ReviewChart::emptyText()
{
    return QStringLiteral("还没有做过的题。\n做过练习或模拟考试后，\n这里按天排出复习的题数。");
}

QStringList ReviewChart::rowTexts() const
{
    QStringList rows;
    for (int i = 0; i < m_plan.days.size(); ++i)
        rows << QStringLiteral("%1：%2题").arg(dayText(m_plan.days[i], i)).arg(m_plan.due.value(i));
    return rows;
}

void ReviewChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(170, 180, 175), 1));
    p.setBrush(Qt::white);
    p.drawRect(frame);
    p.setFont(designFont(QStringLiteral("宋体"), 9));
    if (m_plan.reviewed == 0 || m_plan.days.isEmpty()) {
        p.setPen(QColor(80, 80, 80));
        p.drawText(frame, Qt::AlignCenter, emptyText());
        return;
    }
    const int busiest = std::max(1, *std::max_element(m_plan.due.cbegin(), m_plan.due.cend()));
    const qreal margin = 6;
    const qreal rowHeight = std::min<qreal>(20, (frame.height() - 2 * margin) / m_plan.days.size());
    const qreal labelWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("00-00 周一")) + 6;
    const qreal countWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 4;
    const qreal barLeft = frame.left() + margin + labelWidth;
    const qreal barSpace = frame.width() - 2 * margin - labelWidth - countWidth;
    for (int i = 0; i < m_plan.days.size(); ++i) {
        const qreal top = frame.top() + margin + i * rowHeight;
        const int n = m_plan.due.value(i);
        p.setPen(i == 0 ? QColor(180, 40, 30) : QColor(40, 40, 40));
        p.drawText(QRectF(frame.left() + margin, top, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   dayText(m_plan.days[i], i));
        if (n > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == 0 ? QColor(226, 96, 76) : QColor(90, 140, 200));
            p.drawRoundedRect(QRectF(barLeft, top + 3, std::max<qreal>(2, barSpace * n / busiest), rowHeight - 6), 2,
                              2);
        }
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(barLeft + barSpace, top, countWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(n));
    }
}
