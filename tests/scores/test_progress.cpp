// The progress window beside the score history, driven through the real hub on data files made by
// the bank builder: the button that opens it, the trend it draws, the weak spots it lists, and
// "去练习" landing in the real smart selection with the chapter and filter chosen.
#include "board/AppContext.h"
#include "board/BankCatalogue.h"
#include "board/SessionAssembly.h"
#include "exam/ExamAssembly.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "scores/Form1.h"
#include "scores/ProgressWindow.h"
#include "scores/TrendChart.h"
#include "selection/Selmnsj.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/SettingsRecord.h"
#include "support/FakeBoards.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTreeView>
#include <QtTest>

namespace {

using Q = SourceQuestion;
Q q(int id, int tx, int th, int selnum, int rightnum)
{
    return TestData::q(id, tx, th, QStringLiteral("1"), selnum, rightnum);
}

// Counters stored as count + 1. By hand:
//   模拟卷甲: 101 (judged 3, right 1), 102 (1, 1), 103 (2, 0), 104 never -> 2 of 6 right, 3 questions,
//             2 answered wrong at least once (101, 103)
//   模拟卷乙: 201 (2, 2), 202 (1, 0), 203 (4, 4), 204 never -> 6 of 7, 3 questions, 1 wrong (202)
//   模拟卷丙: never answered -> not listed
//   单项选择 101, 102, 201 -> 4 of 6; 多项选择 103, 202 -> 0 of 3; 判断选择 203 -> 4 of 4, never wrong
SourceSet progressBank()
{
    return TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙"), QStringLiteral("模拟卷丙")},
                          {q(101, 1, 1, 4, 2), q(102, 1, 1, 2, 2), q(103, 2, 1, 3, 1), q(104, 1, 1, 1, 1),
                           q(201, 1, 2, 3, 3), q(202, 2, 2, 2, 1), q(203, 3, 2, 5, 5), q(204, 1, 2, 1, 1),
                           q(301, 1, 3, 1, 1), q(302, 5, 3, 1, 1)});
}

struct Rig : WindowRig {
    QPointer<FakeBoard> board;

    explicit Rig(const SourceSet& set = progressBank()) : WindowRig(set)
    {
        LoadSettingsRecord(ctx());
        ctx().BankCipherAlphabet.clear(); // set by "下一步" on the usual way in, not yet here
        hub->registerWindowClass<Form1>(QStringLiteral("Form1"));
        hub->registerWindowClass<ProgressWindow>(QStringLiteral("ProgressWindow"));
        hub->registerWindowClass<Selmnsj>(QStringLiteral("Selmnsj"));
        standIn(QStringLiteral("Mainbd"));
        standIn(QStringLiteral("Seltkfg"));
        for (const QString& name : {QStringLiteral("Formlxty"), QStringLiteral("Formlxdt")})
            hub->registerWindow(name, [this](WindowHub& h) {
                board = new FakeBoard(h.context());
                return board.data();
            });
    }
    Form1* history() { return qobject_cast<Form1*>(hub->find(QStringLiteral("Form1"))); }
    ProgressWindow* progress() { return qobject_cast<ProgressWindow*>(hub->find(QStringLiteral("ProgressWindow"))); }
    Selmnsj* selection() { return qobject_cast<Selmnsj*>(hub->find(QStringLiteral("Selmnsj"))); }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The main board, then the score history, then "成绩走势", as the learner goes.
    ProgressWindow* open()
    {
        hub->show(QStringLiteral("Mainbd"));
        auto* f = qobject_cast<Form1*>(hub->show(QStringLiteral("Form1")));
        if (!f)
            return nullptr;
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        return progress();
    }

    void storeRow(const QString& mode, float first, const QDateTime& when)
    {
        AppContext& c = ctx();
        c.session.SessionMode = mode;
        c.bank.BankName = QStringLiteral("财会真题");
        c.bank.ChapterLabel = QStringLiteral("模拟卷甲");
        c.score.FirstScore = first;
        c.score.ElapsedText = QStringLiteral("0:20:00");
        QVERIFY(AppendScoreRow(c, c.session.SessionMode, nullptr, when));
    }
};

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0), Qt::UTC);
}

