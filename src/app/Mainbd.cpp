#include "app/Mainbd.h"
#include "app/AutomaticBackup.h"
#include "board/AppContext.h"
#include "exam/ExamResume.h"
#include "exam/ExamSession.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "store/ScoreRecord.h"
#include "store/SettingsRecord.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <exception>

namespace {

const int designWidth = 7200;
const int designHeight = 5400;
const qint32 red = 255;
const qint32 linkBlue = 0xA05010; // RGB(16, 80, 160) in the Windows layout

ClickLabel* linkLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* l = new ClickLabel(parent);
    setDesignName(l, name);
    l->setText(caption);
    l->setGeometry(geometry);
    l->setFont(designFont(QStringLiteral("宋体"), 10.5));
    setForeColour(l, linkBlue);
    l->setCursor(Qt::PointingHandCursor);
    l->setVisible(false);
    return l;
}

QPushButton* commandButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* b = new QPushButton(caption, parent);
    setDesignName(b, name);
    b->setGeometry(geometry);
    b->setFont(designFont(QStringLiteral("宋体"), 12));
    return b;
}

} // namespace

QString Mainbd::makerBlogAddress()
{
    return QStringLiteral("https://example.com/blog");
}

Mainbd::Mainbd(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub)
{
    setDesignName(this, WindowNames::Mainbd);
    setFixedSize(twips(designWidth), twips(designHeight));

    Label1 = new QLabel(this);
    setDesignName(Label1, QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(240, 600, 6720, 720));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(designFont(QStringLiteral("宋体"), 24, true));

    Label10 = new QLabel(QStringLiteral("财务与会计"), this);
    setDesignName(Label10, QStringLiteral("Label10"));
    Label10->setGeometry(twipsRect(240, 1440, 6720, 540));
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setFont(designFont(QStringLiteral("宋体"), 18, true));

    Label2 = new ClickLabel(this);
    setDesignName(Label2, QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(240, 2160, 6720, 480));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(designFont(QStringLiteral("宋体"), 15.75, true));
    setForeColour(Label2, red);
    Label2->setCursor(Qt::PointingHandCursor);
    connect(Label2, &ClickLabel::clicked, this, &Mainbd::Label2_Click);

    // Stacked at the right edge: score history on top, next in the middle, quit at the bottom.
    Command3 =
        commandButton(this, QStringLiteral("Command3"), QStringLiteral("查看成绩"), twipsRect(5640, 3000, 1320, 480));
    Command1 =
        commandButton(this, QStringLiteral("Command1"), QStringLiteral("下一步"), twipsRect(5640, 3660, 1320, 480));
    Command2 =
        commandButton(this, QStringLiteral("Command2"), QStringLiteral("退出"), twipsRect(5640, 4320, 1320, 480));
    connect(Command1, &QPushButton::clicked, this, &Mainbd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Mainbd::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Mainbd::Command3_Click);

    Label5 = linkLabel(this, QStringLiteral("Label5"), QString(), twipsRect(360, 3900, 5040, 300));
    Label4 = linkLabel(this, QStringLiteral("Label4"), QStringLiteral("◆软件更新"), twipsRect(360, 4440, 1200, 300));
    Label6 = linkLabel(this, QStringLiteral("Label6"), QStringLiteral("◆与我联系"), twipsRect(1680, 4440, 1200, 300));
    Label7 = linkLabel(this, QStringLiteral("Label7"), QStringLiteral("◆我的空间"), twipsRect(3000, 4440, 1200, 300));
    Label8 = linkLabel(this, QStringLiteral("Label8"), QStringLiteral("◆我的淘宝"), twipsRect(4320, 4440, 1200, 300));
    connect(Label4, &ClickLabel::clicked, this, &Mainbd::Label4_Click);
    connect(Label5, &ClickLabel::clicked, this, &Mainbd::Label5_Click);
    connect(Label6, &ClickLabel::clicked, this, &Mainbd::Label6_Click);
    connect(Label7, &ClickLabel::clicked, this, &Mainbd::Label7_Click);
    connect(Label8, &ClickLabel::clicked, this, &Mainbd::Label8_Click);

    centreOnScreen(this);
    Form_Load();
}

