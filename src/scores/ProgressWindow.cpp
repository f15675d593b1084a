#include "scores/ProgressWindow.h"
#include "board/AppContext.h"
#include "board/BankCatalogue.h"
#include "board/ReviewStates.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "scores/ReviewChart.h"
#include "scores/ScoreTrend.h"
#include "scores/TrendChart.h"
#include "scores/WindowPlacement.h"
#include "store/ReviewTables.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const int designWidth = 11880; // the review plan's column right of x = 9000; fits a screen 800 wide
const int designHeight = 10080;
const qint32 paleGreen = 0xC0FFC0;  // RGB(192,255,192), as the score history
const qint32 buttonPink = 0xFFC0FF; // RGB(255,192,255)
const qint32 darkBlue = 0xC00000;   // RGB(0,0,192)
const qint32 grey = 0x505050;
const int rowHeight = 45; // five types fit without scrolling
const int buttonWidth = 64;

QString percent(double share)
{
    return QStringLiteral("%1%").arg(qRound(share * 100));
}

// The share right as a bar: red below 60 %, amber below 80 %, green above.
class ShareBar : public QWidget {
  public:
    ShareBar(double share, QWidget* parent) : QWidget(parent), m_share(share) {}

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(170, 180, 175), 1));
        p.setBrush(QColor(245, 247, 246));
        p.drawRoundedRect(r, 3, 3);
        const QColor fill = m_share < 0.6   ? QColor(226, 96, 76)
                            : m_share < 0.8 ? QColor(236, 170, 60)
                                            : QColor(80, 170, 100);
        if (m_share > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * std::min(1.0, m_share), r.height()), 3, 3);
        }
        p.setPen(QColor(30, 30, 30));
        p.setFont(designFont(QStringLiteral("宋体"), 9));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("正确率 ") + percent(m_share));
    }

  private:
    double m_share;
};

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& place, double points,
              bool bold = false, qint32 colour = 0)
{
    auto* l = new QLabel(text, parent);
    setDesignName(l, name);
    l->setGeometry(place);
    l->setFont(designFont(bold ? QStringLiteral("黑体") : QStringLiteral("宋体"), points, bold));
    setForeColour(l, colour);
    return l;
}

QScrollArea* listArea(QWidget* parent, const QString& name, const QRect& place)
{
    auto* a = new QScrollArea(parent);
    a->setObjectName(name);
    a->setGeometry(place);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setWidgetResizable(true);
    a->setFrameShape(QFrame::StyledPanel);
    return a;
}

} // namespace

QWidget* weakSpotRow(const WeakSpot& s, int width, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setFixedSize(width, rowHeight);
    row->setAutoFillBackground(true);
    row->setToolTip(QStringLiteral("做过%1题，共答%2次，答对%3次；其中%4题做错过。")
                        .arg(s.questions)
                        .arg(s.judged)
                        .arg(s.right)
                        .arg(s.wrongQuestions));

    // Caption, bar and count on the left; "去练习" on the right with a gap before it.
    const int margin = 6;
    const int gap = 8;
    const int textWidth = width - buttonWidth - 2 * margin - gap;
    auto* caption = new QLabel(row);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setFont(designFont(QStringLiteral("宋体"), 10.5));
    caption->setGeometry(margin, 2, textWidth, 20);
    caption->setText(caption->fontMetrics().elidedText(s.caption, Qt::ElideRight, textWidth));
    if (caption->text() != s.caption)
        caption->setToolTip(s.caption);

    // The count takes the width its text needs (a large bank has five-digit counts); the bar the rest.
    auto* count = new QLabel(QStringLiteral("依据%1题").arg(s.questions), row);
    count->setObjectName(QStringLiteral("count"));
    count->setFont(designFont(QStringLiteral("宋体"), 9));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int countWidth = count->fontMetrics().horizontalAdvance(count->text()) + 2;
    count->setGeometry(margin + textWidth - countWidth, 24, countWidth, 16);
    auto* bar = new ShareBar(s.share(), row);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setGeometry(margin, 24, textWidth - countWidth - 6, 16);

    auto* go = new QPushButton(QStringLiteral("去练习"), row);
    go->setObjectName(QStringLiteral("practise"));
    go->setFont(designFont(QStringLiteral("宋体"), 9));
    go->setGeometry(width - buttonWidth - margin, (rowHeight - 26) / 2, buttonWidth, 26);
    if (!s.practisable) {
        go->setEnabled(false);
        go->setToolTip(QStringLiteral("智能选题里没有这一组题。"));
    } else if (s.wrongQuestions == 0) {
        go->setEnabled(false);
        go->setToolTip(QStringLiteral("这些题从来没有做错过。"));
    } else {
        go->setToolTip(
            s.kind == WeakSpot::Kind::Chapter
                ? QStringLiteral("打开智能选题：%1，一次及以上做错（%2题）").arg(s.caption).arg(s.wrongQuestions)
                : QStringLiteral("打开智能选题：全部试题，只选%1，一次及以上做错（%2题）")
                      .arg(s.caption)
                      .arg(s.wrongQuestions));
    }
    return row;
}

