/*
 * Builds the bank catalogue window on a fixed design measured in twips: a title, a motto, one
 * clickable bank entry and a back picture, each placed with twips()/twipsRect(). The constructor
 * calls Form_Load last, once every label exists, because Form_Load writes Label3's text and copies
 * the bank's ChapterKey into the shared context. Both the entry and the back picture pass control
 * to the WindowHub. This window unloads itself only after the hub reports that the next window was
 * shown.
 */
#include "selection/Seltkfg.h"
#include "board/AppContext.h"
#include "board/BankCatalogue.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "selection/BackPicture.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>

namespace {
const int designWidth = 7200;
const int designHeight = 5400;
const qint32 blue = 0xFF0000; // Windows layout: blue in the third byte
} // namespace

Seltkfg::Seltkfg(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub)
{
    setDesignName(this, WindowNames::Seltkfg);
    setFixedSize(twips(designWidth), twips(designHeight));

    Label3 = new QLabel(this);
    setDesignName(Label3, QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(240, 480, 6720, 720));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(designFont(QStringLiteral("黑体"), 21.75, true));
    setForeColour(Label3, 0x7A4A1E); // RGB(30, 74, 122)

    Label14 = new QLabel(QStringLiteral("不经一番彻骨寒，哪来梅花扑鼻香"), this);
    setDesignName(Label14, QStringLiteral("Label14"));
    Label14->setGeometry(twipsRect(240, 1320, 6720, 420));
    Label14->setAlignment(Qt::AlignCenter);
    Label14->setFont(designFont(QStringLiteral("宋体"), 12));
    setForeColour(Label14, 0x3C6E3C); // RGB(60, 110, 60)

    Label4 = new ClickLabel(this);
    setDesignName(Label4, QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("财会历年试卷"));
    Label4->setGeometry(twipsRect(1800, 2580, 3600, 540));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFont(designFont(QStringLiteral("宋体"), 15, true));
    setForeColour(Label4, blue);
    Label4->setCursor(Qt::PointingHandCursor);
    connect(Label4, &ClickLabel::clicked, this, &Seltkfg::Label4_Click);

    Image1 = new ClickLabel(this);
    setDesignName(Image1, QStringLiteral("Image1"));
    // The picture is anchored to the bottom-right corner. It starts at x = 7200 − 1200 = 6000 and
    // y = 5400 − 780 = 4620 twips, and with a size of 1020 × 600 it leaves 180 twips to both the
    // right and bottom edges.
    Image1->setGeometry(twipsRect(designWidth - 1200, designHeight - 780, 1020, 600));
    Image1->setPixmap(backPicture(Image1->size(), QStringLiteral("返回")));
    Image1->setAccessibleName(QStringLiteral("返回"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("返回主界面"));
    connect(Image1, &ClickLabel::clicked, this, &Seltkfg::Image1_Click);

    centreOnScreen(this);
    Form_Load();
}

void Seltkfg::Form_Load()
{
    AppContext& ctx = m_hub.context();
    m_subject = catalogueBank().subject;
    // Smart selection reads ChapterKey from the shared bank context when it builds its chapter
    // list, so the key is copied there as soon as the catalogue loads.
    ctx.bank.ChapterKey = catalogueBank().ChapterKey;
    setWindowTitle(ctx.settings.BrandLine + QStringLiteral("--请您选择学习题库！"));
    Label3->setText(QStringLiteral("2014注税") + m_subject + QStringLiteral("Tavrin题库"));
}

void Seltkfg::Label4_Click()
{
    // This runs before show, so the shared bank context is already filled in when the next window
    // loads.
    chooseCatalogueBank(m_hub.context().bank);
    // Smart selection that cannot open the bank has said why; the catalogue then stays.
    if (m_hub.show(WindowNames::Selmnsj))
        m_hub.unload(this);
}

// No close button: a close from the window manager goes back as the back picture does.
void Seltkfg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. Image1_Click then unloads it only if the main
    // board could be shown, so a failed show leaves the catalogue on screen.
    event->ignore();
    Image1_Click();
}

void Seltkfg::Image1_Click()
{
    // The unload waits for a successful show; if the show fails, this window stays in place.
    if (m_hub.show(WindowNames::Mainbd))
        m_hub.unload(this);
}

void Seltkfg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // The gradient runs along the diagonal, from the top-left corner to the bottom-right.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(232, 242, 252));
    g.setColorAt(1, QColor(214, 236, 222));
    p.fillRect(r, g);
    // A card behind the one entry.
    p.setPen(QPen(QColor(70, 120, 170, 120), 1));
    p.setBrush(QColor(255, 255, 255, 150));
    // The card spans x 1440..5760 and y 2280..3420 twips. It frames the entry (1800..5400 by
    // 2580..3120) with 360 twips of margin on each side and 300 above and below.
    p.drawRoundedRect(QRectF(twips(1440), twips(2280), twips(4320), twips(1140)), 10, 10);
    p.setPen(QPen(QColor(70, 120, 170, 90), 1));
    // The divider sits at y = 1860 twips, below the motto's bottom edge (1320 + 420 = 1740). It is
    // inset 1800 twips from both sides, and the right end is mirrored through r.width().
    p.drawLine(QPointF(twips(1800), twips(1860)), QPointF(r.width() - twips(1800), twips(1860)));
}