// A row of a weak-spot list as "caption | bar share | count | 去练习 enabled".
QStringList rows(QScrollArea* list)
{
    QStringList out;
    for (int i = 0;; ++i) {
        auto* row = list->widget()->findChild<QWidget*>(QStringLiteral("%1Row%2")
                                                            .arg(list->objectName() == QStringLiteral("ChapterList")
                                                                     ? QStringLiteral("chapter")
                                                                     : QStringLiteral("type"))
                                                            .arg(i));
        if (!row)
            return out;
        auto* go = row->findChild<QPushButton*>(QStringLiteral("practise"));
        out << QStringLiteral("%1 | %2 | %3")
                   .arg(row->findChild<QLabel*>(QStringLiteral("caption"))->text(),
                        row->findChild<QLabel*>(QStringLiteral("count"))->text(),
                        go && go->isEnabled() ? go->text() : QStringLiteral("-"));
    }
}

// A mouse move without a button, as the window system delivers it (the offscreen platform moves no
// cursor for QTest::mouseMove).
void moveMouse(QWidget* w, const QPointF& pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

QCheckBox* typeBox(Selmnsj* s, int box)
{
    QCheckBox* const boxes[] = {s->Check1, s->Check2, s->Check3, s->Check4, s->Check5};
    return boxes[box];
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void historyButtonCoversNothing();
    void historyButtonOpensTheWindowBeside();
    void historyExitClosesBoth_data();
    void historyExitClosesBoth();
    void windowClosesByItsButtonAndItsFrame();

    void trendShowsTheStoredRows();
    void hoverShowsThePointsValue();
    void noRowsSaysSo();
    void unreadableScoreFileIsNamed();

    void weakSpotsListedWeakestFirst();
    void weakSpotRowKeepsItsPartsApart_data();
    void weakSpotRowKeepsItsPartsApart();
    void unreadableBankIsNamed();
    void practiseOpensSmartSelection_data();
    void practiseOpensSmartSelection();
    void practiseThenPracticeModeStartsOnThoseQuestions();
    void practiseWhenTheBankCannotOpen();
    void practiseWhileASessionRuns_data();
    void practiseWhileASessionRuns();
    void practiseFromBesideTheCatalogue();
    void openingLeavesAHeldScoreStore();
};

// --- The score history's button ------------------------------------------------------------

void TestProgress::historyButtonCoversNothing()
{
    Rig rig;
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QCOMPARE(f->Command3->text(), QStringLiteral("成绩走势"));
    QVERIFY(f->Command3->isVisible());
    QVERIFY(f->rect().contains(f->Command3->geometry()));
    // The places of the history's own controls stay as they are (their table test is in test_exam_windows).
    const QRect places[] = {twipsRect(120, 240, 10455, 6015), twipsRect(360, 6600, 6015, 615),
                            twipsRect(6840, 6480, 1455, 615), twipsRect(8760, 6480, 1455, 615)};
    QWidget* const controls[] = {f->lstv, f->Label1, f->Command1, f->Command2};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(controls[i]->geometry(), places[i]);
        QVERIFY2(!f->Command3->geometry().intersects(places[i]), qPrintable(controls[i]->objectName()));
    }
    QCOMPARE(f->size(), QSize(twips(10770), twips(7320)));
    // Its caption fits in it.
    QVERIFY(f->Command3->fontMetrics().horizontalAdvance(f->Command3->text()) < f->Command3->width() - 8);
    QVERIFY(f->Command3->fontMetrics().height() <= f->Command3->height());
}

void TestProgress::historyButtonOpensTheWindowBeside()
{
    Rig rig;
    QPointer<ProgressWindow> p = rig.open();
    QVERIFY(p);
    Form1* f = rig.history();
    QVERIFY(f);
    QVERIFY(p->isVisible());
    QVERIFY(f->isVisible()); // the history stays, and stays usable: the window is not modal
    QCOMPARE(p->windowModality(), Qt::NonModal);
    QVERIFY(!p->isModal());
    QVERIFY(p->isWindow());
    QCOMPARE(p->windowTitle(), QStringLiteral("成绩走势与薄弱环节"));
    // Beside the history at its top, on the screen.
    const QRect screen = f->screen()->availableGeometry();
    QCOMPARE(p->frameGeometry().top(),
             std::min(f->frameGeometry().top(), screen.bottom() + 1 - p->frameGeometry().height()));
    QVERIFY(screen.contains(p->frameGeometry()));
    QVERIFY(screen.contains(f->frameGeometry()));
    QVERIFY(rig.desk.messages.isEmpty());

    // A second click shows the window afresh, with rows stored meanwhile; there is still one.
    rig.storeRow(QStringLiteral("练习模式"), 60, at(2, 8));
    QCOMPARE(p->Chart->trend().practice.size(), 0);
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    rig.flush();
    QVERIFY(!p);
    QVERIFY(rig.progress());
    QCOMPARE(rig.progress()->Chart->trend().practice.size(), 1);
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<ProgressWindow*>(w) ? 1 : 0;
    QCOMPARE(windows, 1);
}

