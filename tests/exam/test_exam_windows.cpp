// The answer sheet and the score history, driven through the real hub on data files made by the bank
// builder: places, fonts and colours, the items and rows they show, and where their buttons lead.
#include "editors/ColourScheme.h"
#include "editors/Form2.h"
#include "exam/ExamAssembly.h"
#include "exam/ExamMarking.h"
#include "exam/Form4.h"
#include "platform/AppHub.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WinColour.h"
#include "platform/WindowHub.h"
#include "scores/Form1.h"
#include "scores/ScoreHistory.h"
#include "scores/ScoreHistoryModel.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/SettingsRecord.h"
#include "support/FakeBoards.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QtTest>
#include <memory>

namespace {

// A paper of `singles` single choices (key "2") and then `multiples` multiple choices (key "13").
SourceSet paperBank(int singles, int multiples)
{
    // Questions are numbered 1..singles and then 101..100+multiples, so the two kinds never share
    // a number. Question 500 sits on the second paper and must not appear on any sheet assembled
    // from paper 1.
    QVector<SourceQuestion> qs;
    for (int i = 1; i <= singles; ++i)
        qs << TestData::q(i, 1, 1, QStringLiteral("2"));
    for (int i = 1; i <= multiples; ++i)
        qs << TestData::q(100 + i, 2, 1, QStringLiteral("13"));
    qs << TestData::q(500, 1, 2, QStringLiteral("1")); // another paper
    return TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙")}, qs);
}

struct Rig : WindowRig {
    // A QPointer becomes null once the hub deletes the board, which lets the tests check that the
    // board is gone after an exam ends, not just hidden.
    QPointer<FakeExamBoard> board;

    explicit Rig(const SourceSet& set) : WindowRig(set)
    {
        // Loaded before any window is registered or shown, so each window built later reads the
        // settings that have already been loaded.
        LoadSettingsRecord(ctx());
        hub->registerWindowClass<Form1>(QStringLiteral("Form1"));
        hub->registerWindowClass<Form4>(QStringLiteral("Form4"));
        standIn(QStringLiteral("Mainbd"));
        // The factory both creates the board and records it, so each later show of "Formcsdt"
        // through the hub refreshes the pointer the tests inspect.
        hub->registerWindow(QStringLiteral("Formcsdt"), [this](WindowHub& h) {
            board = new FakeExamBoard(h.context());
            return board.data();
        });
    }

