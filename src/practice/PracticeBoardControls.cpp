#include "board/AppContext.h"
#include "board/ClockText.h"
#include "board/QuestionTypes.h"
#include "board/SessionAssembly.h"
#include "platform/BusyIndicator.h"
#include "platform/Desktop.h"
#include "platform/Widgets.h"
#include "platform/WindowNames.h"
#include "practice/PracticeBoard.h"
#include "store/DrillError.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace {

using Place = AnswerBoard::Place;

// Design places in twips of the practice board's own controls.
struct PracticeGeometry {
    Place label10, label11, label12;
    Place check2, combo1, check3, combo2, check5;
    Place command3, command4, label13, label9;
    double label10Points;
    const char* check5Text;
    const char* label13Text;
    const char* label9Text;
};

// Option rows repeat every 630 twips.
std::array<int, 5> rowTops(int first)
{
    return {first, first + 630, first + 1260, first + 1890, first + 2520};
}

// clang-format off
const AnswerBoard::Design plainDesign{
    BoardKind::Formlxty,
    {}, {},
    {120, 120, 4695, 375}, {7320, 119, 2175, 375}, {9720, 119, 1215, 375},
    {98, 480, 10695, 1695}, {240, 600, 10515, 1575}, {75, 6480, 10815, 1575},
    {150, 555, 10200, rowTops(2280)},
    {2760, 5400, 1095, 615}, {4005, 5400, 1095, 615}, {7800, 5520, 1335, 366}, {9000, 5520, 735, 360},
    {9960, 5400, 720, 600}};
const PracticeGeometry plainBoard{
    {4800, 120, 2535, 375}, {5280, 1320, 735, 735}, {5160, 1320, 735, 735},
    {600, 5400, 2175, 375}, {1800, 5400, 550, 330}, {600, 5760, 2175, 375}, {1800, 5760, 550, 330},
    {600, 6120, 1695, 345},
    {5235, 5400, 1095, 615}, {6480, 5400, 1095, 615}, {3480, 6120, 2055, 375}, {5880, 6120, 2055, 375},
    15, "答题提示音", "答题板自定义颜色", "我来写解析或改错"};

const AnswerBoard::Design browserDesign{
    BoardKind::Formlxdt,
    {293, 120, 12135, 2055}, {1050, 240, 10575, 975},
    {240, 2280, 5295, 375}, {9000, 2280, 2175, 375}, {11400, 2280, 1215, 375},
    {240, 2640, 12255, 1695}, {360, 2760, 12075, 1575}, {120, 8400, 12555, 1935},
    {200, 585, 11880, rowTops(4440)},
    {2520, 7680, 1095, 615}, {3840, 7680, 1095, 615}, {8040, 7574, 1335, 345}, {9240, 7560, 735, 360},
    {11640, 7680, 720, 600}};
const PracticeGeometry browserBoard{
    {5640, 2280, 2175, 375}, {6240, 3120, 1095, 975}, {5880, 3120, 975, 975},
    {120, 7574, 2415, 375}, {1320, 7560, 550, 330}, {120, 7920, 2415, 375}, {1320, 7920, 550, 330},
    {8040, 7920, 1095, 375},
    {5160, 7680, 1095, 615}, {6480, 7680, 1095, 615}, {10320, 7680, 1095, 255}, {10320, 8040, 1095, 255},
    14.25, "提示音", "自定颜色", "自写解析"};
// clang-format on

constexpr qint32 buttonGreen = 128 | (255 << 8) | (128 << 16);
constexpr qint32 markGreen = 128 << 8;
constexpr qint32 markRed = 255;

const QString songTi = QStringLiteral("宋体");
const QString heiTi = QStringLiteral("黑体");

// The number boxes lie in the blank gap of "自动翻页       秒" and "多选判断       秒". That gap
// was measured in blanks half as wide as a Chinese character; the CJK fonts here have narrower ones,
// so the text is drawn with en spaces (exactly half a character) while it stays the same text.
class GapCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.replace(QChar(u' '), QChar(0x2002));
        p.drawControl(QStyle::CE_CheckBox, option);
    }
};

template <typename W> W* make(QWidget* parent, const QString& name, const Place& place)
{
    auto* w = new W(parent);
    setDesignName(w, name);
    w->setGeometry(place.rect());
    return w;
}

} // namespace

const AnswerBoard::Design& PracticeBoard::designOf(Layout layout)
{
    return layout == Layout::Browser ? browserDesign : plainDesign;
}