void TestProgress::historyExitClosesBoth_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("退出") << false;
    QTest::newRow("the history's frame") << true;
}

void TestProgress::historyExitClosesBoth()
{
    QFETCH(bool, byFrame);
    Rig rig;
    QPointer<ProgressWindow> p = rig.open();
    QVERIFY(p);
    if (byFrame)
        rig.history()->close();
    else
        QTest::mouseClick(rig.history()->Command2, Qt::LeftButton);
    QVERIFY(!rig.history());
    QVERIFY(!rig.progress());
    rig.flush();
    QVERIFY(!p);
}

void TestProgress::windowClosesByItsButtonAndItsFrame()
{
    Rig rig;
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QCOMPARE(p->Command1->text(), QStringLiteral("关闭"));
    QTest::mouseClick(p->Command1, Qt::LeftButton);
    QVERIFY(!rig.progress());
    QVERIFY(rig.history()); // the history stays
    rig.flush();
    QTest::mouseClick(rig.history()->Command3, Qt::LeftButton);
    QVERIFY(rig.progress());
    rig.progress()->close();
    QVERIFY(!rig.progress());
    QVERIFY(rig.history());
}

// --- The trend -----------------------------------------------------------------------------

void TestProgress::trendShowsTheStoredRows()
{
    Rig rig;
    rig.storeRow(QStringLiteral("练习模式"), 57, at(1, 8));
    rig.storeRow(QStringLiteral("全真模式"), 85.5f, at(1, 10));
    rig.storeRow(QStringLiteral("练习模式"), 66, at(3, 8));
    rig.storeRow(QStringLiteral("全真模式"), 72, at(2, 9));
    const QByteArray before = fileBytes(rig.ctx().scoreFile());
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    const ScoreTrend& t = p->Chart->trend();
    QCOMPARE(t.exams, (QVector<TrendPoint>{{at(1, 10), 85.5}, {at(2, 9), 72}}));
    QCOMPARE(t.practice, (QVector<TrendPoint>{{at(1, 8), 57}, {at(3, 8), 66}}));
    QCOMPARE(p->TrendNote->text(), QString());
    // Later points lie further right; a higher score lies higher.
    QVERIFY(p->Chart->pointPosition(0, 1).x() > p->Chart->pointPosition(0, 0).x());
    QVERIFY(p->Chart->pointPosition(0, 0).y() < p->Chart->pointPosition(0, 1).y());
    QVERIFY(p->Chart->plotArea().contains(p->Chart->pointPosition(1, 0)));
    // Dates readable on the axis.
    QVERIFY(!p->Chart->ticks().isEmpty());
    for (const TimeTick& tick : p->Chart->ticks())
        QVERIFY2(tick.label.contains(u'日') || tick.label.contains(u':'), qPrintable(tick.label));
    QVERIFY(!p->grab().isNull());
    QCOMPARE(fileBytes(rig.ctx().scoreFile()), before); // read only
    QVERIFY(!rig.ctx().ScoreStore);
}

