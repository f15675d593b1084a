#include "PracticeBoard.h"
#include "AppContext.h"
#include "BoardKeys.h"
#include "BoardLayout.h"
#include "Desktop.h"
#include "PicturePane.h"
#include "QuestionPictures.h"
#include "ReadingLabel.h"
#include "ScoreRecord.h"
#include "SessionAssembly.h"
#include "StoreError.h"
#include "TextCipher.h"
#include "Twips.h"
#include "Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace {

struct Place {
    int left, top, width, height;
    QRect rect() const { return twipsRect(left, top, width, height); }
};

// Design places in twips of everything on the two boards.
struct BoardGeometry {
    int clientWidth, clientHeight;
    Place webBrowser1, label14;
    Place label6, label10, label5, check4, label8, label2, label11, label12;
    int optionLeft, labelLeft, labelWidth, firstRowTop;
    Place check2, combo1, check3, combo2, check5;
    Place command1, command2, command3, command4;
    Place check6, combo3, image1, label13, label9, label4;
    double label10Points;
    const char* check5Text;
    const char* label13Text;
    const char* label9Text;
    const char* largestTextSize;
};

constexpr int rowStep = 630;
constexpr int rowHeight = 555;
constexpr int boxSize = 255;

// clang-format off
const BoardGeometry plainBoard{
    10965, 8070,
    {}, {},
    {120, 120, 4695, 375}, {4800, 120, 2535, 375}, {7320, 119, 2175, 375}, {9720, 119, 1215, 375},
    {98, 480, 10695, 1695}, {240, 600, 10515, 1575}, {5280, 1320, 735, 735}, {5160, 1320, 735, 735},
    150, 555, 10200, 2280,
    {600, 5400, 2175, 375}, {1800, 5400, 550, 330}, {600, 5760, 2175, 375}, {1800, 5760, 550, 330},
    {600, 6120, 1695, 345},
    {2760, 5400, 1095, 615}, {4005, 5400, 1095, 615}, {5235, 5400, 1095, 615}, {6480, 5400, 1095, 615},
    {7800, 5520, 1335, 366}, {9000, 5520, 735, 360}, {9960, 5400, 720, 600}, {3480, 6120, 2055, 375},
    {5880, 6120, 2055, 375}, {75, 6480, 10815, 1575},
    15, "答题提示音", "答题板自定义颜色", "我来写解析或改错", "22"};

const BoardGeometry browserBoard{
    12720, 10305,
    {293, 120, 12135, 2055}, {1050, 240, 10575, 975},
    {240, 2280, 5295, 375}, {5640, 2280, 2175, 375}, {9000, 2280, 2175, 375}, {11400, 2280, 1215, 375},
    {240, 2640, 12255, 1695}, {360, 2760, 12075, 1575}, {6240, 3120, 1095, 975}, {5880, 3120, 975, 975},
    200, 585, 11880, 4440,
    {120, 7574, 2415, 375}, {1320, 7560, 550, 330}, {120, 7920, 2415, 375}, {1320, 7920, 550, 330},
    {8040, 7920, 1095, 375},
    {2520, 7680, 1095, 615}, {3840, 7680, 1095, 615}, {5160, 7680, 1095, 615}, {6480, 7680, 1095, 615},
    {8040, 7574, 1335, 345}, {9240, 7560, 735, 360}, {11640, 7680, 720, 600}, {10320, 7680, 1095, 255},
    {10320, 8040, 1095, 255}, {120, 8400, 12555, 1935},
    14.25, "提示音", "自定颜色", "自写解析", "24"};
// clang-format on

constexpr qint32 buttonGreen = 128 | (255 << 8) | (128 << 16);
constexpr qint32 markGreen = 128 << 8;
constexpr qint32 markRed = 255;

const QString songTi = QStringLiteral("宋体");
const QString heiTi = QStringLiteral("黑体");

QString optionLetter(int k)
{
    return QString(QChar(u'A' + k));
}

// A small calculator drawn in code: the board needs no picture files of its own.
QPixmap calculatorPicture()
{
    QPixmap pm(48, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(9.5, 1.5, 29, 37), 4, 4);
    p.fillPath(body, QColor(70, 78, 92));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.drawPath(body);
    p.fillRect(QRectF(13, 5, 22, 8), QColor(190, 225, 190));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QColor key = (c == 2 && r == 2) ? QColor(240, 150, 60) : QColor(225, 228, 235);
            p.fillRect(QRectF(13 + c * 8, 16 + r * 7, 6, 5), key);
        }
    }
    return pm;
}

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

