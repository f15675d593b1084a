#include "exam/Form4.h"
#include "board/AppContext.h"
#include "board/ClockText.h"
#include "exam/ExamEnding.h"
#include "exam/ExamMarking.h"
#include "platform/Desktop.h"
#include "platform/FocusMark.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

const int designWidth = 10890;
const int designHeight = 5550;
const qint32 paleGreen = 0xC0FFC0;  // RGB(192,255,192)
const qint32 listOrange = 0xC0E0FF; // RGB(255,224,192)
const qint32 red = 255;
const int listColumns = 15;

QLabel* sheetLabel(QWidget* parent, int index, const QString& text, const QRect& place)
{
    auto* l = new QLabel(text, parent);
    setDesignName(l, QStringLiteral("Label1"), index);
    l->setGeometry(place);
    l->setFont(designFont(QStringLiteral("宋体"), 14.25));
    setTransparent(l);
    return l;
}

} // namespace

Form4::Form4(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub)
{
    setDesignName(this, WindowNames::Form4);
    setFixedSize(twips(designWidth), twips(designHeight));
    setBackColour(this, paleGreen);

    Label1[0] = sheetLabel(this, 0, QStringLiteral("共"), twipsRect(960, 480, 375, 375));
    Label2 = new QLabel(this);
    setDesignName(Label2, QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(1320, 480, 495, 375));
    Label2->setFont(designFont(QStringLiteral("宋体"), 14.25));
    setTransparent(Label2);
    Label1[1] = sheetLabel(this, 1, QStringLiteral("题"), twipsRect(1920, 480, 375, 375));
    Label1[2] = sheetLabel(this, 2, QStringLiteral("您目前做对"), twipsRect(2400, 480, 1575, 375));
    Label3 = new QLabel(this);
    setDesignName(Label3, QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(4080, 480, 495, 375));
    Label3->setFont(designFont(QStringLiteral("宋体"), 15, true));
    setForeColour(Label3, red);
    setTransparent(Label3);
    Label1[3] = sheetLabel(this, 3, QStringLiteral("题"), twipsRect(4800, 480, 375, 375));
    Label1[4] = sheetLabel(this, 4, QStringLiteral("您的最初得分是"), twipsRect(5520, 480, 2175, 375));
    Label1[6] = sheetLabel(this, 6, QString(), twipsRect(7680, 480, 975, 375));
    QFont scoreFont = designFont(QStringLiteral("宋体"), 14.25, true);
    scoreFont.setItalic(true);
    Label1[6]->setFont(scoreFont);
    setForeColour(Label1[6], red);
    Label1[5] = sheetLabel(this, 5, QStringLiteral("分"), twipsRect(8640, 480, 495, 375));

    // One item per question, in 15 columns filled top to bottom.
    List1 = new QListWidget(this);
    setDesignName(List1, QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("答题卡"));
    List1->setGeometry(twipsRect(315, 960, 10200, 3060));
    List1->setFont(designFont(QStringLiteral("宋体"), 15));
    setBackColour(List1, listOrange);
    List1->viewport()->setAutoFillBackground(false);
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setUniformItemSizes(true);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideNone);
    // Rows as close as the text allows: CJK fonts report a line height far above their digits.
    const int itemHeight = QFontInfo(List1->font()).pixelSize() * 5 / 4;
    List1->setGridSize(QSize((List1->width() - 2 * List1->frameWidth()) / listColumns, itemHeight));
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    connect(List1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });

    Command2 = new QPushButton(QStringLiteral("结束考试"), this);
    setDesignName(Command2, QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(7800, 4320, 2055, 975));
    Command2->setFont(designFont(QStringLiteral("宋体"), 12));
    setBackColour(Command2, paleGreen);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);

    // The item the keys act on is framed where the learner can see it.
    new FocusMark(this);
    centreOnScreen(this);
    Form_Load();
}

void Form4::Form_Load()
{
    AppContext& ctx = m_hub.context();
    setWindowTitle(ctx.bank.BankTitle + QStringLiteral("--评分  ") + ctx.settings.BrandLine);
    const AnswerSheet sheet = BuildAnswerSheet(ctx);
    List1->clear();
    List1->addItems(sheet.items);
    m_right = sheet.right;
    Label2->setText(QString::number(ctx.session.QuestionCount));
    Label3->setText(QString::number(m_right));
    Label1[6]->setText(plainDecimal(ctx.score.FirstScore));
    if (Recordset* paper = ctx.session.SessionPaper.get(); paper && paper->recordCount() > 0) {
        try {
            paper->moveFirst();
        } catch (const StoreError&) {
            // The sheet is filled from the answers; the board moves the paper again when it shows one.
        }
    }
}

void Form4::tell(const QString& text)
{
    m_hub.desktop().message(this, text, m_hub.context().settings.BrandLine, MsgButtons::Ok, true);
}

// Back to the question of the chosen item on the exam board, to look at it or correct it.
void Form4::List1_Click(int index)
{
    AppContext& ctx = m_hub.context();
    if (m_leaving || index < 0 || index >= ctx.session.QuestionCount || !ctx.session.SessionPaper)
        return;
    try {
        ctx.session.SessionPaper->setAbsolutePosition(index + 1);
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    QWidget* board = m_hub.show(WindowNames::Formcsdt);
    if (!board) {
        tell(QStringLiteral("考试窗口无法打开，请与开发者联系！"));
        return;
    }
    if (auto* view = dynamic_cast<ExamQuestionView*>(board))
        view->ShowExamQuestion();
    m_leaving = true;
    m_hub.unload(this);
}

// "结束考试": asks first while questions are still wrong; stores the exam's row and goes home.
void Form4::Command2_Click()
{
    if (m_leaving)
        return;
    m_leaving = true;
    if (!EndExam(m_hub, this, m_right))
        m_leaving = false; // cancelled: back on the sheet
}

void Form4::closeEvent(QCloseEvent* event)
{
    // No close box: the sheet is left through its list or "结束考试". A close from the window
    // manager would leave the exam with no window in front.
    if (m_leaving)
        event->accept();
    else
        event->ignore();
}