    // An exam on paper 1 handed in once with these answers (by position); the board is hidden behind
    // the answer sheet, as the hand-in leaves them.
    Form4* handIn(const QStringList& answers)
    {
        // The bank, the paper and the label are fixed here; any test that hands in gets the same
        // paper title in the window caption.
        AppContext& c = ctx();
        c.bank.BankTable = QStringLiteral("cwkjzt13");
        c.bank.BankName = QStringLiteral("财会真题");
        c.bank.ChapterLabel = QStringLiteral("模拟卷甲");
        OpenQuestionBankStore(c);
        // If assembly is not Ready, the method returns null instead of going on; the QVERIFY(f)
        // that follows each call then fails at that point.
        if (AssembleExamPaper(c, 1, QStringLiteral("财会真题模拟卷甲")) != ExamPaperResult::Ready)
            return nullptr;
        // The board is shown before the answers are written and marked, and then hidden by hand,
        // so the sheet opens in the state the hand-in leaves behind.
        hub->show(QStringLiteral("Formcsdt"));
        setAnswers(answers);
        MarkAtHandIn(c, 3909);
        board->hide();
        return sheet(true);
    }
    void setAnswers(const QStringList& answers)
    {
        // Answers go in by position from 1: the first entry in the list is question 1, and an
        // empty string leaves that question unanswered.
        for (int i = 0; i < answers.size(); ++i)
            ctx().session.GivenAnswers[i + 1] = answers[i];
    }
    Form4* sheet(bool show = false)
    {
        // With show set to true, the hub brings the sheet up. Otherwise the call only looks it up,
        // so a null result means the sheet has been unloaded.
        return qobject_cast<Form4*>(show ? hub->show(QStringLiteral("Form4")) : hub->find(QStringLiteral("Form4")));
    }
    Form1* history() { return qobject_cast<Form1*>(hub->find(QStringLiteral("Form1"))); }
    // Only deferred deletes are delivered here, so windows released with deleteLater are really
    // destroyed before the hub or the QPointer is checked again.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Writes one score row with fixed values: corrected 0, total 10, answered 9 and elapsed
    // 0:20:00. Only the mode, first score and hand-in time vary, which lets tests tell rows apart
    // by those three.
    void storeRow(const QString& mode, float first, const QDateTime& when)
    {
        AppContext& c = ctx();
        c.session.SessionMode = mode;
        c.bank.BankName = QStringLiteral("财会真题");
        c.bank.ChapterLabel = QStringLiteral("模拟卷甲");
        c.score.FirstScore = first;
        c.score.CorrectedScore = 0;
        c.score.SessionQuestionTotal = 10;
        c.score.AnsweredCount = 9;
        c.score.ElapsedText = QStringLiteral("0:20:00");
        // A failed append fails the test here, because QVERIFY inside a helper only returns from
        // the helper.
        QVERIFY(AppendScoreRow(c, c.session.SessionMode, nullptr, when));
    }
    int storedRows()
    {
        // Opens a connection of its own with the database key, separate from any store the
        // application holds, so counting rows does not disturb ctx().ScoreStore.
        Connection c;
        c.open(ctx().scoreFile(), ctx().keys.databaseKey);
        return c.scalar(QStringLiteral("select count(*) from score")).toInt();
    }
    QVariant lastRowValue(const QString& column)
    {
        Connection c;
        c.open(ctx().scoreFile(), ctx().keys.databaseKey);
        // Rows are sorted by rowid in descending order and scalar reads the first one, so this
        // yields the value from the row inserted last.
        return c.scalar(QStringLiteral("select ") + column + QStringLiteral(" from score order by rowid desc"));
    }
};

QStringList repeated(const QString& value, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << value;
    return l;
}

QStringList listItems(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QStringList modelRow(QTreeView* view, int row)
{
    QStringList out;
    // Reads the display text of every column of one row, in column order, as the view's model
    // gives it.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->index(row, c).data().toString();
    return out;
}

void addPlace(const char* name, const QRect& place, const QString& family, double points, bool bold, qint32 fore = -1,
              qint32 back = -1)
{
    // Fore and back default to -1, which the place tests treat as "not checked", so only the
    // colours given here get compared.
    QTest::newRow(name) << QString::fromLatin1(name) << place << family << points << bold << fore << back;
}

// The background of both the answer sheet and the score history, and of the sheet's Command2.
const qint32 paleGreen = 0xC0FFC0;

} // namespace

// Each slot builds its own Rig, so no test sees the hub, windows or stored rows of another.
class TestExamWindows : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    // Clears windows released by the previous test before the next test builds a new rig.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Answer sheet
    void sheetPlaces_data();
    void sheetPlaces();
    void sheetShowsEveryQuestionInFifteenColumns();
    void choosingAnItemOpensItsQuestion();
    void correctionsRebuildTheSheetButKeepTheFirstScore();
    void endExam_data();
    void endExam();
    void endExamTellsWhatCouldNotBeStored();
    void sheetCannotBeClosedFromOutside();

    // Score history
    void historyPlaces_data();
    void historyPlaces();
    void historyColumns();
    void historyShowsEveryValueWhole_data();
    void historyShowsEveryValueWhole();
    void emptyHistoryShowsHeadersOnly();
    void historyNewestFirstAndRefresh();
    void historyModelPassesTheModelTester_data();
    void historyModelPassesTheModelTester();
    void historyRefreshThatFailsKeepsTheRows();
    void historyExitCloses();
    void historyRefreshLeavesTheColourEditorsStore();
};

// --- Answer sheet ----------------------------------------------------------------------------

void TestExamWindows::sheetPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<qint32>("fore");
    QTest::addColumn<qint32>("back");
    const QString song = QStringLiteral("宋体");
    // Every control uses the same font and size except the two bold ones and List1 and Command2;
    // only Label3 and Label1_6 set a foreground colour.
    addPlace("Label1_0", twipsRect(960, 480, 375, 375), song, 14.25, false);
    addPlace("Label2", twipsRect(1320, 480, 495, 375), song, 14.25, false);
    addPlace("Label1_1", twipsRect(1920, 480, 375, 375), song, 14.25, false);
    addPlace("Label1_2", twipsRect(2400, 480, 1575, 375), song, 14.25, false);
    addPlace("Label3", twipsRect(4080, 480, 495, 375), song, 15, true, 255);
    addPlace("Label1_3", twipsRect(4800, 480, 375, 375), song, 14.25, false);
    addPlace("Label1_4", twipsRect(5520, 480, 2175, 375), song, 14.25, false);
    addPlace("Label1_6", twipsRect(7680, 480, 975, 375), song, 14.25, true, 255);
    addPlace("Label1_5", twipsRect(8640, 480, 495, 375), song, 14.25, false);
    addPlace("List1", twipsRect(315, 960, 10200, 3060), song, 15, false, -1, 0xC0E0FF);
    addPlace("Command2", twipsRect(7800, 4320, 2055, 975), song, 12, false, -1, paleGreen);
}