template <typename W> W* make(QWidget* parent, const QString& name, const Place& place, int index = -1)
{
    auto* w = new W(parent);
    setDesignName(w, name, index);
    w->setGeometry(place.rect());
    return w;
}

} // namespace

PracticeBoard::PracticeBoard(WindowHub& hub, Layout layout, QWidget* parent)
    : QWidget(parent), m_hub(hub), m_layout(layout)
{
    setAttribute(Qt::WA_DeleteOnClose, false); // the hub deletes its windows
    buildControls();
    // The rubber sheet: the snapshot now, while every control stands at its design place; it lays the
    // board out at every resize and sets the reading texts' size and weight from Combo3 and Check6.
    attachBoardLayout(*this, m_layout == Layout::Browser ? BoardKind::Formlxdt : BoardKind::Formlxty);

    // Opening, in the design's order: the session is not ending, the pane is hidden, the caption, the
    // clock, the brand line, the colours.
    m_sessionEnding = false;
    if (WebBrowser1)
        WebBrowser1->hide();
    const AppContext& c = ctx();
    setWindowTitle(boardCaption(c.bank.BankTitle, c.session.QuestionCount, c.settings.BrandLine));
    Timer1->setInterval(1000);
    Timer1->start();
    m_elapsedSeconds = 0;
    Label5->setText(ClockText(0));
    if (Label14)
        Label14->setText(c.settings.BrandLine);
    ApplyBoardColours();

    connectHandlers();
    // "下一题" holds the focus at first, so no box is toggled by a stray space bar.
    Command2->setFocus();
    // Options and moves are the board window's shortcuts (the boards' shared keys).
    new BoardKeys(this, {[this](int k) { optionKey(k); }, [this] { Command1_Click(); }, [this] { Command2_Click(); },
                         nullptr, nullptr});
    centreOnScreen(this);
}

PracticeBoard::~PracticeBoard() = default;

AppContext& PracticeBoard::ctx()
{
    return m_hub.context();
}

const AppContext& PracticeBoard::ctx() const
{
    return m_hub.context();
}