ProgressWindow::ProgressWindow(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_hub(hub)
{
    setDesignName(this, WindowNames::ProgressWindow);
    setWindowTitle(QStringLiteral("成绩走势与薄弱环节"));
    setFixedSize(twips(designWidth), twips(designHeight));
    setBackColour(this, paleGreen);

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("成绩走势"), twipsRect(240, 150, 6000, 360), 13, true,
                   darkBlue);
    Chart = new TrendChart(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setGeometry(twipsRect(180, 570, 8640, 4050));
    TrendNote = label(this, QStringLiteral("TrendNote"), QString(), twipsRect(240, 4665, 8520, 300), 9, false, grey);

    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("薄弱环节"), twipsRect(240, 5025, 1500, 360), 13,
                   true, darkBlue);
    label(this, QStringLiteral("Label3"), QStringLiteral("正确率由低到高，只计做过的题"),
          twipsRect(1740, 5085, 7000, 300), 9, false, grey);
    ChapterHeading = label(this, QStringLiteral("ChapterHeading"), QStringLiteral("按章节"),
                           twipsRect(240, 5445, 4500, 300), 10.5, true);
    TypeHeading = label(this, QStringLiteral("TypeHeading"), QStringLiteral("按题型"), twipsRect(5160, 5445, 3600, 300),
                        10.5, true);
    ChapterList = listArea(this, QStringLiteral("ChapterList"), twipsRect(180, 5775, 4800, 3480));
    TypeList = listArea(this, QStringLiteral("TypeList"), twipsRect(5100, 5775, 3720, 3480));
    WeakNote = label(this, QStringLiteral("WeakNote"), QString(), twipsRect(240, 9300, 6960, 660), 9, false, grey);
    WeakNote->setWordWrap(true);

    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    setDesignName(Command1, QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(7440, 9390, 1380, 510));
    Command1->setFont(designFont(QStringLiteral("宋体"), 12));
    setBackColour(Command1, buttonPink);
    connect(Command1, &QPushButton::clicked, this, &ProgressWindow::Command1_Click);

    // The review plan, in a column of its own on the right.
    const int planLeft = 9060;
    const int planWidth = 2700;
    Label4 = label(this, QStringLiteral("Label4"), QStringLiteral("复习计划"), twipsRect(planLeft, 150, planWidth, 360),
                   13, true, darkBlue);
    ExamDateLabel =
        label(this, QStringLiteral("ExamDateLabel"), QString(), twipsRect(planLeft, 600, planWidth, 300), 9);
    ExamDateEdit = new QDateEdit(this);
    setDesignName(ExamDateEdit, QStringLiteral("ExamDateEdit"));
    ExamDateEdit->setGeometry(twipsRect(planLeft, 960, 1470, 390));
    ExamDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ExamDateEdit->setCalendarPopup(true);
    ExamDateEdit->setFont(designFont(QStringLiteral("宋体"), 9));
    ExamDateEdit->setToolTip(QStringLiteral("选好考试日期后点“设定”"));
    ExamDateEdit->setAccessibleName(QStringLiteral("考试日期"));
    Command3 = new QPushButton(QStringLiteral("设定"), this);
    setDesignName(Command3, QStringLiteral("Command3"));
    Command3->setGeometry(twipsRect(planLeft + 1530, 960, 570, 390));
    Command3->setFont(designFont(QStringLiteral("宋体"), 9));
    Command3->setToolTip(QStringLiteral("把左边的日期设为考试日期"));
    Command4 = new QPushButton(QStringLiteral("清除"), this);
    setDesignName(Command4, QStringLiteral("Command4"));
    Command4->setGeometry(twipsRect(planLeft + 2130, 960, 570, 390));
    Command4->setFont(designFont(QStringLiteral("宋体"), 9));
    Command4->setToolTip(QStringLiteral("不再按考试日期安排复习"));
    connect(Command3, &QPushButton::clicked, this, &ProgressWindow::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &ProgressWindow::Command4_Click);
    DaysLeftLabel = label(this, QStringLiteral("DaysLeftLabel"), QString(), twipsRect(planLeft, 1470, planWidth, 330),
                          10.5, true, 0x3030C0);
    DueTodayLabel =
        label(this, QStringLiteral("DueTodayLabel"), QString(), twipsRect(planLeft, 1860, planWidth, 300), 9);
    WrongBookLabel =
        label(this, QStringLiteral("WrongBookLabel"), QString(), twipsRect(planLeft, 2160, planWidth, 300), 9);
    label(this, QStringLiteral("Label5"), QStringLiteral("今后每天应复习的题数"),
          twipsRect(planLeft, 2520, planWidth, 300), 9, false, grey);
    PlanChart = new ReviewChart(this);
    PlanChart->setObjectName(QStringLiteral("PlanChart"));
    PlanChart->setGeometry(twipsRect(planLeft - 60, 2820, planWidth + 60, 4500));
    Command2 = new QPushButton(QStringLiteral("去复习"), this);
    setDesignName(Command2, QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(planLeft, 7440, 1500, 510));
    Command2->setFont(designFont(QStringLiteral("宋体"), 12));
    setBackColour(Command2, buttonPink);
    connect(Command2, &QPushButton::clicked, this, &ProgressWindow::Command2_Click);
    PlanNote =
        label(this, QStringLiteral("PlanNote"), QString(), twipsRect(planLeft, 8040, planWidth, 1290), 9, false, grey);
    PlanNote->setWordWrap(true);
    PlanNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    loadTrend();
    loadWeakSpots();
    loadReviewPlan();
    placeBesideHistory();
}