void TestExamWindows::sheetPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(qint32, fore);
    QFETCH(qint32, back);
    // Three singles and one multiple with answers right, wrong, blank and right, so the sheet gets
    // filled values before its layout is checked.
    Rig rig(paperBank(3, 1));
    Form4* f = rig.handIn({"2", "1", "", "13"});
    QVERIFY(f);
    // The sheet must offer neither a close nor a minimise button, which goes with the later test
    // that refuses outside closing.
    QCOMPARE(f->size(), QSize(twips(10890), twips(5550)));
    QCOMPARE(backColour(f), paleGreen);
    QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f->windowFlags() & Qt::WindowMinimizeButtonHint));
    auto* w = f->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    QCOMPARE(w->font().family(), family);
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);
    // Italic is checked for every control without a data column: only Label1_6 may be italic and
    // all others must not be.
    QCOMPARE(w->font().italic(), name == QStringLiteral("Label1_6"));
    if (fore >= 0)
        QCOMPARE(foreColour(w), fore);
    if (back >= 0)
        QCOMPARE(backColour(w), back);
}

void TestExamWindows::sheetShowsEveryQuestionInFifteenColumns()
{
    // Questions 1–36 are singles keyed "2" and 37–40 are multiples keyed "13", so positions 2, 39
    // and 40 are the only wrong ones: 37 right.
    Rig rig(paperBank(36, 4)); // 40 questions
    QStringList answers = repeated(QStringLiteral("2"), 36) + repeated(QStringLiteral("13"), 4);
    answers[1] = QStringLiteral("3");    // wrong
    answers[38] = QString();             // unanswered
    answers[39] = QStringLiteral("123"); // one option too many
    Form4* f = rig.handIn(answers);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("财会真题模拟卷甲--评分  测试工作室"));
    QCOMPARE(f->Label1[0]->text(), QStringLiteral("共"));
    QCOMPARE(f->Label2->text(), QStringLiteral("40"));
    QCOMPARE(f->Label1[1]->text(), QStringLiteral("题"));
    QCOMPARE(f->Label1[2]->text(), QStringLiteral("您目前做对"));
    QCOMPARE(f->Label3->text(), QStringLiteral("37"));
    QCOMPARE(f->Label1[3]->text(), QStringLiteral("题"));
    QCOMPARE(f->Label1[4]->text(), QStringLiteral("您的最初得分是"));
    QCOMPARE(f->Label1[6]->text(), QStringLiteral("39")); // 35 singles at 1 point, two multiples at 2
    QCOMPARE(f->Label1[5]->text(), QStringLiteral("分"));

    QStringList items;
    for (int i = 1; i <= 40; ++i)
        items << QString::number(i) + (i == 2 || i >= 39 ? QStringLiteral("×") : QStringLiteral("√"));
    QCOMPARE(listItems(f->List1), items);

    // Items run down a column and then on to the next; fifteen columns share the width.
    f->List1->doItemsLayout();
    const QRect first = f->List1->visualItemRect(f->List1->item(0));
    const QRect second = f->List1->visualItemRect(f->List1->item(1));
    QCOMPARE(second.x(), first.x());
    QVERIFY(second.y() > first.y());
    QSet<int> columns;
    int perColumn = 0;
    for (int i = 0; i < f->List1->count(); ++i) {
        const QRect r = f->List1->visualItemRect(f->List1->item(i));
        columns.insert(r.x());
        if (r.x() == first.x())
            ++perColumn;
        QVERIFY(f->List1->viewport()->rect().contains(r)); // 40 items fit without scrolling
    }
    QVERIFY(perColumn > 1);
    // Ceiling division: with, say, 3 items per column, 40 items fill (40+2)/3 = 14 columns, and
    // each column must start a new x position.
    QCOMPARE(columns.size(), (40 + perColumn - 1) / perColumn);
    const int columnWidth = f->List1->gridSize().width();
    // The grid width is the inner width (frame removed on both sides) split evenly into fifteen,
    // whether or not all fifteen are used.
    QCOMPARE(columnWidth, (f->List1->width() - 2 * f->List1->frameWidth()) / 15);
    // Item perColumn is the first of the second column, so it must sit exactly one grid width to
    // the right of item 0.
    QCOMPARE(f->List1->visualItemRect(f->List1->item(perColumn)).x(), first.x() + columnWidth);
}