void PracticeBoard::buildControls()
{
    const BoardGeometry& g = isBrowserBoard() ? browserBoard : plainBoard;
    resize(twips(g.clientWidth), twips(g.clientHeight));
    const QFont text12 = designFont(songTi, 12);
    const QFont text105 = designFont(songTi, 10.5);

    // Creation order is stacking order: the pane covers the brand line, the marks lie over the
    // question panel, the delay boxes over the gaps of their check boxes.
    if (isBrowserBoard()) {
        Label14 = make<QLabel>(this, QStringLiteral("Label14"), g.label14);
        Label14->setFont(designFont(songTi, 42));
        Label14->setAlignment(Qt::AlignCenter);
        setForeColour(Label14, markRed);
        setTransparent(Label14);
        WebBrowser1 = make<PicturePane>(this, QStringLiteral("WebBrowser1"), g.webBrowser1);
    }

    Label6 = make<QLabel>(this, QStringLiteral("Label6"), g.label6);
    Label10 = make<QLabel>(this, QStringLiteral("Label10"), g.label10);
    Label10->setFont(designFont(heiTi, g.label10Points, true));
    Label5 = make<QLabel>(this, QStringLiteral("Label5"), g.label5);
    Check4 = make<QCheckBox>(this, QStringLiteral("Check4"), g.check4);
    Check4->setText(QStringLiteral("标记本题"));
    Check4->setFont(text105);

    Label8 = make<QLabel>(this, QStringLiteral("Label8"), g.label8);
    Label2 = make<ReadingLabel>(this, QStringLiteral("Label2"), g.label2);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label11 = make<QLabel>(this, QStringLiteral("Label11"), g.label11);
    Label11->setText(QStringLiteral("√"));
    Label11->setFont(designFont(heiTi, 42, true));
    Label11->setAlignment(Qt::AlignCenter);
    setForeColour(Label11, markGreen);
    Label12 = make<QLabel>(this, QStringLiteral("Label12"), g.label12);
    Label12->setText(QStringLiteral("×"));
    Label12->setFont(designFont(heiTi, 42, true));
    Label12->setAlignment(Qt::AlignCenter);
    setForeColour(Label12, markRed);
    Label11->hide();
    Label12->hide();

    for (int k = 0; k < 5; ++k) {
        const int top = g.firstRowTop + rowStep * k;
        const QString tip = QStringLiteral("按 %1 或 %2 选择").arg(k + 1).arg(optionLetter(k));
        Option1[k] = make<QRadioButton>(this, QStringLiteral("Option1"), {g.optionLeft, top, boxSize, boxSize}, k);
        // The board keeps one option selected itself; the buttons do not group on their own.
        Option1[k]->setAutoExclusive(false);
        Option1[k]->setToolTip(tip);
        Check1[k] = make<QCheckBox>(this, QStringLiteral("Check1"), {g.optionLeft, top, boxSize, boxSize}, k);
        Check1[k]->setToolTip(tip);
        Check1[k]->hide();
        Label3[k] = make<ReadingLabel>(this, QStringLiteral("Label3"), {g.labelLeft, top, g.labelWidth, rowHeight}, k);
        Label3[k]->setWordWrap(true);
        Label3[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label3[k]->setToolTip(tip);
        Label3[k]->setCursor(Qt::PointingHandCursor);
    }

    Check2 = make<GapCheckBox>(this, QStringLiteral("Check2"), g.check2);
    Check2->setText(QStringLiteral("自动翻页       秒"));
    Check2->setFont(text105);
    Combo1 = make<QComboBox>(this, QStringLiteral("Combo1"), g.combo1);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    Combo1->setCurrentIndex(0);
    Combo1->setFont(text105);
    Check3 = make<GapCheckBox>(this, QStringLiteral("Check3"), g.check3);
    Check3->setText(QStringLiteral("多选判断       秒"));
    Check3->setFont(text105);
    Combo2 = make<QComboBox>(this, QStringLiteral("Combo2"), g.combo2);
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    Combo2->setCurrentIndex(1);
    // Unlike its neighbour Combo1, the judging delay box keeps the board's 12 pt.
    Combo2->setFont(text12);
    Check5 = make<QCheckBox>(this, QStringLiteral("Check5"), g.check5);
    Check5->setText(QString::fromUtf8(g.check5Text));
    Check5->setFont(text105);

    const struct {
        QPushButton** button;
        const char* name;
        const Place* place;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {&Command1, "Command1", &g.command1, "上一题", "上一题（←）"},
        {&Command2, "Command2", &g.command2, "下一题", "下一题（→）"},
        {&Command3, "Command3", &g.command3, "确定", "确定（Enter）"},
        {&Command4, "Command4", &g.command4, "交卷", "交卷"},
    };
    for (const auto& b : buttons) {
        *b.button = make<QPushButton>(this, QString::fromLatin1(b.name), *b.place);
        (*b.button)->setText(QString::fromUtf8(b.caption));
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
        (*b.button)->setFont(text12);
        setBackColour(*b.button, buttonGreen);
    }
    Command3->hide();

    Check6 = make<QCheckBox>(this, QStringLiteral("Check6"), g.check6);
    Check6->setText(QStringLiteral("文字加粗"));
    Check6->setFont(text105);
    Combo3 = make<QComboBox>(this, QStringLiteral("Combo3"), g.combo3);
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->addItems({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                      QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                      QString::fromLatin1(g.largestTextSize)});
    Combo3->setCurrentIndex(2);
    Combo3->setFont(text12);

    Image1 = make<ClickLabel>(this, QStringLiteral("Image1"), g.image1);
    Image1->setPixmap(calculatorPicture());
    Image1->setScaledContents(true);
    Image1->setToolTip(QStringLiteral("计算器"));
    Label13 = make<ClickLabel>(this, QStringLiteral("Label13"), g.label13);
    Label13->setText(QString::fromUtf8(g.label13Text));
    Label13->setCursor(Qt::PointingHandCursor);
    Label9 = make<ClickLabel>(this, QStringLiteral("Label9"), g.label9);
    Label9->setText(QString::fromUtf8(g.label9Text));
    Label9->setCursor(Qt::PointingHandCursor);
    Label4 = make<ReadingLabel>(this, QStringLiteral("Label4"), g.label4);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (QLabel* l :
         {Label2, Label4, Label5, Label6, Label8, static_cast<QLabel*>(Label9), static_cast<QLabel*>(Label13)})
        l->setFont(text12);
    for (QLabel* l : {Label2, Label4, Label6, Label14})
        if (l)
            l->setTextFormat(Qt::PlainText);
    for (ClickLabel* l : Label3) {
        l->setFont(text12);
        l->setTextFormat(Qt::PlainText);
    }
    for (QLabel* l : {Label4, Label5, Label6, static_cast<QLabel*>(Label9), Label10, Label11, Label12,
                      static_cast<QLabel*>(Label13)})
        setTransparent(l);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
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
    connect(Check4, &QCheckBox::clicked, this, &PracticeBoard::Check4_Click);
    connect(Image1, &ClickLabel::clicked, this, &PracticeBoard::Image1_Click);
    connect(Label9, &ClickLabel::clicked, this, &PracticeBoard::Label9_Click);
    connect(Label13, &ClickLabel::clicked, this, &PracticeBoard::Label13_Click);
}

void PracticeBoard::ApplyBoardColours()
{
    const BoardColours& c = ctx().settings.colours;
    setBackColour(this, c.FMcolor);
    setBackColour(Label2, c.TMcolor);
    setBackColour(Label8, c.TMcolor);
    for (QCheckBox* b : {Check2, Check3, Check4, Check5, Check6})
        setBackColour(b, c.FMcolor);
    for (int k = 0; k < 5; ++k) {
        setBackColour(Check1[k], c.FMcolor);
        setBackColour(Option1[k], c.FMcolor);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{Check2, Check3, Check4, Check5, Check6, Label5, Label6, Label9, Label13})
        setForeColour(w, c.ColorDz);
    setForeColour(Label10, c.ColorSz);
    setForeColour(Label2, c.ColorTz);
    for (ClickLabel* l : Label3)
        setForeColour(l, c.ColorXz);
    setForeColour(Label4, c.ColorJz);
}

Recordset* PracticeBoard::currentPaper()
{
    if (m_sessionEnded)
        return nullptr;
    Recordset* rs = ctx().session.SessionPaper.get();
    if (!rs || rs->bof() || rs->eof())
        return nullptr;
    return rs;
}

// ---- Rendering ----

void PracticeBoard::ShowPracticeQuestion()
{
    m_awaitingJudgement = false;
    Recordset* rs = currentPaper();
    if (!rs)
        return;
    try {
        const int tx = rs->field(QStringLiteral("tx")).toInt();
        const qint64 id = rs->field(QStringLiteral("id")).toLongLong();
        const QString suffix = historySuffix(id, rs->field(QStringLiteral("selnum")).toInt(),
                                             rs->field(QStringLiteral("rightnum")).toInt());
        // Set from the stored mark; only a click of the learner writes it.
        Check4->setChecked(rs->field(QStringLiteral("bz")).toBool());
        if (WebBrowser1)
            ShowQuestionPicture(ctx(), *WebBrowser1);
        Label6->setText(kindWord(tx, isBrowserBoard()) + suffix);
        if (tx == 1) {
            ShowPracticeSingle(*rs);
            Command3->hide();
        } else if (tx == 3) {
            ShowPracticeTrueFalse(*rs);
            Command3->hide();
        } else {
            // Types 2, 5, 6 and any unknown type take tick boxes and "确定", so no stale question
            // stays on the board.
            ShowPracticeMulti(*rs);
            Command3->show();
        }
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
    }
}

int PracticeBoard::beginLayout(Recordset& rs)
{
    Label11->hide();
    Label12->hide();
    Label4->clear();
    const int pos = rs.absolutePosition();
    const QString tm = rs.field(QStringLiteral("tm")).toString();
    Label2->setText(QString::number(pos) + QStringLiteral("、") + DecipherText(tm, ctx().BankCipherAlphabet));
    ctx().session.CurrentPosition = pos;
    return pos;
}

void PracticeBoard::setOptionCaptions(Recordset& rs, bool multi)
{
    static const char* const columns[] = {"A", "B", "C", "D", "E"};
    for (int k = 0; k < 4; ++k)
        Label3[k]->setText(optionLetter(k) + QStringLiteral("、") + rs.field(QLatin1String(columns[k])).toString());
    const QVariant e = rs.field(QStringLiteral("E"));
    const bool hasE = !e.isNull() && !e.toString().isEmpty();
    Label3[4]->setVisible(hasE);
    (multi ? static_cast<QWidget*>(Check1[4]) : static_cast<QWidget*>(Option1[4]))->setVisible(hasE);
    if (hasE)
        Label3[4]->setText(QStringLiteral("E、") + e.toString());
}

void PracticeBoard::shadeOption(int k, OptionShade shade)
{
    const BoardColours& c = ctx().settings.colours;
    switch (shade) {
    case OptionShade::Keep:
        return;
    case OptionShade::Normal:
        setBackColour(Label3[k], c.TBcolor);
        return;
    case OptionShade::Ticked:
        setBackColour(Label3[k], c.YXcolor);
        return;
    case OptionShade::Right:
        setBackColour(Label3[k], c.DDcolor);
        return;
    case OptionShade::Wrong:
        setBackColour(Label3[k], c.DCcolor);
        return;
    }
}

void PracticeBoard::ShowPracticeSingle(Recordset& rs)
{
    const int pos = beginLayout(rs);
    for (int k = 0; k < 4; ++k)
        Option1[k]->show();
    for (int k = 0; k < 4; ++k)
        Label3[k]->show();
    for (int k = 0; k < 5; ++k) {
        Check1[k]->hide();
        shadeOption(k, OptionShade::Normal);
        Option1[k]->setChecked(false);
    }
    setOptionCaptions(rs, false);
    if (const auto k = optionOf(ctx().session.GivenAnswers.value(pos)))
        Option1_Click(*k); // shows the earlier answer; nothing is counted again
}

void PracticeBoard::ShowPracticeMulti(Recordset& rs)
{
    const int pos = beginLayout(rs);
    for (int k = 0; k < 5; ++k)
        Option1[k]->hide();
    for (int k = 0; k < 4; ++k) {
        Label3[k]->show();
        Check1[k]->show();
    }
    for (int k = 0; k < 5; ++k) {
        shadeOption(k, OptionShade::Normal);
        Check1[k]->setChecked(false);
    }
    setOptionCaptions(rs, true);

    const SessionState& s = ctx().session;
    const QString given = s.GivenAnswers.value(pos);
    m_awaitingJudgement = given.isEmpty();
    if (given.isEmpty())
        return;
    const QString key = s.AnswerKey.value(pos);
    (given == key ? Label11 : Label12)->show();
    const auto ticks = ticksOf(given);
    const MultiAnswer shown = collectMultiAnswer(ticks, key);
    for (int k = 0; k < 5; ++k) {
        if (ticks[k])
            Check1[k]->setChecked(true);
        shadeOption(k, shown.shades[k]);
    }
    Label4->setText(AnalysisText(ctx()));
}

void PracticeBoard::ShowPracticeTrueFalse(Recordset& rs)
{
    const int pos = beginLayout(rs);
    Option1[0]->show();
    Option1[1]->show();
    Label3[0]->show();
    Label3[1]->show();
    for (int k = 2; k < 5; ++k) {
        Option1[k]->hide();
        Label3[k]->hide();
    }
    for (int k = 0; k < 5; ++k) {
        Check1[k]->hide();
        Option1[k]->setChecked(false);
    }
    shadeOption(0, OptionShade::Normal);
    shadeOption(1, OptionShade::Normal);
    Label3[0]->setText(QStringLiteral("A、正确"));
    Label3[1]->setText(QStringLiteral("B、错误"));
    if (const auto k = optionOf(ctx().session.GivenAnswers.value(pos)))
        Option1_Click(*k); // the earlier answer: colour, mark and analysis, nothing counted
}

// ---- Answering ----

void PracticeBoard::Option1_Click(int k)
{
    Recordset* rs = currentPaper();
    if (!rs || k < 0 || k >= 5)
        return;
    SessionState& s = ctx().session;
    try {
        const int pos = rs->absolutePosition();
        if (pos < 1 || pos >= s.GivenAnswers.size())
            return;
        for (int j = 0; j < 5; ++j) {
            Option1[j]->setChecked(j == k);
            shadeOption(j, OptionShade::Normal);
        }
        s.CurrentPosition = pos;
        m_alreadyAnswered = !s.GivenAnswers[pos].isEmpty();
        s.GivenAnswers[pos] = optionDigit(k);
        const bool right = s.GivenAnswers[pos] == s.AnswerKey.value(pos);
        shadeOption(k, right ? OptionShade::Right : OptionShade::Wrong);
        Label11->setVisible(right);
        Label12->setVisible(!right);
        if (!m_alreadyAnswered) {
            PlayPromptSound(right);
            recordResult(right);
        }
        showRate();
        Label4->setText(AnalysisText(ctx()));
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
    }
    reportPendingWriteProblem();
}

void PracticeBoard::Check1_Click(int k)
{
    if (k < 0 || k >= 5)
        return;
    shadeOption(k, Check1[k]->isChecked() ? OptionShade::Ticked : OptionShade::Normal);
}

void PracticeBoard::Label3_Click(int k)
{
    Recordset* rs = currentPaper();
    if (!rs || k < 0 || k >= 5)
        return;
    int tx = 0;
    try {
        tx = rs->field(QStringLiteral("tx")).toInt();
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    if (isMultiAnswerType(tx)) {
        const bool wasTicked = Check1[k]->isChecked();
        Check1[k]->setChecked(!wasTicked);
        shadeOption(k, wasTicked ? OptionShade::Normal : OptionShade::Ticked);
        if (Check3->isChecked()) {
            // Every further click starts the count again; a box without a usable number arms nothing.
            if (const auto ms = delayMilliseconds(Combo2->currentText()))
                armDelay(Timer3, *ms);
        }
        return;
    }
    Option1_Click(k);
    if (currentPaper())
        armPageTurn();
}

void PracticeBoard::armPageTurn()
{
    if (Check2->isChecked()) {
        if (const auto ms = delayMilliseconds(Combo1->currentText())) {
            armDelay(Timer2, *ms);
            return;
        }
    }
    Command2->setFocus();
}

void PracticeBoard::Command3_Click()
{
    Timer3->stop();
    m_judgingArmed = false;
    m_awaitingJudgement = false;
    Recordset* rs = currentPaper();
    if (!rs)
        return;
    SessionState& s = ctx().session;
    try {
        const int pos = rs->absolutePosition();
        if (pos < 1 || pos >= s.GivenAnswers.size())
            return;
        s.CurrentPosition = pos;
        const QString key = s.AnswerKey.value(pos);
        std::array<bool, 5> ticked{};
        for (int k = 0; k < 5; ++k)
            ticked[k] = Check1[k]->isChecked();
        const MultiAnswer m = collectMultiAnswer(ticked, key);
        for (int k = 0; k < 5; ++k)
            shadeOption(k, m.shades[k]);
        m_alreadyAnswered = !s.GivenAnswers[pos].isEmpty();
        s.GivenAnswers[pos] = m.answer;
        Label11->hide();
        Label12->hide();
        const bool right = m.answer == key;
        PlayPromptSound(right);
        (right ? Label11 : Label12)->show();
        if (!m_alreadyAnswered)
            recordResult(right);
        showRate();
        Label4->setText(AnalysisText(ctx()));
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    reportPendingWriteProblem();
    if (currentPaper())
        armPageTurn();
}

void PracticeBoard::Timer3_Timer()
{
    Timer3->stop();
    m_judgingArmed = false;
    Command3_Click();
}

void PracticeBoard::showRate()
{
    const SessionState& s = ctx().session;
    m_firstRightRate = FirstRightRate(s.FirstRightCount, s.FirstAttemptCount);
    Label10->setText(FirstRightRateText(m_firstRightRate));
}

void PracticeBoard::PlayPromptSound(bool right)
{
    if (Check5->isChecked())
        m_hub.desktop().playSound(ctx().soundFile(right));
}

void PracticeBoard::recordResult(bool right)
{
    QString error;
    // Told after the feedback is on the board, so the learner sees the judgement behind the message.
    if (!RecordPracticeResult(ctx(), right, m_unsaved, &error))
        m_pendingWriteProblem = error.isEmpty() ? QStringLiteral("未知错误") : error;
}

void PracticeBoard::reportPendingWriteProblem()
{
    if (m_pendingWriteProblem.isEmpty())
        return;
    const QString what = m_pendingWriteProblem;
    m_pendingWriteProblem.clear();
    // Every failed write is told: the learner knows the record waits to be written.
    tell(QStringLiteral("做题记录没能写入题库：%1\n有%2次判定还没有保存，程序会在下次写入和练习结束时再试。"
                        "可以继续练习。")
             .arg(what)
             .arg(m_unsaved.size()));
}

// A text that is no usable number holds an armed delay rather than running it on anything; a number
// typed afterwards runs it again with the new time.
void PracticeBoard::Combo1_Change()
{
    delayBoxChanged(Timer2, Combo1, m_pageTurnArmed);
}

void PracticeBoard::Combo2_Change()
{
    delayBoxChanged(Timer3, Combo2, m_judgingArmed);
}

void PracticeBoard::delayBoxChanged(QTimer* timer, QComboBox* box, bool armed)
{
    const auto ms = delayMilliseconds(box->currentText());
    if (!ms) {
        timer->stop();
        return;
    }
    timer->setInterval(*ms);
    if (armed && !timer->isActive())
        timer->start();
}

void PracticeBoard::armDelay(QTimer* timer, int milliseconds)
{
    timer->setInterval(milliseconds);
    timer->start();
    (timer == Timer2 ? m_pageTurnArmed : m_judgingArmed) = true;
}

void PracticeBoard::cancelDelays()
{
    Timer2->stop();
    Timer3->stop();
    m_pageTurnArmed = false;
    m_judgingArmed = false;
}

void PracticeBoard::resumeDelays()
{
    if (m_pageTurnArmed && delayMilliseconds(Combo1->currentText()))
        Timer2->start();
    if (m_judgingArmed && delayMilliseconds(Combo2->currentText()))
        Timer3->start();
}

// ---- Navigation and the end of the session ----

Recordset* PracticeBoard::navigationCursor()
{
    // A pending page turn or judging delay is dropped by either move.
    cancelDelays();
    if (m_sessionEnded)
        return nullptr;
    return ctx().session.SessionPaper.get();
}

void PracticeBoard::Command1_Click()
{
    Recordset* rs = navigationCursor();
    if (!rs)
        return;
    try {
        if (!rs->bof())
            rs->movePrevious();
        if (rs->bof() && rs->recordCount() > 0)
            rs->moveFirst();
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    ShowPracticeQuestion();
}

void PracticeBoard::Command2_Click()
{
    Recordset* rs = navigationCursor();
    if (!rs)
        return;
    try {
        if (!rs->eof())
            rs->moveNext();
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    if (!rs->eof()) {
        ShowPracticeQuestion();
        return;
    }
    if (rs->recordCount() == 0)
        return;
    endOfPass();
}

void PracticeBoard::Timer2_Timer()
{
    Timer2->stop();
    m_pageTurnArmed = false;
    Command2_Click();
}

void PracticeBoard::endOfPass()
{
    // The last question stays on the board while the learner decides.
    m_sessionEnding = true;
    const SessionState& s = ctx().session;
    const QString& title = ctx().settings.BrandLine;
    if (s.FirstRightCount >= s.QuestionCount) {
        m_hub.desktop().message(this, QStringLiteral("恭喜你，已全部正确！"), title, MsgButtons::Ok);
        EndPracticeSession();
        return;
    }
    if (m_hub.desktop().message(this, QStringLiteral("是否错题重做？"), title, MsgButtons::YesNo, true) ==
        MsgAnswer::Yes) {
        startRedo();
        return;
    }
    EndPracticeSession();
}

void PracticeBoard::startRedo()
{
    AppContext& c = ctx();
    try {
        c.session.SessionPaper.reset();
        StartRedoPass(c);
    } catch (const StoreError& e) {
        tell(QStringLiteral("无法开始错题重做：") + e.message());
        EndPracticeSession();
        return;
    }
    if (!c.session.SessionPaper || c.session.SessionPaper->recordCount() == 0) {
        // Nothing is left to redo (every question was stored as right after all).
        EndPracticeSession();
        return;
    }
    // Back to answering: the caption, the clock and the counters run on.
    m_sessionEnding = false;
    ShowPracticeQuestion();
}

void PracticeBoard::Command4_Click()
{
    if (m_sessionEnded)
        return;
    m_sessionEnding = true;
    // No page turn or delayed judgement may fire behind the question; after "否" they run again.
    Timer2->stop();
    Timer3->stop();
    const SessionState& s = ctx().session;
    const QString& title = ctx().settings.BrandLine;
    if (s.FirstRightCount >= s.QuestionCount) {
        m_hub.desktop().message(this, QStringLiteral("恭喜你，已全部正确！"), title, MsgButtons::Ok);
        EndPracticeSession();
        return;
    }
    if (m_hub.desktop().message(this, QStringLiteral("还没有全部做完或做对，确认交卷？"), title, MsgButtons::YesNo,
                                true) == MsgAnswer::Yes) {
        EndPracticeSession();
        return;
    }
    m_sessionEnding = false; // back to the same question
    resumeDelays();
}

void PracticeBoard::EndPracticeSession()
{
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    m_sessionEnding = true;
    Timer1->stop();
    cancelDelays();

    AppContext& c = ctx();
    c.score.FirstScore = float(m_firstRightRate);
    c.score.CorrectedScore = 0;
    c.score.ElapsedText = ElapsedText(m_elapsedSeconds);
    // The last chance for judgements a locked file kept out.
    QString unsavedWhy;
    WriteUnsavedJudgements(c, m_unsaved, &unsavedWhy);
    const int judged = c.score.AnsweredCount;
    QString error;
    const bool stored = AppendScoreRow(c, &error);
    c.score.FirstScore = 0;
    c.score.CorrectedScore = 0;
    c.session.SessionPaper.reset();
    CloseQuestionBankStore(c);
    const QString message = PracticeEndMessage(stored, error, judged, int(m_unsaved.size()), unsavedWhy);
    if (!message.isEmpty())
        tell(message);

    m_hub.show(QStringLiteral("Mainbd"));
    m_hub.unload(this);
}

void PracticeBoard::closeEvent(QCloseEvent* event)
{
    // A close is never refused; it ends the session unless that has already happened.
    event->accept();
    if (!m_sessionEnded)
        EndPracticeSession();
}

void PracticeBoard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back from the colour editor the board takes the saved colours at once.
    if (!event->spontaneous())
        ApplyBoardColours();
}

// ---- Smaller commands ----

void PracticeBoard::Timer1_Timer()
{
    ++m_elapsedSeconds;
    Label5->setText(ClockText(m_elapsedSeconds));
}

void PracticeBoard::Check4_Click()
{
    if (!currentPaper())
        return;
    // Judgements still waiting go first.
    WriteUnsavedJudgements(ctx(), m_unsaved);
    QString error;
    if (!WriteQuestionMark(ctx(), Check4->isChecked(), &error)) {
        // The box shows what the bank holds.
        Check4->setChecked(!Check4->isChecked());
        tell(QStringLiteral("标记没能写入题库：%1").arg(error));
    }
}

void PracticeBoard::Image1_Click()
{
    if (!m_hub.desktop().startCalculator())
        tell(QStringLiteral("无法启动计算器。"));
}

void PracticeBoard::Label9_Click()
{
    if (!currentPaper())
        return;
    // A pending page turn or judgement must not move the question under the editor.
    cancelDelays();
    ctx().session.BrowserBoardActive = isBrowserBoard();
    QWidget* editor = nullptr;
    try {
        editor = m_hub.show(QStringLiteral("FormUp"));
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    if (editor)
        hide();
}

void PracticeBoard::Label13_Click()
{
    if (m_sessionEnded)
        return;
    cancelDelays();
    ctx().session.BrowserBoardActive = isBrowserBoard();
    QWidget* editor = nullptr;
    try {
        editor = m_hub.show(QStringLiteral("Form2"));
    } catch (const StoreError&) {
        editor = nullptr;
    }
    if (!editor) {
        tell(QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！"));
        return;
    }
    hide();
}

// ---- Keys ----

void PracticeBoard::optionKey(int k)
{
    // Only the options the question shows.
    if (!Label3[k]->isHidden())
        Label3_Click(k);
}

// Enter is "确定" while a multi-answer question waits for its judgement; otherwise it presses the
// focused button, which after a judgement is "下一题". It reaches the board when the focused control
// leaves it alone; an Enter typed into a delay or size box stays with it.
void PracticeBoard::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    const auto inTextBox = [this](QWidget* from) {
        for (QWidget* p = from; p && p != this; p = p->parentWidget()) {
            if (qobject_cast<QLineEdit*>(p) || qobject_cast<QComboBox*>(p))
                return true;
        }
        return false;
    };
    if (!enter || !plain || event->isAutoRepeat() || inTextBox(focusWidget())) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_awaitingJudgement && !Command3->isHidden()) {
        Command3_Click();
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isVisible()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Messages ----

void PracticeBoard::tell(const QString& text)
{
    m_hub.desktop().message(this, text, ctx().settings.BrandLine, MsgButtons::Ok);
}

void PracticeBoard::reportStoreProblem(const QString& text)
{
    // Said once per board: the learner keeps the place and goes on practising.
    if (m_storeProblemReported)
        return;
    m_storeProblemReported = true;
    tell(text);
}