void TestProgress::hoverShowsThePointsValue()
{
    Rig rig;
    rig.storeRow(QStringLiteral("全真模式"), 85.5f, at(1, 10));
    rig.storeRow(QStringLiteral("练习模式"), 40, at(3, 8));
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QVERIFY(QTest::qWaitForWindowExposed(p));
    TrendChart* chart = p->Chart;
    QCOMPARE(chart->hoverText(), QString());
    QVERIFY(chart->hasMouseTracking()); // moves arrive without a button held
    moveMouse(chart, chart->pointPosition(0, 0) + QPointF(2, 1));
    QCOMPARE(chart->hoverText(), QStringLiteral("全真模式　2024年5月1日 10:00　成绩 85.5"));
    moveMouse(chart, chart->pointPosition(1, 0));
    QCOMPARE(chart->hoverText(), QStringLiteral("练习模式　2024年5月3日 8:00　成绩 40"));
    QVERIFY(!chart->grab().isNull()); // the value drawn beside the point
    // Away from every point: nothing; leaving the chart clears it too.
    moveMouse(chart, QPointF(chart->plotArea().center().x(), chart->plotArea().top() + 2));
    QCOMPARE(chart->hoverText(), QString());
    moveMouse(chart, chart->pointPosition(1, 0));
    QVERIFY(!chart->hoverText().isEmpty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart, &leave);
    QCOMPARE(chart->hoverText(), QString());
}

void TestProgress::noRowsSaysSo()
{
    Rig rig(TestData::bank({QStringLiteral("模拟卷甲")}, {q(101, 1, 1, 1, 1)}));
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QVERIFY(p->Chart->trend().isEmpty());
    QVERIFY(p->Chart->ticks().isEmpty());
    QCOMPARE(TrendChart::emptyText(),
             QStringLiteral("还没有成绩记录。做完一次练习或模拟考试后，这里会画出您的成绩走势。"));
    // Nothing answered yet either: a sentence, no rows.
    QVERIFY(p->WeakNote->text().startsWith(QStringLiteral("题库里还没有做过的题。")));
    QCOMPARE(rows(p->ChapterList), QStringList());
    QCOMPARE(rows(p->TypeList), QStringList());
    for (QScrollArea* list : {p->ChapterList, p->TypeList})
        QCOMPARE(list->widget()->findChild<QLabel*>(QStringLiteral("none"))->text(), QStringLiteral("（暂无）"));
    QVERIFY(!p->grab().isNull());
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestProgress::unreadableScoreFileIsNamed()
{
    Rig rig;
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QVERIFY(QFile::remove(rig.ctx().scoreFile()));
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    ProgressWindow* p = rig.progress();
    QVERIFY(p);
    QVERIFY(p->TrendNote->text().startsWith(QStringLiteral("成绩记录无法读取：")));
    QVERIFY(p->TrendNote->text().contains(QStringLiteral("score.dat")));
    QVERIFY(p->Chart->trend().isEmpty());
    // The weak spots are there all the same; nothing was made in the missing file's place.
    QCOMPARE(rows(p->ChapterList).size(), 2);
    QVERIFY(!QFile::exists(rig.ctx().scoreFile()));
}

// --- Weak spots ----------------------------------------------------------------------------

void TestProgress::weakSpotsListedWeakestFirst()
{
    Rig rig;
    const QByteArray before = fileBytes(rig.ctx().bankFile());
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QCOMPARE(p->ChapterHeading->text(), QStringLiteral("按章节"));
    QCOMPARE(p->TypeHeading->text(), QStringLiteral("按题型"));
    QCOMPARE(rows(p->ChapterList), QStringList({"模拟卷甲 | 依据3题 | 去练习", "模拟卷乙 | 依据3题 | 去练习"}));
    // 判断选择 was never answered wrong: nothing to practise under "一次及以上做错".
    QCOMPARE(rows(p->TypeList),
             QStringList({"多项选择 | 依据2题 | 去练习", "单项选择 | 依据3题 | 去练习", "判断选择 | 依据1题 | -"}));
    const WeakSpots& w = p->weakSpots();
    QCOMPARE(w.byChapter[0].right, 2);
    QCOMPARE(w.byChapter[0].judged, 6);
    QCOMPARE(w.byChapter[1].right, 6);
    QCOMPARE(w.byChapter[1].judged, 7);
    QCOMPARE(w.byType[1].right, 4);
    QCOMPARE(w.byType[1].judged, 6);
    QCOMPARE(p->WeakNote->text(), QString());
    QCOMPARE(fileBytes(rig.ctx().bankFile()), before); // read only
    QVERIFY(!rig.ctx().QuestionBankStore);
}

void TestProgress::weakSpotRowKeepsItsPartsApart_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    // The two list widths of the window (with and without a scroll bar), and a large bank's counts.
    QTest::newRow("one question") << 1 << 316 << QStringLiteral("模拟卷甲");
    QTest::newRow("two digits") << 41 << 316 << QStringLiteral("模拟试卷三");
    QTest::newRow("type list") << 57 << 244 << QStringLiteral("单项选择");
    QTest::newRow("large bank") << 12345 << 244 << QStringLiteral("综合题");
    QTest::newRow("whole bank, scroll bar")
        << 100000 << 227 << QStringLiteral("第十一章 非流动资产（一）长期股权投资与合营安排");
}