void TestExamWindows::choosingAnItemOpensItsQuestion()
{
    Rig rig(paperBank(3, 2));
    // The fourth item is question 4, a multiple answered right, so the click shows that right
    // answers open too.
    Form4* f = rig.handIn({"2", "1", "", "13", "1"});
    QVERIFY(f);
    QVERIFY(rig.board && !rig.board->isVisible());
    QListWidget* list = f->List1;
    list->doItemsLayout();
    // Clicking the fourth item (index 3) must show the board once, at question 4, and unload the
    // sheet without any message.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    QVERIFY(rig.board);
    QVERIFY(rig.board->isVisible());
    QCOMPARE(rig.board->shows, 1);
    QCOMPARE(rig.board->positionAtShow, 4); // a right answer may be looked at too
    QVERIFY(!rig.sheet());
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestExamWindows::correctionsRebuildTheSheetButKeepTheFirstScore()
{
    Rig rig(paperBank(3, 2));
    Form4* f = rig.handIn({"2", "1", "", "13", "1"});
    QVERIFY(f);
    // Answers right, wrong, blank, right, wrong give 2 right; the first score 3 is question 1
    // worth 1 plus question 4 worth 2.
    QCOMPARE(f->Label3->text(), QStringLiteral("2"));
    QCOMPARE(f->Label1[6]->text(), QStringLiteral("3"));
    f->List1->doItemsLayout();
    // Clicking the wrong question 2 sends the learner back to the board; the flush lets the
    // unloaded sheet actually go.
    QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, f->List1->visualItemRect(f->List1->item(1)).center());
    rig.flush();
    QVERIFY(!rig.sheet());

    // Corrected on the board, then handed in again: the sheet comes back rebuilt.
    rig.setAnswers({"2", "2", "2", "13", "1"});
    // A second hand-in must not mark again, which is why the first score stays 3 while the count
    // of right answers rises.
    QVERIFY(!MarkAtHandIn(rig.ctx(), 4000).markedNow);
    rig.board->hide();
    Form4* again = rig.sheet(true);
    QVERIFY(again);
    QCOMPARE(listItems(again->List1), QStringList({"1√", "2√", "3√", "4√", "5×"}));
    QCOMPARE(again->Label3->text(), QStringLiteral("4"));
    QCOMPARE(again->Label1[6]->text(), QStringLiteral("3"));

    // Handing in again without a change rebuilds the same sheet.
    rig.hub->unload(again);
    rig.flush();
    Form4* same = rig.sheet(true);
    QCOMPARE(listItems(same->List1), QStringList({"1√", "2√", "3√", "4√", "5×"}));
}

void TestExamWindows::endExam_data()
{
    QTest::addColumn<QStringList>("answers");
    // Stored as an int because the data column needs a plain type; it is cast back to MsgAnswer
    // when queued on the scripted desktop.
    QTest::addColumn<int>("reply"); // MsgAnswer to the question, when it is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<double>("corrected");
    QTest::newRow("all right: nothing asked, 100 stored")
        << QStringList{"2", "2", "2", "13"} << int(MsgAnswer::Ok) << false << true << 100.0;
    QTest::newRow("not all corrected, OK")
        << QStringList{"2", "1", "", "13"} << int(MsgAnswer::Ok) << true << true << 3.0;
    QTest::newRow("not all corrected, Cancel")
        << QStringList{"2", "1", "", "13"} << int(MsgAnswer::Cancel) << true << false << 0.0;
}

