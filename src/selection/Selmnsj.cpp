#include "selection/Selmnsj.h"
#include "board/AppContext.h"
#include "board/SessionAssembly.h"
#include "platform/BusyIndicator.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "selection/BackPicture.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

const int designWidth = 9000;
const int designHeight = 6600;
const int listTop = 1080;   // top of the three columns
const int rowHeight = 300;  // one chapter or history row
const int rowGap = 70;      // between two rows
const int boxLeft = 6420;   // the type column
const int boxTop = listTop; // Check1
const int boxStep = 420;    // Check1 to Check2 and so on
const qint32 red = 255;
const QString messageTitle = QStringLiteral("Merivan软件工作室");

const QRect chapterColumn = twipsRect(240, listTop, 2880, 4380);
const QRect historyColumn = twipsRect(3360, listTop, 2760, SmartSelection::AllFilters*(rowHeight + rowGap));
const QRect typeColumn = twipsRect(boxLeft, listTop, 2340, 5 * boxStep);

QFont listFont()
{
    return designFont(QStringLiteral("宋体"), 10.5);
}

} // namespace

Selmnsj::Selmnsj(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub), m_sel(hub.context())
{
    setDesignName(this, WindowNames::Selmnsj);
    setFixedSize(twips(designWidth), twips(designHeight));

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    setDesignName(Label1, QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(0, 150, designWidth, 450));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(designFont(QStringLiteral("黑体"), 14.25, true));
    setForeColour(Label1, red);

    // Chapter list: entry 0 is "all chapters"; the others are made at load, one per zhang row.
    ChapterPane = new QScrollArea(this);
    ChapterPane->setObjectName(QStringLiteral("ChapterPane"));
    ChapterPane->setGeometry(chapterColumn);
    ChapterPane->setFrameShape(QFrame::NoFrame);
    ChapterPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChapterPane->setWidgetResizable(false);
    ChapterPane->viewport()->setAutoFillBackground(false);
    auto* chapters = new QWidget;
    chapters->setObjectName(QStringLiteral("ChapterList"));
    ChapterPane->setWidget(chapters);
    chapters->setAutoFillBackground(false); // setWidget() turns it on; the panel shows through

    Option2.append(new QRadioButton(chapters));
    setDesignName(Option2[0], QStringLiteral("Option2"), 0);
    Option2[0]->setGeometry(twipsRect(60, 0, 300, rowHeight));
    Label5.append(new ClickLabel(chapters));
    setDesignName(Label5[0], QStringLiteral("Label5"), 0);
    Label5[0]->setGeometry(twipsRect(360, 0, 2340, rowHeight));
    Label5[0]->setFont(listFont());
    Label5[0]->setText(QStringLiteral("全部试题"));
    Option2[0]->setAccessibleName(Label5[0]->text()); // the button is named by the text beside it
    connect(Option2[0], &QRadioButton::clicked, this, [this] { Option2_Click(0); });
    connect(Label5[0], &ClickLabel::clicked, this, [this] { Label5_Click(0); });
    chapters->resize(twips(2700), twips(rowHeight));

    // History filters in the borderless frame.
    Frame1 = new QFrame(this);
    setDesignName(Frame1, QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(historyColumn);
    for (int i = 0; i < SmartSelection::AllFilters; ++i) {
        const int top = i * (rowHeight + rowGap);
        Option1[i] = new QRadioButton(Frame1);
        setDesignName(Option1[i], QStringLiteral("Option1"), i);
        Option1[i]->setGeometry(twipsRect(0, top, 300, rowHeight));
        Label6[i] = new ClickLabel(Frame1);
        setDesignName(Label6[i], QStringLiteral("Label6"), i);
        Label6[i]->setGeometry(twipsRect(300, top, 2460, rowHeight));
        Label6[i]->setFont(listFont());
        Label6[i]->setText(SmartSelection::historyCaption(i));
        Option1[i]->setAccessibleName(Label6[i]->text());
        if (SmartSelection::isReviewFilter(i))
            Label6[i]->setToolTip(
                i == ReviewFilters::WrongBook
                    ? QStringLiteral("做错过、还没有连续做对三次的题；连续做对三次就离开错题本，再做错又回来")
                    : QStringLiteral(
                          "按记忆规律今天该复习的题（设了考试日期时，考前最后三天每道做过的题都会再见一次）"));
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        connect(Label6[i], &ClickLabel::clicked, this, [this, i] { Label6_Click(i); });
    }

    // Type boxes, all ticked at first.
    const QString designCaptions[SmartSelection::TypeBoxes] = {QStringLiteral("单项选择"), QStringLiteral("多项选择"),
                                                               QStringLiteral("判断选择"), QStringLiteral("不定选择"),
                                                               QStringLiteral("不定选择")};
    QCheckBox** boxes[SmartSelection::TypeBoxes] = {&Check1, &Check2, &Check3, &Check4, &Check5};
    for (int b = 0; b < SmartSelection::TypeBoxes; ++b) {
        auto* c = new QCheckBox(designCaptions[b], this);
        setDesignName(c, QStringLiteral("Check%1").arg(b + 1));
        c->setGeometry(twipsRect(boxLeft, boxTop + b * boxStep, 2340, 330));
        c->setFont(listFont());
        c->setChecked(true);
        *boxes[b] = c;
    }
    connect(Check1, &QCheckBox::toggled, this, &Selmnsj::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &Selmnsj::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &Selmnsj::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &Selmnsj::Check4_Click);
    connect(Check5, &QCheckBox::toggled, this, &Selmnsj::Check5_Click);

    Command2 = new QPushButton(QStringLiteral("练习模式"), this);
    setDesignName(Command2, QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(3360, 5640, 1500, 540));
    Command2->setFont(designFont(QStringLiteral("宋体"), 12));
    Command1 = new QPushButton(QStringLiteral("全真模式"), this);
    setDesignName(Command1, QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(5100, 5640, 1500, 540));
    Command1->setFont(designFont(QStringLiteral("宋体"), 12));
    connect(Command1, &QPushButton::clicked, this, &Selmnsj::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Selmnsj::Command2_Click);

    Image1 = new ClickLabel(this);
    setDesignName(Image1, QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(designWidth - 1140, designHeight - 780, 1020, 600));
    Image1->setPixmap(backPicture(Image1->size(), QStringLiteral("返回")));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("返回题库选择"));
    Image1->setAccessibleName(Image1->toolTip());
    connect(Image1, &ClickLabel::clicked, this, &Selmnsj::Image1_Click);

    centreOnScreen(this);
    Form_Load();
}