void TestProgress::weakSpotRowKeepsItsPartsApart()
{
    QFETCH(int, questions);
    QFETCH(int, width);
    QFETCH(QString, caption);
    installFontSubstitutes();
    WeakSpot s;
    s.caption = caption;
    s.questions = questions;
    s.judged = 2 * qint64(questions);
    s.right = questions;
    s.wrongQuestions = questions;
    s.practisable = true;
    QWidget parent;
    QWidget* row = weakSpotRow(s, width, &parent);
    auto* label = row->findChild<QLabel*>(QStringLiteral("caption"));
    auto* count = row->findChild<QLabel*>(QStringLiteral("count"));
    auto* bar = row->findChild<QWidget*>(QStringLiteral("bar"));
    auto* go = row->findChild<QPushButton*>(QStringLiteral("practise"));
    QVERIFY(label && count && bar && go);
    QCOMPARE(row->width(), width);
    QCOMPARE(count->text(), QStringLiteral("依据%1题").arg(questions));
    QVERIFY(go->isEnabled());
    // Every part inside the row, the count's whole text in its label, and a clear gap before "去练习".
    for (QWidget* part : {static_cast<QWidget*>(label), static_cast<QWidget*>(count), bar, static_cast<QWidget*>(go)})
        QVERIFY2(row->rect().contains(part->geometry()), qPrintable(part->objectName()));
    QVERIFY(count->fontMetrics().horizontalAdvance(count->text()) <= count->width());
    QVERIFY(count->geometry().right() + 6 <= go->geometry().left());
    QVERIFY(label->geometry().right() + 6 <= go->geometry().left());
    QVERIFY(bar->geometry().right() < count->geometry().left());
    QVERIFY(bar->width() >= 60);
    // A caption too long for the row is shortened and whole in its tooltip.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    if (label->text() != caption)
        QCOMPARE(label->toolTip(), caption);
}

void TestProgress::unreadableBankIsNamed()
{
    Rig rig;
    rig.storeRow(QStringLiteral("全真模式"), 85.5f, at(1, 10));
    QVERIFY(QFile::remove(rig.ctx().bankFile()));
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QVERIFY(p->WeakNote->text().startsWith(QStringLiteral("题库无法读取：")));
    QVERIFY(p->WeakNote->text().contains(QStringLiteral("test.dat")));
    QCOMPARE(rows(p->ChapterList), QStringList());
    QCOMPARE(p->Chart->trend().exams.size(), 1); // the trend is there all the same
    QVERIFY(!QFile::exists(rig.ctx().bankFile()));
}

void TestProgress::practiseOpensSmartSelection_data()
{
    QTest::addColumn<bool>("byType");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QList<bool>>("ticked");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("chapterLabel");

    const QList<bool> all{true, true, true, true, true};
    // 模拟卷甲 under "一次及以上做错": 101 (single) and 103 (multiple).
    QTest::newRow("weakest chapter") << false << 0 << 1 << all << 2 << QStringLiteral("模拟卷甲");
    // 模拟卷乙: 202 alone.
    QTest::newRow("second chapter") << false << 1 << 2 << all << 1 << QStringLiteral("模拟卷乙");
    // 多项选择 in all chapters: 103 and 202; only its box stays ticked.
    QTest::newRow("weakest type") << true << 0 << 0 << QList<bool>{false, true, false, false, false} << 2
                                  << QStringLiteral("全部试题");
    // 单项选择: 101 alone (102 and 201 were never wrong).
    QTest::newRow("second type") << true << 1 << 0 << QList<bool>{true, false, false, false, false} << 1
                                 << QStringLiteral("全部试题");
}

