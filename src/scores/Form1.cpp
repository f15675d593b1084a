#include "scores/Form1.h"
#include "board/AppContext.h"
#include "platform/Desktop.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"
#include "scores/ScoreHistoryModel.h"
#include "store/StoreError.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace {

const int designWidth = 10770;
const int designHeight = 7320;
const qint32 paleGreen = 0xC0FFC0;  // RGB(192,255,192)
const qint32 buttonPink = 0xFFC0FF; // RGB(255,192,255)
const qint32 darkBlue = 0xC00000;   // RGB(0,0,192)

const QString progressWindow = WindowNames::ProgressWindow;

QPushButton* colouredButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place,
                            double points = 12)
{
    auto* b = new QPushButton(caption, parent);
    setDesignName(b, name);
    b->setGeometry(place);
    b->setFont(designFont(QStringLiteral("宋体"), points));
    setBackColour(b, buttonPink);
    return b;
}

} // namespace

Form1::Form1(WindowHub& hub, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_hub(hub)
{
    setDesignName(this, WindowNames::Form1);
    setWindowTitle(QStringLiteral("查看成绩"));
    setFixedSize(twips(designWidth), twips(designHeight));
    setBackColour(this, paleGreen);

    lstv = new QTreeView(this);
    setDesignName(lstv, QStringLiteral("lstv"));
    lstv->setAccessibleName(QStringLiteral("成绩记录"));
    lstv->setGeometry(twipsRect(120, 240, 10455, 6015));
    lstv->setRootIsDecorated(false);
    lstv->setItemsExpandable(false);
    lstv->setUniformRowHeights(true);
    lstv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstv->header()->setStretchLastSection(false);
    lstv->header()->setSectionsMovable(false);
    // Every row counts when a column's width is measured, not only the rows in view.
    lstv->header()->setResizeContentsPrecision(-1);
    m_model = new ScoreHistoryModel(this);
    lstv->setModel(m_model);

    Label1 = new QLabel(this);
    setDesignName(Label1, QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(360, 6600, 6015, 615));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(designFont(QStringLiteral("黑体"), 21.75, true));
    setForeColour(Label1, darkBlue);
    setTransparent(Label1);

    Command1 =
        colouredButton(this, QStringLiteral("Command1"), QStringLiteral("刷新"), twipsRect(6840, 6480, 1455, 615));
    Command2 =
        colouredButton(this, QStringLiteral("Command2"), QStringLiteral("退出"), twipsRect(8760, 6480, 1455, 615));
    // In the strip between the list and the brand line, clear of both and of the two buttons.
    Command3 = colouredButton(this, QStringLiteral("Command3"), QStringLiteral("成绩走势"),
                              twipsRect(120, 6285, 1455, 300), 10.5);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);

    centreOnScreen(this);
    fillList();
}

Form1::~Form1() = default;

void Form1::fillList()
{
    AppContext& ctx = m_hub.context();
    Label1->setText(ctx.settings.BrandLine);
    ScoreHistory history = ReadScoreHistory(ctx);
    m_model->setHistory(std::move(history));
    // Each column at least its design width, wider where its header or a value needs it, so every value
    // is shown whole; the list keeps its place and scrolls sideways only when the columns need it.
    const auto& columns = scoreColumns();
    QHeaderView* header = lstv->header();
    const QAbstractItemView* view = lstv; // the view's own measure of a column's items is public there
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int design = c < columns.size() ? twips(columns[c].width) : 0;
        header->resizeSection(c, std::max({design, view->sizeHintForColumn(c), header->sectionSizeHint(c)}));
    }
}

void Form1::Command1_Click()
{
    try {
        fillList();
    } catch (const StoreError& e) {
        m_hub.desktop().message(this, QStringLiteral("成绩记录无法刷新：%1").arg(e.message()),
                                m_hub.context().settings.BrandLine, MsgButtons::Ok, true);
    }
}

void Form1::Command2_Click()
{
    if (QWidget* progress = m_hub.find(progressWindow))
        m_hub.unload(progress);
    m_hub.unload(this);
}

// Opened afresh at every click, so it shows rows stored since it was last opened.
void Form1::Command3_Click()
{
    if (QWidget* old = m_hub.find(progressWindow))
        m_hub.unload(old);
    if (!m_hub.show(progressWindow))
        m_hub.desktop().message(this, QStringLiteral("成绩走势窗口无法打开，请与开发者联系！"),
                                m_hub.context().settings.BrandLine, MsgButtons::Ok, true);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A close from the window manager does what "退出" does.
    event->ignore();
    Command2_Click();
}