void Mainbd::Form_Load()
{
    AppContext& ctx = m_hub.context();
    try {
        LoadSettingsRecord(ctx);
    } catch (const StoreError& e) {
        // Nothing can go on without the settings record: say why and stop in order.
        m_hub.desktop().message(this, e.message() + QStringLiteral("\n程序将退出。"),
                                QStringLiteral("无法读取设置数据"), MsgButtons::Ok, true);
        m_hub.quit(1);
        return;
    }
    const SettingsGlobals& s = ctx.settings;
    setWindowTitle(s.BrandLine + QStringLiteral("—欢迎您！"));
    Label1->setText(s.ProductTitle);
    // A long product title is set smaller rather than cut off at both ends.
    QFont titleFont = designFont(QStringLiteral("宋体"), 24, true);
    while (titleFont.pointSizeF() > 12 && QFontMetrics(titleFont).horizontalAdvance(s.ProductTitle) > Label1->width())
        titleFont.setPointSizeF(titleFont.pointSizeF() - 1);
    Label1->setFont(titleFont);
    Label2->setText(s.BrandLine);
    Label5->setText(s.ContactLine);

    // The link labels appear only where the installation gave them something to show or open.
    Label5->setVisible(!s.ContactLine.isEmpty());
    Label4->setVisible(true);
    Label6->setVisible(!s.ContactLink.isEmpty());
    Label7->setVisible(!s.SpaceLink.isEmpty());
    Label8->setVisible(!s.ShopLink.isEmpty());
    m_loaded = true;
    if (ctx.automaticBackups && !ctx.automaticBackup)
        QTimer::singleShot(0, this, &Mainbd::StartAutomaticBackup);
    if (!ctx.examResumeChecked) {
        ctx.examResumeChecked = true;
        // Asked once the board is up, not while it is being built.
        QTimer::singleShot(0, this, &Mainbd::OfferExamResume);
    }
}

void Mainbd::OfferExamResume()
{
    AppContext& ctx = m_hub.context();
    Desktop& desk = m_hub.desktop();
    const QString& title = ctx.settings.BrandLine;
    const auto tell = [&](const QString& text) { desk.message(this, text, title, MsgButtons::Ok, true); };
    // Score rows score.dat refused before (a practice session's or a mock exam's) are stored first.
    if (const QString kept = StoreKeptScoreRows(ctx).message(); !kept.isEmpty())
        tell(kept);
    ExamResume resume(ctx);
    switch (resume.find()) {
    case ExamResume::Found::None:
        return;
    case ExamResume::Found::Damaged:
    case ExamResume::Found::Unavailable:
    case ExamResume::Found::RowStored:
        if (!resume.message().isEmpty())
            tell(resume.message());
        return;
    case ExamResume::Found::Changed: {
        // Never marked against a paper other than the one the learner sat: giving up is all there is.
        tell(resume.message());
        QString error;
        if (!resume.discard(&error))
            tell(QStringLiteral("上次的考试记录无法清除：%1").arg(error));
        return;
    }
    case ExamResume::Found::Offered:
        break;
    }
    for (;;) {
        if (desk.message(this, resume.question(), title, MsgButtons::YesNo, true) == MsgAnswer::Yes)
            break;
        if (desk.message(this, ExamResume::discardQuestion(), title, MsgButtons::YesNo, true) == MsgAnswer::Yes) {
            QString error;
            if (!resume.discard(&error))
                tell(QStringLiteral("上次的考试记录无法清除：%1").arg(error));
            return;
        }
    }

    ExamResume::Where where;
    try {
        where = resume.restore();
    } catch (const StoreError& e) {
        tell(QStringLiteral("上次的全真模式考试无法接着考：%1\n下次启动程序时会再询问。").arg(e.message()));
        return;
    }
    QWidget* shown = nullptr;
    switch (where) {
    case ExamResume::Where::Board:
        shown = m_hub.show(WindowNames::Formcsdt);
        if (auto* view = dynamic_cast<ExamQuestionView*>(shown))
            view->ShowExamQuestion();
        break;
    case ExamResume::Where::SheetOverBoard:
        // The board stays behind the sheet with its countdown running, as after a hand-in.
        if (m_hub.load(WindowNames::Formcsdt))
            shown = m_hub.show(WindowNames::Form4);
        break;
    case ExamResume::Where::Sheet:
        shown = m_hub.show(WindowNames::Form4);
        break;
    }
    if (!shown) {
        if (QWidget* board = m_hub.find(WindowNames::Formcsdt))
            m_hub.unload(board);
        ExamSession(ctx).end();
        tell(QStringLiteral("考试窗口无法打开，请与开发者联系！"));
        return;
    }
    m_hub.unload(this);
}