void TestProgress::practiseOpensSmartSelection()
{
    QFETCH(bool, byType);
    QFETCH(int, entry);
    QFETCH(int, chapter);
    QFETCH(QList<bool>, ticked);
    QFETCH(int, selected);
    QFETCH(QString, chapterLabel);
    Rig rig;
    AppContext& ctx = rig.ctx();
    // Values an earlier session left behind.
    ctx.bank.BankTitle = QStringLiteral("财会真题模拟卷丙");
    ctx.bank.BankTable = QStringLiteral("other");
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    const QVector<QPushButton*>& buttons = byType ? p->typeButtons() : p->chapterButtons();
    QVERIFY(entry < buttons.size());
    QCOMPARE(buttons[entry]->text(), QStringLiteral("去练习"));
    QTest::mouseClick(buttons[entry], Qt::LeftButton);

    Selmnsj* s = rig.selection();
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QVERIFY(rig.desk.messages.isEmpty());
    // The catalogue's bank, as its entry would have chosen it, and the bank cipher as "下一步" sets it.
    QCOMPARE(ctx.bank.BankTable, QStringLiteral("cwkjzt13"));
    QCOMPARE(ctx.bank.ChapterKey, QStringLiteral("cwkjztsj"));
    QCOMPARE(ctx.bank.BankName, QStringLiteral("财会真题"));
    QCOMPARE(ctx.BankCipherAlphabet, ctx.keys.bankAlphabet);
    // The chapter and "一次及以上做错" chosen, with the counts those choices give.
    QVERIFY(s->Option2[chapter]->isChecked());
    QVERIFY(s->Option1[4]->isChecked());
    QCOMPARE(s->Label6[4]->text(), QStringLiteral("一次及以上做错"));
    QCOMPARE(ctx.bank.HistoryFilter, QStringLiteral(" and selnum-rightnum>0 "));
    QCOMPARE(ctx.bank.ChapterFilter, chapter ? QStringLiteral(" and th= %1").arg(chapter) : QString());
    QCOMPARE(ctx.bank.ChapterLabel, chapterLabel);
    for (int b = 0; b < 5; ++b)
        QCOMPARE(typeBox(s, b)->isChecked(), ticked[b]);
    QCOMPARE(s->selection().SelectedCount, selected);
    QCOMPARE(s->Label1->text(), QStringLiteral("当前您挑选的试题数为：（%1）").arg(selected));
    const WeakSpot& spot = byType ? p->weakSpots().byType[entry] : p->weakSpots().byChapter[entry];
    QCOMPARE(spot.wrongQuestions, selected);
    // The learner goes on from smart selection: the main board, the history and this window made way.
    QVERIFY(!rig.progress());
    QVERIFY(!rig.history());
    QVERIFY(!rig.hub->find(QStringLiteral("Mainbd")));
}

void TestProgress::practiseThenPracticeModeStartsOnThoseQuestions()
{
    Rig rig;
    AppContext& ctx = rig.ctx();
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QTest::mouseClick(p->chapterButtons()[0], Qt::LeftButton);
    Selmnsj* s = rig.selection();
    QVERIFY(s);
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QVERIFY(rig.desk.messages.isEmpty());
    QVERIFY(rig.board);
    QCOMPARE(rig.board->shows, 1);
    QCOMPARE(ctx.score.SessionQuestionTotal, 2);
    QCOMPARE(ctx.bank.BankTitle, QStringLiteral("财会真题模拟卷甲"));
    QList<int> ids;
    Recordset& paper = *ctx.session.SessionPaper;
    for (paper.moveFirst(); !paper.eof(); paper.moveNext())
        ids << paper.field(QStringLiteral("id")).toInt();
    QCOMPARE(ids, QList<int>({101, 103}));
}

// Smart selection that cannot open the bank says why; the learner stays where they were.
void TestProgress::practiseWhenTheBankCannotOpen()
{
    Rig rig;
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QVERIFY(QFile::rename(rig.ctx().bankFile(), rig.ctx().bankFile() + QStringLiteral(".away")));
    QTest::mouseClick(p->chapterButtons()[0], Qt::LeftButton);
    QVERIFY(!rig.selection());
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("test.dat")));
    QCOMPARE(rig.progress(), p);
    QVERIFY(rig.history());
    QVERIFY(rig.hub->find(QStringLiteral("Mainbd")));
}