QCheckBox* Selmnsj::box(int index) const
{
    QCheckBox* const boxes[SmartSelection::TypeBoxes] = {Check1, Check2, Check3, Check4, Check5};
    return boxes[index];
}

void Selmnsj::report(const QString& text)
{
    m_hub.desktop().message(this, text, messageTitle, MsgButtons::Ok);
}

void Selmnsj::Form_Load()
{
    try {
        m_sel.load();
        RefreshTypeCaptions();
        hideAbsentTypes();
        setWindowTitle(m_sel.windowCaption());
        buildChapterList(m_sel.chapterCaptions());
        if (!m_sel.examDateProblem().isEmpty())
            report(m_sel.examDateProblem() + QStringLiteral("\n今日应复习暂按没有考试日期计算。"));

        Option2[0]->setChecked(true);
        Option2_Click(0); // while Label5(0) still reads "全部试题"
        Option1[0]->setChecked(true);
        Option1_Click(0);
        Label5[0]->setText(QStringLiteral("全部试题（%1）").arg(m_sel.BankTotal));
        Option2[0]->setAccessibleName(Label5[0]->text());
        Label1->setText(SmartSelection::selectedCountLine(m_sel.BankTotal));
        m_loaded = true;
        if (const QString notice = m_sel.unknownTypeNotice(); !notice.isEmpty())
            report(notice);
    } catch (const StoreError& e) {
        report(e.message());
    }
}

void Selmnsj::buildChapterList(const QStringList& captions)
{
    QWidget* list = ChapterPane->widget();
    // Each entry sits the height of entry 0 plus 70 twips below its predecessor.
    int top = 0;
    for (int k = 1; k <= captions.size(); ++k) {
        top += rowHeight + rowGap;
        auto* option = new QRadioButton(list);
        setDesignName(option, QStringLiteral("Option2"), k);
        option->setGeometry(twipsRect(60, top, 300, rowHeight));
        auto* label = new ClickLabel(list);
        setDesignName(label, QStringLiteral("Label5"), k);
        label->setGeometry(twipsRect(360, top, 2340, rowHeight));
        label->setFont(listFont());
        label->setText(captions[k - 1]);
        label->setToolTip(captions[k - 1]);
        option->setAccessibleName(captions[k - 1]);
        option->setVisible(true);
        label->setVisible(true);
        connect(option, &QRadioButton::clicked, this, [this, k] { Option2_Click(k); });
        connect(label, &ClickLabel::clicked, this, [this, k] { Label5_Click(k); });
        Option2.append(option);
        Label5.append(label);
    }
    // The list grows downwards; the pane scrolls when it outgrows the column.
    list->resize(list->width(), twips(top + rowHeight));
}