void TestExamWindows::endExam()
{
    QFETCH(QStringList, answers);
    QFETCH(int, reply);
    QFETCH(bool, asked);
    QFETCH(bool, ended);
    QFETCH(double, corrected);
    Rig rig(paperBank(3, 1));
    rig.hub->show(QStringLiteral("Mainbd"));
    // Mainbd is unloaded before the exam so that finding it visible afterwards proves the end of
    // the exam brought it back.
    rig.hub->unload(rig.hub->find(QStringLiteral("Mainbd"))); // the learner left it for the exam
    rig.flush();
    Form4* f = rig.handIn(answers);
    QVERIFY(f);
    // The reply is queued before the click so that it is there whatever the case; in the all-right
    // case it is never consumed.
    rig.desk.answers << MsgAnswer(reply);
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    rig.flush();

    if (asked) {
        QCOMPARE(rig.desk.messages.size(), 1);
        const auto& m = rig.desk.messages[0];
        QCOMPARE(m.text, QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。"));
        QCOMPARE(m.title, QStringLiteral("测试工作室"));
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        QVERIFY(m.information);
    } else {
        QVERIFY(rig.desk.messages.isEmpty());
    }
    // On Cancel the sheet, the board and the marked session all stay as they were, no row is
    // written and Mainbd is not brought back.
    if (!ended) {
        QCOMPARE(rig.sheet(), f);
        QVERIFY(rig.board);
        QVERIFY(rig.ctx().session.ExamMarked);
        QVERIFY(rig.ctx().session.SessionPaper);
        QVERIFY(!rig.hub->find(QStringLiteral("Mainbd")));
        QCOMPARE(rig.storedRows(), 0);
        return;
    }
    QVERIFY(!rig.sheet());
    QVERIFY(!rig.board);
    QVERIFY(rig.hub->find(QStringLiteral("Mainbd")));
    QVERIFY(rig.hub->find(QStringLiteral("Mainbd"))->isVisible());
    QVERIFY(!rig.ctx().session.ExamMarked);
    QVERIFY(!rig.ctx().session.SessionPaper);
    // After ending, the hub no longer holds the sheet or the board, the session flags are cleared
    // and the question bank store is closed.
    QVERIFY(!rig.ctx().QuestionBankStore);
    QCOMPARE(rig.storedRows(), 1);
    QCOMPARE(rig.lastRowValue(QStringLiteral("练习方式")).toString(), QStringLiteral("全真模式"));
    QCOMPARE(rig.lastRowValue(QStringLiteral("订正")).toDouble(), corrected);
    // The stored elapsed text and question count come from the hand-in in handIn, not from this
    // test's data.
    QCOMPARE(rig.lastRowValue(QStringLiteral("用时")).toString(), QStringLiteral("1:05:09"));
    QCOMPARE(rig.lastRowValue(QStringLiteral("题量")).toInt(), 4);
}

void TestExamWindows::endExamTellsWhatCouldNotBeStored()
{
    Rig rig(paperBank(2, 0));
    Form4* f = rig.handIn({"2", "2"});
    QVERIFY(f);
    {
        Connection c;
        c.open(rig.ctx().scoreFile(), rig.ctx().keys.databaseKey);
        // The trigger aborts each insert into score, so storing the row at the end of the exam
        // fails while the file itself still opens.
        c.executeRaw(QStringLiteral("create trigger refuse_rows before insert on score "
                                    "begin select raise(abort, 'disk refused'); end"));
    }
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    rig.flush();
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.startsWith(QStringLiteral("本次考试的成绩没能保存：")));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("测试工作室"));
    QCOMPARE(rig.storedRows(), 0);
    QVERIFY(rig.hub->find(QStringLiteral("Mainbd")));
    // The exam ends all the same.
    QVERIFY(!rig.sheet());
    QVERIFY(!rig.ctx().session.ExamMarked);
    // Its row waits in the bank and is stored at the next start, once score.dat takes rows again.
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("下次启动程序时会再保存一次")));
    // While the trigger is still there, a retry stores nothing and leaves the kept row waiting.
    QCOMPARE(StoreKeptScoreRows(rig.ctx()).left, 1);
    {
        Connection c;
        c.open(rig.ctx().scoreFile(), rig.ctx().keys.databaseKey);
        c.executeRaw(QStringLiteral("drop trigger refuse_rows"));
    }
    // Once the trigger is dropped, the kept row is stored once; a second call finds nothing left,
    // so the row is not stored twice.
    QCOMPARE(StoreKeptScoreRows(rig.ctx()).stored, 1);
    QCOMPARE(StoreKeptScoreRows(rig.ctx()).stored, 0);
    QCOMPARE(rig.storedRows(), 1);
    QCOMPARE(rig.lastRowValue(QStringLiteral("练习方式")).toString(), QStringLiteral("全真模式"));
}

void TestExamWindows::sheetCannotBeClosedFromOutside()
{
    Rig rig(paperBank(2, 0));
    Form4* f = rig.handIn({"2", ""});
    QVERIFY(f);
    // close() returns false when the close event is refused, and the sheet must then still be held
    // by the hub and visible after deletes are flushed.
    QVERIFY(!f->close());
    rig.flush();
    QCOMPARE(rig.sheet(), f);
    QVERIFY(f->isVisible());
}

// --- Score history ---------------------------------------------------------------------------