void TestProgress::practiseWhileASessionRuns_data()
{
    QTest::addColumn<QString>("board");
    // The history and this window stay open while the learner goes on from the main board.
    QTest::newRow("mock exam") << QStringLiteral("Formcsdt");
    QTest::newRow("answer sheet") << QStringLiteral("Form4");
    QTest::newRow("practice") << QStringLiteral("Formlxty");
}

// "去练习" while a mock exam or a practice session runs would open smart selection, which starts
// afresh: the running paper and its bank connection would go, and the board would stop moving.
void TestProgress::practiseWhileASessionRuns()
{
    QFETCH(QString, board);
    Rig rig;
    rig.standIn(QStringLiteral("Formcsdt"));
    rig.standIn(QStringLiteral("Form4"));
    AppContext& ctx = rig.ctx();
    ProgressWindow* p = rig.open();
    QVERIFY(p);

    chooseCatalogueBank(ctx.bank);
    OpenQuestionBankStore(ctx);
    if (board == QStringLiteral("Formlxty")) {
        ctx.bank.ChapterFilter = QStringLiteral(" and th= 1");
        ctx.settings.composition = ExamComposition{3, 1, 0, 0, 0};
        QCOMPARE(AssemblePracticeSession(ctx), board);
    } else {
        QCOMPARE(AssembleExamPaper(ctx, 1, QStringLiteral("财会真题模拟卷甲")), ExamPaperResult::Ready);
    }
    QVERIFY(rig.hub->show(board));
    rig.hub->unload(rig.hub->find(QStringLiteral("Mainbd")));
    rig.flush();
    const Recordset* paper = ctx.session.SessionPaper.get();
    const Connection* store = ctx.QuestionBankStore.get();
    QVERIFY(paper && store);

    QTest::mouseClick(p->chapterButtons()[0], Qt::LeftButton);
    QVERIFY(!rig.selection());
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].text, QStringLiteral("练习或模拟考试还没有结束，请先结束它，再从这里去练习。"));
    QCOMPARE(ctx.session.SessionPaper.get(), paper);
    QCOMPARE(ctx.QuestionBankStore.get(), store);
    QCOMPARE(ctx.session.SessionPaper->absolutePosition(), 1);
    QVERIFY(rig.hub->find(board));
    QCOMPARE(rig.progress(), p);
    QVERIFY(rig.history());
}

// The colour editor holds the score store open with its cursor on the settings row while the history
// and this window, left open beside the boards, are opened: they read through that connection.
void TestProgress::openingLeavesAHeldScoreStore()
{
    Rig rig;
    rig.storeRow(QStringLiteral("全真模式"), 80, at(1, 9));
    AppContext& ctx = rig.ctx();
    OpenScoreStore(ctx);
    const Connection* held = ctx.ScoreStore.get();
    {
        Recordset regid(*ctx.ScoreStore, QStringLiteral("regid"), CursorKind::Keyset);
        ProgressWindow* p = rig.open();
        QVERIFY(p);
        QCOMPARE(p->Chart->trend().exams.size(), 1);
        QCOMPARE(ctx.ScoreStore.get(), held);
        regid.moveLast();
        QCOMPARE(regid.field(QStringLiteral("TBcolor")).toInt(), ctx.settings.colours.TBcolor);
    }
    CloseScoreStore(ctx);
}

// The history and this window stay open while the learner goes on to the catalogue: "去练习" from
// there leaves smart selection alone on the way, as the catalogue's own entry would.
void TestProgress::practiseFromBesideTheCatalogue()
{
    Rig rig;
    ProgressWindow* p = rig.open();
    QVERIFY(p);
    QVERIFY(rig.hub->show(QStringLiteral("Seltkfg")));
    rig.hub->unload(rig.hub->find(QStringLiteral("Mainbd")));
    rig.flush();
    QTest::mouseClick(p->chapterButtons()[0], Qt::LeftButton);
    rig.flush();
    QVERIFY(rig.selection());
    QVERIFY(rig.desk.messages.isEmpty());
    QVERIFY(!rig.hub->find(QStringLiteral("Seltkfg")));
    QVERIFY(!rig.history());
    QVERIFY(!rig.progress());
}

QTEST_MAIN(TestProgress)
#include "test_progress.moc"