void Selmnsj::RefreshTypeCaptions()
{
    for (int b = 0; b < SmartSelection::TypeBoxes; ++b)
        box(b)->setText(m_sel.typeCaption(b));
}

void Selmnsj::RefreshReviewCaptions()
{
    for (int i = SmartSelection::HistoryFilters; i < SmartSelection::AllFilters; ++i) {
        Label6[i]->setText(m_sel.reviewCaption(i));
        Option1[i]->setAccessibleName(Label6[i]->text());
    }
}

void Selmnsj::ShowSelectedCount()
{
    Label1->setText(m_sel.selectedCountLine());
}

// Types absent from the bank lose their box, and the boxes below move up to close the gap.
void Selmnsj::hideAbsentTypes()
{
    const auto moveTop = [](QCheckBox* c, int top) { c->move(c->x(), top); };
    if (m_sel.TypeCounts[2] == 0) {
        Check3->hide();
        moveTop(Check5, Check4->y());
        moveTop(Check4, Check3->y());
    }
    if (m_sel.TypeCounts[3] == 0) {
        Check4->hide();
        moveTop(Check5, Check4->y());
    }
    if (m_sel.TypeCounts[4] == 0)
        Check5->hide();
}

void Selmnsj::Option2_Click(int k)
{
    if (k < 0 || k >= Option2.size())
        return;
    try {
        const int n = m_sel.chooseChapter(k, Label5[k]->text());
        Label6[0]->setText(QStringLiteral("左侧所选总题数（%1）").arg(n));
        Option1[0]->setAccessibleName(Label6[0]->text());
        RefreshReviewCaptions();
        RefreshTypeCaptions();
        ShowSelectedCount();
    } catch (const StoreError& e) {
        report(e.message());
    }
}

void Selmnsj::Label5_Click(int k)
{
    if (k < 0 || k >= Option2.size())
        return;
    Option2[k]->setChecked(true);
    Option2_Click(k);
}

void Selmnsj::Option1_Click(int index)
{
    if (index < 0 || index >= SmartSelection::AllFilters)
        return;
    try {
        m_sel.chooseHistory(index);
        RefreshTypeCaptions();
        ShowSelectedCount();
    } catch (const StoreError& e) {
        report(e.message());
    }
}

void Selmnsj::Label6_Click(int index)
{
    if (index < 0 || index >= SmartSelection::AllFilters)
        return;
    Option1[index]->setChecked(true);
    Option1_Click(index);
}

void Selmnsj::typeBoxClick(int b)
{
    m_sel.setTicked(b, box(b)->isChecked());
    ShowSelectedCount();
}

void Selmnsj::Check1_Click()
{
    typeBoxClick(0);
}
void Selmnsj::Check2_Click()
{
    typeBoxClick(1);
}
void Selmnsj::Check3_Click()
{
    typeBoxClick(2);
}
void Selmnsj::Check4_Click()
{
    typeBoxClick(3);
}
void Selmnsj::Check5_Click()
{
    typeBoxClick(4);
}

// "全真模式": a mock exam is one whole chapter, so one must be chosen; the chapter becomes the paper.
void Selmnsj::Command1_Click()
{
    if (m_sel.ChosenChapter == 0) {
        report(QStringLiteral("请选择一套试卷"));
        return;
    }
    AppContext& ctx = m_hub.context();
    try {
        if (!m_hub.assembleExamPaper(ctx, m_sel.ChosenChapter, m_sel.SessionTitle)) {
            report(QStringLiteral("题目数量不能为零！"));
            return;
        }
        QWidget* board = m_hub.show(WindowNames::Formcsdt);
        if (!board) {
            // The exam board has said why it could not open: no exam is left open behind it.
            ctx.session.SessionPaper.reset();
            return;
        }
        if (auto* view = dynamic_cast<ExamQuestionView*>(board)) {
            ctx.session.SessionPaper->moveFirst();
            view->ShowExamQuestion();
        }
        m_hub.unload(this);
    } catch (const StoreError& e) {
        ctx.session.SessionPaper.reset();
        report(e.message());
    }
}