void ProgressWindow::loadReviewPlan()
{
    AppContext& ctx = m_hub.context();
    QStringList notes;
    std::optional<QDate> examDate;
    try {
        examDate = ReadExamDate(ctx);
    } catch (const StoreError& e) {
        notes << QStringLiteral("考试日期无法读取：") + e.message();
    }
    ReviewPlan plan;
    try {
        plan = readReviewPlan(ctx, catalogueBank().BankTable, examDate);
    } catch (const StoreError& e) {
        notes << QStringLiteral("复习计划无法读取：") + e.message();
        plan = ReviewPlan{};
        plan.examDate = examDate;
    }
    const QDate today = ctx.now().date();
    ExamDateLabel->setText(QStringLiteral("考试日期：") +
                           (examDate ? examDate->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("未设定")));
    ExamDateEdit->setMinimumDate(today);
    ExamDateEdit->setDate(examDate && *examDate >= today ? *examDate : today.addDays(30));
    Command4->setEnabled(examDate.has_value());
    DaysLeftLabel->setText(daysLeftText(plan));
    DueTodayLabel->setText(QStringLiteral("今日应复习：%1题").arg(plan.dueToday()));
    WrongBookLabel->setText(QStringLiteral("错题本：%1题").arg(plan.wrongBook));
    PlanChart->setPlan(plan);
    Command2->setEnabled(plan.dueToday() > 0);
    Command2->setToolTip(plan.dueToday() > 0
                             ? QStringLiteral("打开智能选题：全部试题，今日应复习（%1题）").arg(plan.dueToday())
                             : QStringLiteral("今天没有应复习的题。"));
    if (plan.examDate && plan.daysLeft > 0)
        notes << QStringLiteral("考前最后三天，每道做过的题都会再安排复习一次。");
    PlanNote->setText(notes.join(u'\n'));
}

