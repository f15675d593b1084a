#include "editors/Form2.h"
#include "board/AppContext.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "store/DrillError.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int designWidth = 8250;
constexpr int designHeight = 6195;
constexpr qint32 buttonGreen = 128 | (255 << 8) | (128 << 16);
const QString dialogTitle = QStringLiteral("颜色");

} // namespace

Form2::Form2(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub)
{
    setDesignName(this, WindowNames::Form2);
    setWindowTitle(QStringLiteral("自定义颜色"));
    setFixedSize(twips(designWidth), twips(designHeight));
    const QFont text12 = designFont(QStringLiteral("宋体"), 12);
    const QFont bold12 = designFont(QStringLiteral("宋体"), 12, true);

    const struct {
        ClickLabel** label;
        const char* name;
        const char* caption;
        QRect place;
        bool onWindow; // transparent, bold, on the window background
        ColourElement element;
    } labels[] = {
        {&Label11, "Label11", "提示文字颜色", twipsRect(240, 120, 1935, 495), true, ColourElement::PromptText},
        {&Label12, "Label12", "首正率 文字颜色", twipsRect(2880, 120, 2295, 495), true, ColourElement::RateText},
        {&Label5, "Label5", "1、题目背景颜色", twipsRect(240, 720, 5175, 1035), false, ColourElement::QuestionBack},
        {&Label8, "Label8", "1、题目文字颜色", twipsRect(5640, 720, 2055, 1035), false, ColourElement::QuestionText},
        {&Label1, "Label1", "A、末选背景颜色", twipsRect(810, 1920, 4575, 555), false, ColourElement::OptionBack},
        {&Label7, "Label7", "A、选项文字颜色", twipsRect(5640, 1920, 2055, 555), false, ColourElement::OptionText},
        {&Label2, "Label2", "B、答对背景颜色", twipsRect(810, 2520, 4575, 555), false, ColourElement::RightBack},
        {&Label3, "Label3", "C、答错背景颜色", twipsRect(810, 3120, 4575, 555), false, ColourElement::WrongBack},
        {&Label4, "Label4", "D、选中背景颜色", twipsRect(810, 3720, 4575, 555), false, ColourElement::ChosenBack},
        {&Label9, "Label9", "解析 文字颜色", twipsRect(840, 4440, 2055, 615), true, ColourElement::AnalysisText},
        {&Label6, "Label6", "底色->", twipsRect(4320, 4560, 975, 375), true, ColourElement::WindowBack},
    };
    for (const auto& l : labels) {
        auto* label = new ClickLabel(this);
        setDesignName(label, QString::fromLatin1(l.name));
        label->setText(QString::fromUtf8(l.caption));
        label->setGeometry(l.place);
        label->setFont(l.onWindow ? bold12 : text12);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setCursor(Qt::PointingHandCursor);
        if (l.onWindow)
            setTransparent(label);
        const ColourElement element = l.element;
        connect(label, &ClickLabel::clicked, this, [this, element] { PickColour(element); });
        *l.label = label;
    }

    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        QRect place;
        void (Form2::*handler)();
    } buttons[] = {
        {&Command1, "Command1", "默认1黑底", twipsRect(600, 5280, 2055, 615), &Form2::Command1_Click},
        {&Command4, "Command4", "默认2白底", twipsRect(2925, 5280, 2055, 615), &Form2::Command4_Click},
        {&Command2, "Command2", "保存", twipsRect(5235, 5280, 1095, 615), &Form2::Command2_Click},
        {&Command3, "Command3", "返回", twipsRect(6600, 5280, 1095, 615), &Form2::Command3_Click},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        setDesignName(button, QString::fromLatin1(b.name));
        button->setGeometry(b.place);
        button->setFont(text12);
        setBackColour(button, buttonGreen);
        connect(button, &QPushButton::clicked, this, b.handler);
        *b.button = button;
    }

    centreOnScreen(this);
    Form_Load();
}

Form2::~Form2()
{
    Form_Unload();
}

void Form2::Form_Load()
{
    AppContext& ctx = m_hub.context();
    m_scoreStore = std::make_unique<ScoreStoreUse>(ctx);
    try {
        m_regid = std::make_unique<Recordset>(m_scoreStore->connection(), QStringLiteral("regid"), CursorKind::Keyset);
        if (m_regid->recordCount() == 0)
            throw StoreError(QStringLiteral("设置数据（regid）中没有记录，颜色无法保存。"));
        m_regid->moveLast();
    } catch (...) {
        Form_Unload();
        throw;
    }
    m_previews.load(ctx.settings.colours);
    showPreviews();
}

void Form2::Form_Unload()
{
    m_regid.reset();
    m_scoreStore.reset();
}

void Form2::showPreviews()
{
    const ColourPreviews& p = m_previews;
    setBackColour(this, p.window);
    const std::pair<ClickLabel*, int> withBackground[] = {{Label1, 1}, {Label2, 2}, {Label3, 3}, {Label4, 4},
                                                          {Label5, 5}, {Label7, 7}, {Label8, 8}};
    for (const auto& [label, i] : withBackground)
        setBackColour(label, p.back[i]);
    const std::pair<ClickLabel*, int> texts[] = {{Label1, 1}, {Label2, 2},   {Label3, 3},  {Label4, 4},
                                                 {Label5, 5}, {Label6, 6},   {Label7, 7},  {Label8, 8},
                                                 {Label9, 9}, {Label11, 11}, {Label12, 12}};
    for (const auto& [label, i] : texts)
        setForeColour(label, p.text[i]);
}

void Form2::PickColour(ColourElement element)
{
    const std::optional<qint32> chosen = m_hub.desktop().pickColour(this, m_previews.colourOf(element), dialogTitle);
    if (!chosen)
        return; // cancelled: the element keeps its colour
    m_previews.pick(element, *chosen);
    showPreviews();
}

void Form2::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A click on the window outside every control chooses the background. Clicks on the labels come
    // up here too (labels pass them on): those have chosen their own colour already.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(at) && !childAt(at))
        PickColour(ColourElement::WindowBack);
}

void Form2::Command1_Click()
{
    m_previews.loadScheme(BuiltInScheme(1));
    showPreviews();
}

void Form2::Command4_Click()
{
    m_previews.loadScheme(BuiltInScheme(2));
    showPreviews();
}

void Form2::Command2_Click()
{
    AppContext& ctx = m_hub.context();
    const BoardColours scheme = m_previews.scheme();
    try {
        if (!m_regid)
            throw StoreError(QStringLiteral("设置数据没有打开。"));
        SaveColourScheme(*m_regid, scheme);
    } catch (const DrillError& e) {
        // The row keeps all its old colours, the boards theirs; the previews stay for another try.
        tell(QStringLiteral("颜色更改没有保存：%1").arg(e.message()));
        return;
    }
    ctx.settings.colours = scheme;
    tell(QStringLiteral("颜色更改已保存！"));
}

void Form2::Command3_Click()
{
    if (m_leaving)
        return;
    m_leaving = true;
    AppContext& ctx = m_hub.context();
    Form_Unload();
    // The board takes BoardColours as it is shown again.
    const QString board = ctx.session.BrowserBoardActive ? WindowNames::Formlxdt : WindowNames::Formlxty;
    if (m_hub.find(board))
        m_hub.show(board);
    m_hub.unload(this);
}

void Form2::closeEvent(QCloseEvent* event)
{
    event->accept();
    Command3_Click();
}

void Form2::tell(const QString& text)
{
    m_hub.desktop().message(this, text, m_hub.context().settings.BrandLine, MsgButtons::Ok);
}