// "练习模式": flag exactly the counted questions and hand over to the practice board.
void Selmnsj::Command2_Click()
{
    AppContext& ctx = m_hub.context();
    try {
        if (m_sel.preparePractice() <= 0) {
            report(QStringLiteral("题目数量不能为零！"));
            return;
        }
        QWidget* board = nullptr;
        {
            // A whole bank takes a moment (longer in a large file of the earlier one-table layout):
            // the window shows that it is working and goes on painting while the statements run.
            if (!ctx.QuestionBankStore)
                throw StoreError(QStringLiteral("题库没有打开。"));
            BusyIndicator busy(this, QStringLiteral("正在准备练习题，请稍候……"), m_hub.busyTiming);
            ConnectionProgress progress(*ctx.QuestionBankStore, [&busy] { busy.tick(); });
            const QString name = AssemblePracticeSession(ctx);
            busy.tick();
            board = m_hub.show(name);
            if (auto* view = dynamic_cast<PracticeQuestionView*>(board))
                view->ShowPracticeQuestion();
        }
        if (!board) {
            ctx.session.SessionPaper.reset();
            report(QStringLiteral("练习窗口无法打开，请与开发者联系！"));
            return;
        }
        m_hub.unload(this);
    } catch (const StoreError& e) {
        report(e.message());
    }
}

// No close button: a close from the window manager goes back as the back picture does.
void Selmnsj::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Image1_Click();
}

void Selmnsj::Image1_Click()
{
    if (m_hub.show(WindowNames::Seltkfg))
        m_hub.unload(this);
}

// The same steps as the learner's clicks, so the counts, the captions and the session values follow.
bool Selmnsj::chooseForPractice(int chapter, int historyFilter, int onlyTypeBox)
{
    if (!m_loaded || chapter < 0 || chapter >= Option2.size() || historyFilter < 0 ||
        historyFilter >= SmartSelection::AllFilters || onlyTypeBox < -1 || onlyTypeBox >= SmartSelection::TypeBoxes)
        return false;
    // A chapter already chosen is left as it is, as a learner would (choosing "全部试题" again would
    // put the bank total into ChapterLabel).
    if (m_sel.ChosenChapter != chapter)
        Label5_Click(chapter);
    ChapterPane->ensureWidgetVisible(Option2[chapter]);
    Label6_Click(historyFilter);
    for (int b = 0; b < SmartSelection::TypeBoxes; ++b)
        box(b)->setChecked(onlyTypeBox < 0 || b == onlyTypeBox);
    return true;
}

void Selmnsj::paintEvent(QPaintEvent* event)
{
    // The background never changes: drawn once, then copied wherever a count's caption repaints.
    const qreal ratio = devicePixelRatioF();
    if (m_background.isNull() || m_background.deviceIndependentSize() != QSizeF(size())) {
        m_background = QPixmap(size() * ratio);
        m_background.setDevicePixelRatio(ratio);
        QPainter p(&m_background);
        paintBackground(p);
    }
    QPainter p(this);
    for (const QRect& dirty : event->region())
        p.drawPixmap(dirty, m_background, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

void Selmnsj::paintBackground(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(236, 244, 252));
    g.setColorAt(1, QColor(220, 238, 226));
    p.fillRect(r, g);

    // A light panel with a heading behind each of the three choices.
    const struct {
        QRect column;
        const char16_t* heading;
    } panels[] = {{chapterColumn, u"试卷（章节）"}, {historyColumn, u"做题记录"}, {typeColumn, u"题型"}};
    p.setFont(designFont(QStringLiteral("宋体"), 10.5, true));
    for (const auto& panel : panels) {
        const QRect box = panel.column.adjusted(-twips(90), -twips(360), twips(90), twips(90));
        p.setPen(QPen(QColor(90, 140, 190, 110), 1));
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawRoundedRect(box, 6, 6);
        p.setPen(QColor(40, 80, 130));
        p.drawText(QRect(box.left() + twips(120), box.top(), box.width(), twips(330)), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf16(panel.heading));
    }
}