void TestExamWindows::historyPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<qint32>("fore");
    QTest::addColumn<qint32>("back");
    // lstv is given an empty family, so the place test checks only its geometry and skips its
    // font.
    addPlace("lstv", twipsRect(120, 240, 10455, 6015), QString(), 0, false);
    addPlace("Label1", twipsRect(360, 6600, 6015, 615), QStringLiteral("黑体"), 21.75, true, 0xC00000);
    addPlace("Command1", twipsRect(6840, 6480, 1455, 615), QStringLiteral("宋体"), 12, false, -1, 0xFFC0FF);
    addPlace("Command2", twipsRect(8760, 6480, 1455, 615), QStringLiteral("宋体"), 12, false, -1, 0xFFC0FF);
}

void TestExamWindows::historyPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(qint32, fore);
    QFETCH(qint32, back);
    Rig rig(paperBank(1, 0));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("查看成绩"));
    QCOMPARE(f->size(), QSize(twips(10770), twips(7320)));
    QCOMPARE(backColour(f), paleGreen);
    QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(f->Label1->text(), QStringLiteral("测试工作室"));
    QCOMPARE(f->Command1->text(), QStringLiteral("刷新"));
    QCOMPARE(f->Command2->text(), QStringLiteral("退出"));
    auto* w = f->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    // Font checks are skipped when no family is given in the data.
    if (!family.isEmpty()) {
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
    }
    if (fore >= 0)
        QCOMPARE(foreColour(w), fore);
    if (back >= 0)
        QCOMPARE(backColour(w), back);
}

void TestExamWindows::historyColumns()
{
    Rig rig(paperBank(1, 0));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    const QStringList headers{"练习方式", "交卷时间", "考试科目", "章节号", "成绩", "订正", "题量", "已答", "用时"};
    // Design widths in twips, one per column, in header order; twips() turns each into the pixel
    // size the header must report.
    const int widths[] = {900, 1000, 2400, 600, 600, 600, 600, 1000, 2400};
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The first three columns are left-aligned, the five numeric ones right-aligned and the
    // elapsed time centred, in both the header and the cells.
    const Qt::Alignment aligns[] = {left, left, left, right, right, right, right, right, Qt::AlignCenter};
    QAbstractItemModel* m = f->lstv->model();
    QCOMPARE(m->columnCount(), 9);
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(f->lstv->header()->sectionSize(c), twips(widths[c]));
        QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), aligns[c]);
    }
    rig.storeRow(QStringLiteral("全真模式"), 85.5f, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    // The row stored after the window opened appears only after 刷新, so each cell's alignment can
    // then be checked against its header.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(m->rowCount(), 1);
    for (int c = 0; c < 9; ++c)
        QCOMPARE(m->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), aligns[c]);
}

void TestExamWindows::historyShowsEveryValueWhole_data()
{
    QTest::addColumn<QString>("bankName");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("elapsed");
    QTest::newRow("demo paper") << QStringLiteral("财会真题") << QStringLiteral("模拟卷甲")
                                << QStringLiteral("0:20:00");
    // Long names and a double-digit hour test the widest values a column may hold without being
    // cut.
    QTest::newRow("long names") << QStringLiteral("财务与会计历年真题及模拟试题汇编（二〇二六年版）")
                                << QStringLiteral("判断题专项练习（全部试题）") << QStringLiteral("10:59:59");
}