void Mainbd::StartAutomaticBackup()
{
    AppContext& ctx = m_hub.context();
    if (ctx.automaticBackup)
        return;
    auto backup = std::make_shared<AutomaticBackup>(ctx.dataDir, ctx.keys);
    ctx.automaticBackup = backup;
    Desktop* desk = &m_hub.desktop();
    connect(backup.get(), &AutomaticBackup::finished, backup.get(), [desk](const QString&, const QString& error) {
        if (!error.isEmpty())
            desk->message(
                nullptr,
                QStringLiteral("今天的自动备份没有完成：%1\n学习数据没有受影响，下次启动程序时会再试。").arg(error),
                QStringLiteral("自动备份"), MsgButtons::Ok, true);
    });
    backup->startIfDue();
}

void Mainbd::Command1_Click()
{
    AppContext& ctx = m_hub.context();
    ctx.BankCipherAlphabet = ctx.keys.bankAlphabet;
    if (m_hub.show(WindowNames::Seltkfg))
        m_hub.unload(this);
}

void Mainbd::Command2_Click()
{
    m_hub.quit(0);
}

// The board has no close button; a close from the window manager (Alt+F4, the task bar) is "退出",
// so no process is left running without a window.
void Mainbd::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Command2_Click();
}

void Mainbd::Command3_Click()
{
    bool shown = false;
    QString why;
    try {
        shown = m_hub.show(WindowNames::Form1) != nullptr;
    } catch (const DrillError& e) {
        why = e.message();
    } catch (const std::exception& e) {
        why = QStringLiteral("发生了意外错误（%1）。").arg(QString::fromLocal8Bit(e.what()));
    }
    if (shown)
        return;
    // The board stays; the learner is told what stood in the way when it is known.
    QString text = QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！");
    if (!why.isEmpty())
        text += u'\n' + why;
    m_hub.desktop().message(this, text, m_hub.context().settings.BrandLine, MsgButtons::Ok);
}

void Mainbd::openLink(const QString& target)
{
    if (target.isEmpty() || m_hub.desktop().openLink(target))
        return;
    // Nothing on this computer opens the link: said rather than a click that does nothing.
    m_hub.desktop().message(
        this, QStringLiteral("无法打开链接“%1”：这台电脑上没有能打开它的程序（例如网页浏览器）。").arg(target),
        m_hub.context().settings.BrandLine, MsgButtons::Ok);
}

void Mainbd::Label2_Click()
{
    openLink(m_hub.context().settings.ShopLink);
}
void Mainbd::Label4_Click()
{
    openLink(makerBlogAddress());
}
void Mainbd::Label5_Click()
{
    openLink(m_hub.context().settings.ContactLink);
}
void Mainbd::Label6_Click()
{
    openLink(m_hub.context().settings.ContactLink);
}
void Mainbd::Label7_Click()
{
    openLink(m_hub.context().settings.SpaceLink);
}
void Mainbd::Label8_Click()
{
    openLink(m_hub.context().settings.ShopLink);
}

void Mainbd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(222, 238, 250));
    g.setColorAt(0.6, QColor(235, 246, 240));
    g.setColorAt(1, QColor(208, 232, 218));
    p.fillRect(r, g);
    // A band behind the titles and a thin rule above the commands.
    QLinearGradient band(r.topLeft(), r.topRight());
    band.setColorAt(0, QColor(40, 110, 170, 0));
    band.setColorAt(0.5, QColor(40, 110, 170, 40));
    band.setColorAt(1, QColor(40, 110, 170, 0));
    p.fillRect(QRectF(0, twips(480), r.width(), twips(1620)), band);
    p.setPen(QPen(QColor(60, 130, 120, 140), 1));
    p.drawLine(QPointF(twips(360), twips(2820)), QPointF(r.width() - twips(360), twips(2820)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 110, 30));
    p.drawEllipse(QPointF(twips(2400), r.height() + twips(600)), twips(3600), twips(1500));
}
