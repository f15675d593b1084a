#include "app/Welcome.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

namespace {

const int designWidth = 7200;
const int designHeight = 4800;

QPixmap titlePicture(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(pm.rect());
    // A soft shadow under the title so it stands out from the background.
    QFont f = designFont(QStringLiteral("宋体"), 26, true);
    p.setFont(f);
    const QString title = QStringLiteral("税务师《财务与会计》");
    p.setPen(QColor(10, 40, 60, 110));
    p.drawText(r.translated(2, 2), Qt::AlignCenter, title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(r, Qt::AlignCenter, title);
    return pm;
}

QPixmap entryPicture(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(2, 2, -2, -2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 214, 102));
    g.setColorAt(1, QColor(230, 150, 30));
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.drawPath(path);
    p.setFont(designFont(QStringLiteral("黑体"), 16, true));
    p.setPen(QColor(120, 50, 0));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("进入"));
    return pm;
}

} // namespace

Welcome::Welcome(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_hub(hub)
{
    setDesignName(this, WindowNames::Welcome);
    setFixedSize(twips(designWidth), twips(designHeight));

    Image1 = new QLabel(this);
    setDesignName(Image1, QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(360, 1080, 6480, 1200));
    Image1->setPixmap(titlePicture(Image1->size()));

    Image2 = new ClickLabel(this);
    setDesignName(Image2, QStringLiteral("Image2"));
    Image2->setGeometry(twipsRect(2880, 3240, 1440, 600));
    Image2->setPixmap(entryPicture(Image2->size()));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setAccessibleName(QStringLiteral("进入")); // the word the picture shows
    connect(Image2, &ClickLabel::clicked, this, &Welcome::Image2_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &Welcome::Timer1_Timer);
    Timer1->start();

    centreOnScreen(this);
}

void Welcome::Timer1_Timer()
{
    enterMainBoard();
}

void Welcome::Image2_Click()
{
    enterMainBoard();
}

// A close from the window manager enters at once, as the click does: no process is left without a
// window.
void Welcome::closeEvent(QCloseEvent* event)
{
    event->ignore();
    enterMainBoard();
}

// Whichever comes first, the click or the timer, enters; the other then finds nothing to do.
void Welcome::enterMainBoard()
{
    if (m_entered)
        return;
    m_entered = true;
    Timer1->stop();
    m_hub.show(WindowNames::Mainbd);
    m_hub.unload(this);
}

void Welcome::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(28, 94, 150));
    g.setColorAt(0.55, QColor(38, 140, 150));
    g.setColorAt(1, QColor(70, 170, 120));
    p.fillRect(r, g);
    // Two gentle arcs give the background some depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(r.width() * 0.85, r.height() * 1.05), r.width() * 0.55, r.height() * 0.6);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(r.width() * 0.1, -r.height() * 0.15), r.width() * 0.45, r.height() * 0.5);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(QPointF(twips(1200), twips(2460)), QPointF(r.width() - twips(1200), twips(2460)));
    p.setPen(QColor(235, 245, 240));
    p.setFont(designFont(QStringLiteral("宋体"), 10.5));
    p.drawText(QRectF(0, twips(2580), r.width(), twips(360)), Qt::AlignCenter,
               QStringLiteral("历年真题 · 智能选题 · 模拟考试"));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}
