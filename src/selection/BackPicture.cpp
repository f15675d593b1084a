#include "selection/BackPicture.h"
#include "platform/Widgets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap backPicture(const QSize& size, const QString& caption)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(96, 170, 220));
    g.setColorAt(1, QColor(40, 110, 170));
    QPainterPath body;
    body.addRoundedRect(r, 6, 6);
    p.fillPath(body, g);

    // Arrow on the left third.
    const qreal h = r.height();
    const qreal ax = r.left() + h * 0.25;
    const qreal aw = h * 0.5;
    QPainterPath arrow;
    arrow.moveTo(ax, r.center().y());
    arrow.lineTo(ax + aw * 0.55, r.top() + h * 0.22);
    arrow.lineTo(ax + aw * 0.55, r.top() + h * 0.38);
    arrow.lineTo(ax + aw, r.top() + h * 0.38);
    arrow.lineTo(ax + aw, r.top() + h * 0.62);
    arrow.lineTo(ax + aw * 0.55, r.top() + h * 0.62);
    arrow.lineTo(ax + aw * 0.55, r.top() + h * 0.78);
    arrow.closeSubpath();
    p.fillPath(arrow, Qt::white);

    p.setPen(Qt::white);
    p.setFont(designFont(QStringLiteral("宋体"), 10.5, true));
    p.drawText(r.adjusted(ax + aw - r.left() + 2, 0, 0, 0), Qt::AlignCenter, caption);
    return pm;
}