// With the program's 10.5 pt font every header and value fits its column, which is never narrower
// than its design width; the window keeps its size and scrolls sideways only when the columns need it.
void TestExamWindows::historyShowsEveryValueWhole()
{
    QFETCH(QString, bankName);
    QFETCH(QString, chapter);
    QFETCH(QString, elapsed);
    // The program's font for the whole test, as main() sets it; the test's own afterwards.
    struct ProgramFont {
        const QFont before = QApplication::font();
        ProgramFont() { QApplication::setFont(designFont(QStringLiteral("宋体"), 10.5)); }
        ~ProgramFont() { QApplication::setFont(before); }
    } programFont;
    Rig rig(paperBank(1, 0));
    rig.storeRow(QStringLiteral("练习模式"), 57, QDateTime(QDate(2026, 12, 13), QTime(9, 5, 41)));
    AppContext& c = rig.ctx();
    c.session.SessionMode = QStringLiteral("全真模式");
    c.bank.BankName = bankName;
    c.bank.ChapterLabel = chapter;
    c.score.FirstScore = 133.5f;
    c.score.CorrectedScore = 140;
    c.score.SessionQuestionTotal = 100;
    c.score.AnsweredCount = 100;
    c.score.ElapsedText = elapsed;
    // The row is given a later time than the one stored above, so as newest it must come first;
    // the rows are then ordered by hand-in time.
    QVERIFY(AppendScoreRow(c, c.session.SessionMode, nullptr, QDateTime(QDate(2026, 12, 13), QTime(12, 5, 9))));

    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->size(), QSize(twips(10770), twips(7320)));
    QCOMPARE(f->lstv->geometry(), twipsRect(120, 240, 10455, 6015));
    QCOMPARE(modelRow(f->lstv, 0).mid(1, 1), QStringList({"2026-12-13 12:05"}));
    QCOMPARE(modelRow(f->lstv, 1).mid(1, 1), QStringList({"2026-12-13 09:05"}));

    const QFontMetrics fm(f->lstv->font());
    QCOMPARE(f->lstv->font().pointSizeF(), 10.5);
    // The room an item view gives a text beside it: the focus frame's margin and one pixel, each side.
    const int margins = 2 * (f->lstv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f->lstv) + 1);
    const int widths[] = {900, 1000, 2400, 600, 600, 600, 600, 1000, 2400};
    QAbstractItemModel* m = f->lstv->model();
    QHeaderView* header = f->lstv->header();
    int total = 0;
    for (int col = 0; col < 9; ++col) {
        const int section = header->sectionSize(col);
        total += section;
        // Columns may grow to fit their text but must never shrink below their design width.
        QVERIFY2(section >= twips(widths[col]), qPrintable(QString::number(col)));
        const QString head = m->headerData(col, Qt::Horizontal).toString();
        QVERIFY2(section >= QFontMetrics(header->font()).horizontalAdvance(head) + margins, qPrintable(head));
        for (int row = 0; row < m->rowCount(); ++row) {
            const QString text = m->index(row, col).data().toString();
            QVERIFY2(section >= fm.horizontalAdvance(text) + margins,
                     qPrintable(QStringLiteral("%1: %2 needs %3, has %4")
                                    .arg(head, text)
                                    .arg(fm.horizontalAdvance(text) + margins)
                                    .arg(section)));
        }
    }
    // The sideways scroll bar must show exactly when the summed column widths exceed the viewport,
    // neither more nor less.
    QCOMPARE(f->lstv->horizontalScrollBar()->isVisible(), total > f->lstv->viewport()->width());
}

void TestExamWindows::emptyHistoryShowsHeadersOnly()
{
    Rig rig(paperBank(1, 0));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QCOMPARE(f->lstv->model()->rowCount(), 0);
    QCOMPARE(f->lstv->model()->columnCount(), 9);
    QVERIFY(!f->lstv->header()->isHidden());
    // Showing the empty history must leave no score store open in the context once the list is
    // filled.
    QVERIFY(!rig.ctx().ScoreStore); // open only while the list is filled
}