void PracticeBoard::buildControls()
{
    const PracticeGeometry& g = isBrowserBoard() ? browserBoard : plainBoard;
    const QFont text12 = designFont(songTi, 12);
    const QFont text105 = designFont(songTi, 10.5);

    // Made after the shared controls, so the marks lie over the question panel and the delay boxes
    // over the gaps of their check boxes.
    Label10 = make<QLabel>(this, QStringLiteral("Label10"), g.label10);
    Label10->setFont(designFont(heiTi, g.label10Points, true));
    for (QLabel** mark : {&Label11, &Label12}) {
        const bool right = mark == &Label11;
        *mark = make<QLabel>(this, right ? QStringLiteral("Label11") : QStringLiteral("Label12"),
                             right ? g.label11 : g.label12);
        (*mark)->setText(right ? QStringLiteral("√") : QStringLiteral("×"));
        (*mark)->setFont(designFont(heiTi, 42, true));
        (*mark)->setAlignment(Qt::AlignCenter);
        setForeColour(*mark, right ? markGreen : markRed);
        (*mark)->hide();
    }

    Check2 = make<GapCheckBox>(this, QStringLiteral("Check2"), g.check2);
    Check2->setText(QStringLiteral("自动翻页       秒"));
    Check2->setFont(text105);
    Combo1 = make<QComboBox>(this, QStringLiteral("Combo1"), g.combo1);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    Combo1->setCurrentIndex(0);
    Combo1->setAccessibleName(QStringLiteral("自动翻页秒数"));
    Combo1->setFont(text105);
    Check3 = make<GapCheckBox>(this, QStringLiteral("Check3"), g.check3);
    Check3->setText(QStringLiteral("多选判断       秒"));
    Check3->setFont(text105);
    Combo2 = make<QComboBox>(this, QStringLiteral("Combo2"), g.combo2);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    Combo2->setCurrentIndex(1);
    Combo2->setAccessibleName(QStringLiteral("多选判断秒数"));
    // Unlike its neighbour Combo1, the judging delay box keeps the board's 12 pt.
    Combo2->setFont(text12);
    Check5 = make<QCheckBox>(this, QStringLiteral("Check5"), g.check5);
    Check5->setText(QString::fromUtf8(g.check5Text));
    Check5->setFont(text105);

    makeButtons({
        {&Command3, "Command3", &g.command3, "确定", "确定（Enter）"},
        {&Command4, "Command4", &g.command4, "交卷", "交卷"},
    });
    Command3->hide();

    Label13 = make<ClickLabel>(this, QStringLiteral("Label13"), g.label13);
    Label13->setText(QString::fromUtf8(g.label13Text));
    Label9 = make<ClickLabel>(this, QStringLiteral("Label9"), g.label9);
    Label9->setText(QString::fromUtf8(g.label9Text));
    for (ClickLabel* link : {Label13, Label9}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setFont(text12);
    }
    for (QLabel* l : {static_cast<QLabel*>(Label9), Label10, Label11, Label12, static_cast<QLabel*>(Label13)})
        setTransparent(l);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // The delays take the boxes' first numbers; they run only when an answer arms them.
    Timer2->setInterval(delayMilliseconds(Combo1->currentText()).value_or(1000));
    Timer3->setInterval(delayMilliseconds(Combo2->currentText()).value_or(3000));
}

void PracticeBoard::connectHandlers()
{
    for (int k = 0; k < 5; ++k) {
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
        connect(Check1[k], &QCheckBox::clicked, this, [this, k] { Check1_Click(k); });
        connect(Label3[k], &ClickLabel::clicked, this, [this, k] { Label3_Click(k); });
    }
    connect(Command1, &QPushButton::clicked, this, &PracticeBoard::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &PracticeBoard::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &PracticeBoard::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &PracticeBoard::Command4_Click);
    connect(Timer1, &QTimer::timeout, this, &PracticeBoard::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &PracticeBoard::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &PracticeBoard::Timer3_Timer);
    connect(Combo1, &QComboBox::currentTextChanged, this, &PracticeBoard::Combo1_Change);
    connect(Combo2, &QComboBox::currentTextChanged, this, &PracticeBoard::Combo2_Change);
    connect(Label9, &ClickLabel::clicked, this, &PracticeBoard::Label9_Click);
    connect(Label13, &ClickLabel::clicked, this, &PracticeBoard::Label13_Click);
}