void ProgressWindow::keepExamDate(const std::optional<QDate>& date)
{
    AppContext& ctx = m_hub.context();
    try {
        WriteExamDate(ctx, date);
    } catch (const StoreError& e) {
        m_hub.desktop().message(this, QStringLiteral("考试日期没能保存：") + e.message(), ctx.settings.BrandLine,
                                MsgButtons::Ok, true);
    }
    loadReviewPlan();
}

void ProgressWindow::Command3_Click()
{
    const QDate date = ExamDateEdit->date();
    if (!date.isValid() || date < m_hub.context().now().date()) {
        m_hub.desktop().message(this, QStringLiteral("考试日期不能早于今天。"), m_hub.context().settings.BrandLine,
                                MsgButtons::Ok, true);
        return;
    }
    keepExamDate(date);
}

void ProgressWindow::Command4_Click()
{
    keepExamDate(std::nullopt);
}

void ProgressWindow::Command2_Click()
{
    openSelection(0, ReviewFilters::Due, -1, ReviewFilters::caption(ReviewFilters::Due));
}

void ProgressWindow::loadTrend()
{
    try {
        Chart->setTrend(buildScoreTrend(ReadScoreRows(m_hub.context())));
        const int left = Chart->trend().unreadable;
        TrendNote->setText(left > 0 ? QStringLiteral("另有%1条成绩记录的交卷时间或成绩无法识别，没有画出。").arg(left)
                                    : QString());
    } catch (const StoreError& e) {
        Chart->setTrend({});
        TrendNote->setText(QStringLiteral("成绩记录无法读取：") + e.message());
        TrendNote->setWordWrap(true);
    }
}

void ProgressWindow::loadWeakSpots()
{
    const CatalogueBank& bank = catalogueBank();
    QString note;
    try {
        m_weak = readWeakSpots(m_hub.context(), bank.BankTable, bank.ChapterKey);
        if (m_weak.isEmpty())
            note = QStringLiteral("题库里还没有做过的题。做过练习或模拟考试后，这里会列出您的薄弱环节。");
        if (m_weak.brokenRows > 0)
            note +=
                QStringLiteral("有%1道题的做题次数记录有误（做对次数多于做题次数），没有计入。").arg(m_weak.brokenRows);
    } catch (const StoreError& e) {
        m_weak = {};
        note = QStringLiteral("题库无法读取：") + e.message();
    }
    WeakNote->setText(note);
    fillList(ChapterList, m_weak.byChapter, m_chapterButtons);
    fillList(TypeList, m_weak.byType, m_typeButtons);
}