void TestExamWindows::historyNewestFirstAndRefresh()
{
    Rig rig(paperBank(1, 0));
    rig.storeRow(QStringLiteral("练习模式"), 57, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    rig.storeRow(QStringLiteral("全真模式"), 85.5f, QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QCOMPARE(f->lstv->model()->rowCount(), 2);
    // Newest first: the 10:30 row leads, with every column given as text; 85.5 keeps its fraction
    // and the corrected score reads 0.
    QCOMPARE(modelRow(f->lstv, 0),
             QStringList({"全真模式", "2024-05-01 10:30", "财会真题", "模拟卷甲", "85.5", "0", "10", "9", "0:20:00"}));
    QCOMPARE(modelRow(f->lstv, 1).mid(0, 2), QStringList({"练习模式", "2024-05-01 09:00"}));

    // A row stored while the window stands open appears after "刷新" only.
    rig.storeRow(QStringLiteral("练习模式"), 60, QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    // The list does not follow the store: a row stored meanwhile shows up only after 刷新 is
    // clicked.
    QCOMPARE(f->lstv->model()->rowCount(), 2);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(f->lstv->model()->rowCount(), 3);
    QCOMPARE(modelRow(f->lstv, 0).mid(1, 1), QStringList({"2024-05-02 08:00"}));
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestExamWindows::historyModelPassesTheModelTester_data()
{
    QTest::addColumn<int>("stored");
    QTest::newRow("empty") << 0;
    QTest::newRow("three rows") << 3;
}

// The history's model under QtTest's model tester, which checks every index, parent, header and
// signal of the model as it changes: the model as the window fills it, after "刷新" with a new row and
// with none, and a model of its own from empty to filled to empty.
void TestExamWindows::historyModelPassesTheModelTester()
{
    QFETCH(int, stored);
    Rig rig(paperBank(1, 0));
    for (int i = 0; i < stored; ++i)
        rig.storeRow(QStringLiteral("练习模式"), 50 + i, QDateTime(QDate(2024, 5, 1), QTime(9 + i, 0)));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QAbstractItemModel* model = f->lstv->model();
    QVERIFY(qobject_cast<ScoreHistoryModel*>(model));
    {
        // The tester lives only within this block, so it checks the window's model across the
        // refresh that adds a row and the one that adds none.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), stored);
        QCOMPARE(model->columnCount(), 9);
        rig.storeRow(QStringLiteral("全真模式"), 80, QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
        QTest::mouseClick(f->Command1, Qt::LeftButton); // "刷新"
        QCOMPARE(model->rowCount(), stored + 1);
        // The new 全真模式 row is the newest, so it leads after the refresh.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("全真模式"));
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(model->rowCount(), stored + 1);
    }
    {
        ScoreHistoryModel own;
        // The tester is declared after the model, so it is destroyed first, while the model it
        // watches still exists.
        QAbstractItemModelTester tester(&own, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(own.rowCount(), 0);
        // A model of its own with no history reports no columns at all, unlike the window's empty
        // model, which keeps its nine headers.
        QCOMPARE(own.columnCount(), 0);
        // Reads stored + 1 rows: those from the loop plus the one added in the first block.
        own.setHistory(ReadScoreHistory(rig.ctx()));
        QCOMPARE(own.rowCount(), stored + 1);
        QCOMPARE(own.columnCount(), 9);
        own.setHistory({});
        QCOMPARE(own.rowCount(), 0);
    }
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestExamWindows::historyRefreshThatFailsKeepsTheRows()
{
    Rig rig(paperBank(1, 0));
    rig.storeRow(QStringLiteral("练习模式"), 57, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    // With the file removed, the refresh must fail with a message naming score.dat, while the rows
    // already shown and the window itself stay.
    QVERIFY(QFile::remove(rig.ctx().scoreFile()));
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.startsWith(QStringLiteral("成绩记录无法刷新：")));
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("score.dat")));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("测试工作室"));
    QCOMPARE(f->lstv->model()->rowCount(), 1);
    QCOMPARE(rig.history(), f);
}

void TestExamWindows::historyExitCloses()
{
    Rig rig(paperBank(1, 0));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    // The exit button takes the window out of the hub at once, before deferred deletes are
    // flushed.
    QVERIFY(!rig.history());
    rig.flush();
    // A close from the window manager does the same.
    f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    // A plain close() must also take the window out of the hub, just as the exit button does.
    f->close();
    QVERIFY(!rig.history());
}

// The score history stays open while the learner goes on from the main board. The colour editor,
// opened from a practice board, holds the score store open with its cursor on the settings row:
// "刷新" meanwhile reads through that connection and leaves it open, and the colours are still saved.
void TestExamWindows::historyRefreshLeavesTheColourEditorsStore()
{
    Rig rig(paperBank(1, 0));
    rig.hub->registerWindowClass<Form2>(QStringLiteral("Form2"));
    rig.storeRow(QStringLiteral("练习模式"), 57, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    auto* f = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(f);
    auto* editor = qobject_cast<Form2*>(rig.hub->show(QStringLiteral("Form2")));
    QVERIFY(editor);
    // The editor opens the score store; its address is kept so the refresh can be shown to reuse
    // that same connection instead of replacing it.
    const Connection* held = rig.ctx().ScoreStore.get();
    QVERIFY(held);

    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(f->lstv->model()->rowCount(), 1);
    QCOMPARE(rig.ctx().ScoreStore.get(), held);

    QTest::mouseClick(editor->Command1, Qt::LeftButton); // "默认1黑底"
    QTest::mouseClick(editor->Command2, Qt::LeftButton); // "保存"
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].text, QStringLiteral("颜色更改已保存！"));
    Connection c;
    c.open(rig.ctx().scoreFile(), rig.ctx().keys.databaseKey);
    // The saved colour is read through a separate connection to show that the save reached the
    // file while the history's refresh left the store open.
    QCOMPARE(c.scalar(QStringLiteral("select TBcolor from regid")).toInt(), BuiltInScheme(1).TBcolor);
    QTest::mouseClick(editor->Command3, Qt::LeftButton); // "返回" lets the store go
    // Returning from the editor releases the store, and a refresh after that must read the rows
    // without leaving a store open.
    QVERIFY(!rig.ctx().ScoreStore);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(f->lstv->model()->rowCount(), 1);
    QVERIFY(!rig.ctx().ScoreStore);
}

QTEST_MAIN(TestExamWindows)
#include "test_exam_windows.moc"