void ProgressWindow::fillList(QScrollArea* list, const QVector<WeakSpot>& spots, QVector<QPushButton*>& buttons)
{
    auto* content = new QWidget;
    content->setObjectName(list->objectName() + QStringLiteral("Rows"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The scroll bar only when the rows outgrow the list; the rows take the width left beside it.
    const bool scrolls = spots.size() * rowHeight > list->height() - 2 * list->frameWidth();
    list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int width =
        list->width() - 2 * list->frameWidth() - (scrolls ? list->verticalScrollBar()->sizeHint().width() : 0);
    const QString prefix = list == ChapterList ? QStringLiteral("chapter") : QStringLiteral("type");
    for (int i = 0; i < spots.size(); ++i) {
        const WeakSpot& s = spots[i];
        QWidget* row = weakSpotRow(s, width, content);
        row->setObjectName(QStringLiteral("%1Row%2").arg(prefix).arg(i));
        QPalette pal = row->palette();
        pal.setColor(QPalette::Window, i % 2 ? QColor(246, 250, 247) : Qt::white);
        row->setPalette(pal);
        auto* go = row->findChild<QPushButton*>(QStringLiteral("practise"));
        connect(go, &QPushButton::clicked, this, [this, s] { practise(s); });
        buttons.append(go);
        layout->addWidget(row);
    }
    if (spots.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("（暂无）"), content);
        none->setObjectName(QStringLiteral("none"));
        none->setAlignment(Qt::AlignCenter);
        none->setFont(designFont(QStringLiteral("宋体"), 10.5));
        setForeColour(none, grey);
        layout->addWidget(none, 1);
    } else {
        layout->addStretch(1);
    }
    list->setWidget(content);
}

void ProgressWindow::placeBesideHistory()
{
    QWidget* history = m_hub.find(WindowNames::Form1);
    QScreen* screen = history && history->screen() ? history->screen() : QGuiApplication::primaryScreen();
    if (!history || !screen) {
        centreOnScreen(this);
        return;
    }
    // The frame this window will get, judged by the score history's.
    const QRect anchor = history->frameGeometry();
    const QSize frame = size() + (anchor.size() - history->size());
    const PairPlacement p = placeBeside(anchor, frame, screen->availableGeometry());
    if (p.anchor != anchor.topLeft())
        history->move(p.anchor);
    move(p.window);
}

// A practice session or a mock exam still running: its board or answer sheet is open and it holds the
// paper. The history and this window stay open while the learner goes on from the main board.
bool ProgressWindow::sessionRunning() const
{
    if (m_hub.context().session.SessionPaper)
        return true;
    for (const QString& name :
         {WindowNames::Formcsdt, WindowNames::Form4, WindowNames::Formlxty, WindowNames::Formlxdt})
        if (m_hub.find(name))
            return true;
    return false;
}

void ProgressWindow::practise(const WeakSpot& spot)
{
    const int chapter = spot.kind == WeakSpot::Kind::Chapter ? spot.key : 0;
    const int box = spot.kind == WeakSpot::Kind::Type ? spot.typeBox() : -1;
    openSelection(chapter, practiseHistoryFilter, box, spot.caption);
}

void ProgressWindow::openSelection(int chapter, int filter, int box, const QString& what)
{
    AppContext& ctx = m_hub.context();
    // Smart selection starts afresh: it would take the running session's paper and bank connection away.
    if (sessionRunning()) {
        m_hub.desktop().message(this, QStringLiteral("练习或模拟考试还没有结束，请先结束它，再从这里去练习。"),
                                ctx.settings.BrandLine, MsgButtons::Ok, true);
        return;
    }
    // What "下一步" on the main board and the catalogue's entry set on the usual way in.
    ctx.BankCipherAlphabet = ctx.keys.bankAlphabet;
    chooseCatalogueBank(ctx.bank);
    QWidget* selection = m_hub.show(WindowNames::Selmnsj);
    if (!selection)
        return; // smart selection has said why it could not open the bank; everything here stays
    auto* view = dynamic_cast<SelectionChoiceView*>(selection);
    if (!view || !view->chooseForPractice(chapter, filter, box))
        m_hub.desktop().message(selection,
                                QStringLiteral("没能在智能选题中选好“%1”，请您自己选择章节和做题记录。").arg(what),
                                ctx.settings.BrandLine, MsgButtons::Ok, true);
    // The learner goes on from smart selection; every way back leads to a main board loaded anew. The
    // catalogue goes too when the learner had gone on to it with these windows open.
    for (const QString& name : {WindowNames::Form1, WindowNames::Mainbd, WindowNames::Seltkfg})
        if (QWidget* w = m_hub.find(name))
            m_hub.unload(w);
    m_hub.unload(this);
}

void ProgressWindow::Command1_Click()
{
    m_hub.unload(this);
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // Closed from the window manager: the hub lets go of it as with "关闭".
    event->ignore();
    Command1_Click();
}
