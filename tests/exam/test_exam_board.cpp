// The exam board driven through the real hub with the real answer sheet, on papers made by the bank
// builder: its controls, the layouts and the answers shown again, the countdown and the hand-in
// through their timers, correcting, closing the board, the keys, pictures and the calculator.
#include "board/PicturePane.h"
#include "board/QuestionPictures.h"
#include "exam/ExamAssembly.h"
#include "exam/ExamMarking.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "platform/AppHub.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "support/Clicks.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

using Q = SourceQuestion;

Q q(int id, int tx, const QString& da, int selnum = 1, int rightnum = 1, bool bz = false)
{
    return TestData::q(id, tx, 1, da, selnum, rightnum, bz);
}

const QString paperTitle = QStringLiteral("财会真题模拟卷甲");

// The exam board and the answer sheet over a built bank whose chapter 1 is the paper; the main board
// is a stand-in.
struct Rig : WindowRig {
    QPointer<Formcsdt> board;

    explicit Rig(const QVector<Q>& questions)
        : WindowRig(TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙")},
                                   QVector<Q>(questions) << TestData::q(900, 1, 2, QStringLiteral("1"))))
    {
        hub->registerWindowClass<Formcsdt>(QStringLiteral("Formcsdt"));
        hub->registerWindowClass<Form4>(QStringLiteral("Form4"));
        standIn(QStringLiteral("Mainbd"));
        AppContext& c = ctx();
        LoadSettingsRecord(c);
        c.settings.colours = TestData::distinctColours();
        c.bank.BankTable = QStringLiteral("cwkjzt13");
        c.bank.ChapterKey = QStringLiteral("cwkjztsj");
        c.bank.BankName = QStringLiteral("财会真题");
        c.bank.ChapterLabel = QStringLiteral("模拟卷甲");
    }

    // What "全真模式" does: the paper assembled, the board shown on its first question. The countdown
    // is then stopped so that the tests tick it themselves, through its timer's signal.
    Formcsdt* start(int limitMinutes = 150, int delayMinutes = 0)
    {
        AppContext& c = ctx();
        OpenQuestionBankStore(c);
        if (AssembleExamPaper(c, 1, paperTitle) != ExamPaperResult::Ready)
            return nullptr;
        c.settings.ExamTimeLimit = qint16(limitMinutes);
        c.settings.SubmitDelayMinutes = qint16(delayMinutes);
        board = qobject_cast<Formcsdt*>(hub->show(QStringLiteral("Formcsdt")));
        if (!board)
            return nullptr;
        c.session.SessionPaper->moveFirst();
        board->ShowExamQuestion();
        clockRanAtLoad = board->Timer1->isActive() && board->Timer1->interval() == 1000;
        board->Timer1->stop();
        return board;
    }
    bool clockRanAtLoad = false;

    // One tick of a timer, through its timeout signal as the event loop delivers it.
    static void fire(QTimer* timer) { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); }
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            fire(board->Timer1);
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Form4* sheet() { return qobject_cast<Form4*>(hub->find(QStringLiteral("Form4"))); }
    Formcsdt* loadedBoard() { return qobject_cast<Formcsdt*>(hub->find(QStringLiteral("Formcsdt"))); }
    // Chooses item `index` (from 0) on the answer sheet, as a click on it does.
    void chooseItem(int index)
    {
        Form4* f = sheet();
        QVERIFY(f);
        f->List1->doItemsLayout();
        QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {},
                          f->List1->visualItemRect(f->List1->item(index)).center());
        flush();
        board = loadedBoard();
    }
    QStringList sheetItems()
    {
        QStringList items;
        if (Form4* f = sheet())
            for (int i = 0; i < f->List1->count(); ++i)
                items << f->List1->item(i)->text();
        return items;
    }

    int position() { return ctx().session.SessionPaper->absolutePosition(); }
    qint32 shade(int k) const { return backColour(board->Label3[size_t(k)]); }
    int stat(int id, const QString& column) { return data.bankValue(id, column).toInt(); }
    int storedRows() { return data.scoreValue(QStringLiteral("select count(*) from score")).toInt(); }
    QVariant lastRow(const QString& column)
    {
        return data.scoreValue(QStringLiteral("select ") + column + QStringLiteral(" from score order by rowid desc"));
    }
    bool mainBoardShown() const
    {
        QWidget* m = hub->find(QStringLiteral("Mainbd"));
        return m && m->isVisible();
    }
};

// Three singles (key B), one multiple choice (key 13), one true/false (key 1), one calculation (24).
QVector<Q> mixedPaper()
{
    return {q(1, 1, QStringLiteral("2")),  q(2, 1, QStringLiteral("2")), q(3, 1, QStringLiteral("2")),
            q(4, 2, QStringLiteral("13")), q(5, 3, QStringLiteral("1")), q(6, 5, QStringLiteral("24"))};
}

} // namespace

class TestExamBoard : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The board and its questions
    void openingCaptionClockAndColours();
    void controlPlacesFontsAndTexts();
    void layouts_data();
    void layouts();
    void answersAreRecordedAndShownAgain();
    void choosingShadesTheOptions();
    void navigationStaysAtTheEnds();
    void autoAdvance_data();
    void autoAdvance();
    void marksAreWrittenAtOnce();
    void picturesAndTheirPane();
    void textSizeWeightAndCalculator();
    void keys();

    // The countdown and the hand-in
    void countdownRunsOnItsTimer();
    void countdownToTheAutomaticHandIn();
    void handInDelay_data();
    void handInDelay();
    void scoringThroughTheBoard();
    void statisticsRaisedOnceHoweverOftenHandedIn();
    void statisticsThatCannotBeWrittenAreToldAndTriedAgain();
    void correctingWithTheAnswerShown();
    void timeOutWhileTheSheetIsInFront();

    // Closing the board
    void closingBeforeHandInHandsInAndKeepsTheTimeLeft();
    void closingWhileCorrecting_data();
    void closingWhileCorrecting();
};

// ---- The board and its questions ----

void TestExamBoard::openingCaptionClockAndColours()
{
    Rig rig(mixedPaper());
    Formcsdt* b = rig.start();
    QVERIFY(b);
    QVERIFY(rig.clockRanAtLoad);
    QCOMPARE(b->windowTitle(), paperTitle + QStringLiteral("——共6题  测试工作室"));
    QCOMPARE(b->size(), QSize(twips(12645), twips(10215)));
    QVERIFY(!(b->windowFlags() & Qt::CustomizeWindowHint)); // the ordinary close button
    QCOMPARE(b->Label14->text(), QStringLiteral("测试工作室"));
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 2:30:00"));
    QVERIFY(!b->Timer2->isActive());
    QVERIFY(!b->Command3->isEnabled());
    QVERIFY(b->Check3->isHidden());
    QVERIFY(!b->Check2->isChecked());
    QVERIFY(b->Label4->text().isEmpty());
    QVERIFY(!b->submitted());
    QCOMPARE(b->Label6->text(), QStringLiteral("单项选择 (试题号1，已做0次，做对0次)"));
    QCOMPARE(b->Label2->text(), QStringLiteral("1、第1题题干"));
    QCOMPARE(rig.ctx().session.CurrentPosition, 1);

    QCOMPARE(b->Command6->toolTip(), QStringLiteral("第一题（Home）"));
    QCOMPARE(b->Command1->toolTip(), QStringLiteral("上一题（←）"));
    QCOMPARE(b->Command2->toolTip(), QStringLiteral("下一题（→）"));
    QCOMPARE(b->Command5->toolTip(), QStringLiteral("最末题（End）"));
    QCOMPARE(b->Label3[2]->toolTip(), QStringLiteral("按 3 或 C 选择"));
    QCOMPARE(b->Option1[4]->toolTip(), QStringLiteral("按 5 或 E 选择"));

    const BoardColours c = TestData::distinctColours();
    QCOMPARE(backColour(b), c.FMcolor);
    QCOMPARE(backColour(b->Label2), c.TMcolor);
    QCOMPARE(backColour(b->Label8), c.TMcolor);
    for (QWidget* w :
         std::initializer_list<QWidget*>{b->Check1[0], b->Option1[4], b->Check2, b->Check3, b->Check4, b->Check6})
        QCOMPARE(backColour(w), c.FMcolor);
    for (QWidget* w : std::initializer_list<QWidget*>{b->Check2, b->Check3, b->Check4, b->Check6, b->Label5, b->Label6})
        QCOMPARE(foreColour(w), c.ColorDz);
    QCOMPARE(foreColour(b->Label2), c.ColorTz);
    QCOMPARE(foreColour(b->Label3[3]), c.ColorXz);
    QCOMPARE(foreColour(b->Label4), c.ColorJz);
    QCOMPARE(foreColour(b->Label14), qint32(255));
    for (QPushButton* button : {b->Command6, b->Command1, b->Command2, b->Command5, b->Command3})
        QCOMPARE(backColour(button), qint32(128 | 255 << 8 | 128 << 16));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(rig.shade(k), c.TBcolor);
}

namespace {

struct ControlLook {
    const char* control;
    int left, top, width, height;
    double points; // 0: no text of its own
    const char* text;
    QStringList items;
};

} // namespace

void TestExamBoard::controlPlacesFontsAndTexts()
{
    const QVector<ControlLook> looks{
        {"WebBrowser1", 270, 120, 12015, 2055, 0, nullptr, {}},
        {"Label14", 540, 480, 11415, 975, 42, "测试工作室", {}},
        {"Label6", 120, 2280, 5295, 375, 12, nullptr, {}},
        {"Label5", 8280, 2280, 2175, 375, 12, "剩余时间 2:30:00", {}},
        {"Check4", 11280, 2280, 1215, 255, 10.5, "标记本题", {}},
        {"Label8", 240, 2640, 12135, 1575, 12, "", {}},
        {"Label2", 360, 2760, 12015, 1455, 12, nullptr, {}},
        {"Option1_0", 220, 4320, 255, 255, 0, nullptr, {}},
        {"Option1_1", 220, 4965, 255, 255, 0, nullptr, {}},
        {"Check1_2", 220, 5610, 255, 255, 0, nullptr, {}},
        {"Check1_3", 220, 6255, 255, 255, 0, nullptr, {}},
        {"Option1_4", 220, 6915, 255, 255, 0, nullptr, {}},
        {"Label3_0", 600, 4320, 11775, 555, 12, nullptr, {}},
        {"Label3_4", 600, 6915, 11775, 555, 12, nullptr, {}},
        {"Check3", 720, 7680, 1095, 375, 12, "显答案", {}},
        {"Check2", 1920, 7680, 1095, 375, 12, "自翻页", {}},
        {"Command6", 3120, 7560, 1095, 615, 12, "第一题", {}},
        {"Command1", 4320, 7575, 1095, 605, 12, "上一题", {}},
        {"Command2", 5520, 7560, 1095, 615, 12, "下一题", {}},
        {"Command5", 6720, 7560, 1095, 615, 12, "最末题", {}},
        {"Command3", 7920, 7560, 1095, 615, 12, "交卷", {}},
        {"Check6", 9360, 7680, 1215, 366, 10.5, "文字加粗", {}},
        {"Combo3", 10560, 7680, 735, 360, 12, "12", {"9", "10", "12", "14", "16", "18", "20", "24"}},
        {"Image1", 11640, 7560, 720, 600, 0, nullptr, {}},
        {"Label4", 135, 8280, 12375, 1935, 12, "", {}},
    };
    Rig rig(mixedPaper());
    Formcsdt* b = rig.start();
    QVERIFY(b);
    QStringList differences;
    for (const ControlLook& want : looks) {
        const QString name = QString::fromLatin1(want.control);
        const QWidget* w = b->findChild<QWidget*>(name);
        if (!w) {
            differences << name + QStringLiteral(": missing");
            continue;
        }
        QStringList d;
        if (w->geometry() != twipsRect(want.left, want.top, want.width, want.height))
            d << QStringLiteral("place");
        if (want.points > 0) {
            if (w->font().family() != QStringLiteral("宋体"))
                d << QStringLiteral("family %1").arg(w->font().family());
            if (w->font().pointSizeF() != want.points)
                d << QStringLiteral("font %1 pt").arg(w->font().pointSizeF());
            if (w->font().bold())
                d << QStringLiteral("bold");
        }
        QString shown;
        if (auto* l = qobject_cast<const QLabel*>(w))
            shown = l->text();
        else if (auto* a = qobject_cast<const QAbstractButton*>(w))
            shown = a->text();
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            shown = c->currentText();
        if (want.text && shown != QString::fromUtf8(want.text))
            d << QStringLiteral("text [%1]").arg(shown);
        if (!want.items.isEmpty()) {
            auto* c = qobject_cast<const QComboBox*>(w);
            QStringList items;
            for (int i = 0; c && i < c->count(); ++i)
                items << c->itemText(i);
            if (items != want.items)
                d << QStringLiteral("list [%1]").arg(items.join(u','));
        }
        if (!d.isEmpty())
            differences << name + QStringLiteral(": ") + d.join(QStringLiteral("; "));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

void TestExamBoard::layouts_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<QVariant>("e"); // invalid: stored as null
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("header");
    QTest::newRow("single, E null") << 1 << QVariant() << 4 << QStringLiteral("单项选择 (试题号1，已做2次，做对1次)");
    QTest::newRow("single, E empty") << 1 << QVariant(QString()) << 4 << QString();
    QTest::newRow("single, E filled") << 1 << QVariant(QStringLiteral("选项戊")) << 5 << QString();
    QTest::newRow("multiple, E null") << 2 << QVariant() << 4 << QStringLiteral("多项选择 (试题号1，已做2次，做对1次)");
    QTest::newRow("multiple, E filled") << 2 << QVariant(QStringLiteral("选项戊")) << 5 << QString();
    QTest::newRow("true/false") << 3 << QVariant(QStringLiteral("选项戊")) << 2
                                << QStringLiteral("判断题 (试题号1，已做2次，做对1次)");
    QTest::newRow("calculation") << 5 << QVariant(QStringLiteral("选项戊")) << 5
                                 << QStringLiteral("计算题 (试题号1，已做2次，做对1次)");
    QTest::newRow("comprehensive") << 6 << QVariant() << 4 << QStringLiteral("综合题 (试题号1，已做2次，做对1次)");
}

void TestExamBoard::layouts()
{
    QFETCH(int, tx);
    QFETCH(QVariant, e);
    QFETCH(int, options);
    QFETCH(QString, header);
    Q x = q(1, tx, tx == 1 || tx == 3 ? QStringLiteral("1") : QStringLiteral("12"), 3, 2);
    if (tx == 3) {
        x.A = QStringLiteral("不该出现");
        x.B = QStringLiteral("不该出现");
    }
    x.E = e.isValid() ? std::optional<QString>(e.toString()) : std::nullopt;
    Rig rig({x});
    Formcsdt* b = rig.start();
    QVERIFY(b);
    const bool multi = tx != 1 && tx != 3;
    QCOMPARE(visibleCount(b->Label3), options);
    QCOMPARE(visibleCount(b->Option1), multi ? 0 : options);
    QCOMPARE(visibleCount(b->Check1), multi ? options : 0);
    if (!header.isEmpty())
        QCOMPARE(b->Label6->text(), header);
    if (tx == 3) {
        QCOMPARE(b->Label3[0]->text(), QStringLiteral("A、正确"));
        QCOMPARE(b->Label3[1]->text(), QStringLiteral("B、错误"));
    } else {
        QCOMPARE(b->Label3[0]->text(), QStringLiteral("A、选项甲"));
        QCOMPARE(b->Label3[3]->text(), QStringLiteral("D、选项丁"));
        if (options == 5)
            QCOMPARE(b->Label3[4]->text(), QStringLiteral("E、选项戊"));
    }
    for (int k = 0; k < options; ++k)
        QCOMPARE(rig.shade(k), TestData::distinctColours().TBcolor);
    QVERIFY(b->Label4->text().isEmpty());
}

void TestExamBoard::answersAreRecordedAndShownAgain()
{
    Rig rig(mixedPaper());
    Formcsdt* b = rig.start();
    QVERIFY(b);
    const BoardColours c = TestData::distinctColours();
    const auto& given = rig.ctx().session.GivenAnswers;

    click(b->Label3[2]); // single: C
    QVERIFY(b->Option1[2]->isChecked());
    QVERIFY(given[1].isEmpty()); // stored when the learner leaves the question
    click(b->Command2);
    QCOMPARE(given[1], QStringLiteral("3"));
    QCOMPARE(rig.position(), 2);
    QVERIFY(!b->Option1[2]->isChecked()); // the next question starts with nothing chosen
    QCOMPARE(rig.shade(2), c.TBcolor);
    click(b->Command5); // the last question leaves question 2 unanswered
    QVERIFY(given[2].isEmpty());

    // Calculation (tick boxes): B and D, then the multiple choice: A and C.
    click(b->Label3[1]);
    click(b->Check1[3]);
    QVERIFY(b->Check1[1]->isChecked() && b->Check1[3]->isChecked());
    click(b->Command6);
    QCOMPARE(given[6], QStringLiteral("24"));
    QCOMPARE(rig.position(), 1);
    QVERIFY(b->Option1[2]->isChecked());
    QCOMPARE(rig.shade(2), c.YXcolor);
    QCOMPARE(rig.shade(1), c.TBcolor);

    // Changing an answer replaces it; taking it back stores the empty text.
    click(b->Label3[0]);
    click(b->Command5);
    QCOMPARE(given[1], QStringLiteral("1"));
    QVERIFY(b->Check1[1]->isChecked() && b->Check1[3]->isChecked());
    QVERIFY(!b->Check1[0]->isChecked() && !b->Check1[2]->isChecked());
    QCOMPARE(rig.shade(1), c.YXcolor);
    QCOMPARE(rig.shade(3), c.YXcolor);
    QCOMPARE(rig.shade(0), c.TBcolor);
    click(b->Label3[1]);
    click(b->Label3[3]);
    click(b->Command1);
    QVERIFY(given[6].isEmpty());
    QCOMPARE(rig.position(), 5);

    // True/false: 错误.
    click(b->Label3[1]);
    click(b->Command1);
    QCOMPARE(given[5], QStringLiteral("2"));
    click(b->Command2);
    QVERIFY(b->Option1[1]->isChecked());
    QCOMPARE(b->Label2->text(), QStringLiteral("5、第5题题干"));
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestExamBoard::choosingShadesTheOptions()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 2, QStringLiteral("13"))});
    Formcsdt* b = rig.start();
    const BoardColours c = TestData::distinctColours();

    // The small option button chooses as its text does; choosing again keeps the choice.
    click(b->Option1[0]);
    QVERIFY(b->Option1[0]->isChecked());
    QCOMPARE(rig.shade(0), c.YXcolor);
    click(b->Option1[3]);
    QVERIFY(b->Option1[3]->isChecked() && !b->Option1[0]->isChecked());
    QCOMPARE(rig.shade(0), c.TBcolor);
    QCOMPARE(rig.shade(3), c.YXcolor);
    click(b->Option1[3]);
    QVERIFY(b->Option1[3]->isChecked());
    QCOMPARE(rig.shade(3), c.YXcolor);

    click(b->Command2);
    click(b->Check1[2]);
    QCOMPARE(rig.shade(2), c.YXcolor);
    click(b->Check1[2]);
    QVERIFY(!b->Check1[2]->isChecked());
    QCOMPARE(rig.shade(2), c.TBcolor);
    click(b->Label3[0]);
    QVERIFY(b->Check1[0]->isChecked());
    click(b->Label3[0]); // a second click on the text takes the tick away
    QVERIFY(!b->Check1[0]->isChecked());
    QCOMPARE(rig.shade(0), c.TBcolor);
}

void TestExamBoard::navigationStaysAtTheEnds()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1")), q(3, 2, QStringLiteral("12"))});
    Formcsdt* b = rig.start();
    click(b->Command1);
    QCOMPARE(rig.position(), 1);
    QCOMPARE(b->Label2->text(), QStringLiteral("1、第1题题干"));
    click(b->Command5);
    QCOMPARE(rig.position(), 3);
    click(b->Command2);
    QCOMPARE(rig.position(), 3);
    QCOMPARE(b->Label2->text(), QStringLiteral("3、第3题题干"));
    click(b->Command1);
    QCOMPARE(rig.position(), 2);
    click(b->Command6);
    QCOMPARE(rig.position(), 1);
    QVERIFY(rig.desk.messages.isEmpty());
    QVERIFY(b->isVisible());
}

void TestExamBoard::autoAdvance_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<int>("interval");
    QTest::newRow("single choice") << 1 << 500;
    QTest::newRow("true/false") << 3 << 500;
    QTest::newRow("multiple choice") << 2 << 2000;
    QTest::newRow("calculation") << 5 << 2000;
}

void TestExamBoard::autoAdvance()
{
    QFETCH(int, tx);
    QFETCH(int, interval);
    Rig rig({q(1, tx, QStringLiteral("1")), q(2, tx, QStringLiteral("1")), q(3, tx, QStringLiteral("1"))});
    Formcsdt* b = rig.start();

    // Unticked: a click on an option text gives "下一题" the focus and starts nothing.
    b->Command6->setFocus();
    click(b->Label3[0]);
    QVERIFY(!b->Timer2->isActive());
    QCOMPARE(b->focusWidget(), b->Command2);

    click(b->Check2);
    QVERIFY(b->Check2->isChecked());
    // The small button or box itself turns no page.
    click(tx == 1 || tx == 3 ? static_cast<QWidget*>(b->Option1[1]) : static_cast<QWidget*>(b->Check1[1]));
    QVERIFY(!b->Timer2->isActive());
    click(b->Label3[1]);
    QVERIFY(b->Timer2->isActive());
    QCOMPARE(b->Timer2->interval(), interval);
    // Navigation drops a pending turn.
    click(b->Command6);
    QVERIFY(!b->Timer2->isActive());
    QCOMPARE(rig.position(), 1);

    // Every further click starts the wait again; when it fires the next question is shown.
    click(b->Label3[0]);
    QTest::qWait(30);
    const int left = b->Timer2->remainingTime();
    click(b->Label3[1]);
    QVERIFY(b->Timer2->remainingTime() > left);
    Rig::fire(b->Timer2);
    QVERIFY(!b->Timer2->isActive());
    QCOMPARE(rig.position(), 2);
    // Single: B chosen after A. Tick boxes: A was ticked before and is taken away, B is added.
    QCOMPARE(rig.ctx().session.GivenAnswers[1], QStringLiteral("2"));

    // The real timer turns the page by itself.
    if (interval == 500) {
        click(b->Label3[0]);
        QTRY_COMPARE_WITH_TIMEOUT(rig.position(), 3, 2000);
        QVERIFY(!b->Timer2->isActive());
    }
}

void TestExamBoard::marksAreWrittenAtOnce()
{
    Rig rig({q(1, 1, QStringLiteral("1"), 1, 1, true), q(2, 1, QStringLiteral("1"))});
    Formcsdt* b = rig.start();
    QVERIFY(b->Check4->isChecked());
    click(b->Command2);
    QVERIFY(!b->Check4->isChecked());
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QVERIFY(b->Check4->isChecked());
    QCOMPARE(rig.stat(2, QStringLiteral("bz")), 1);
    QCOMPARE(rig.stat(1, QStringLiteral("bz")), 1);
    click(b->Command1);
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QCOMPARE(rig.stat(1, QStringLiteral("bz")), 0);
    QCOMPARE(rig.stat(2, QStringLiteral("bz")), 1);

    // A mark the bank refuses is told, and the box shows what the bank holds.
    rig.ctx().QuestionBankStore->executeRaw(
        QStringLiteral("create trigger refuse before update on cwkjzt13 begin select raise(abort, 'locked'); end"));
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QVERIFY(!b->Check4->isChecked());
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.startsWith(QStringLiteral("标记没能写入题库")));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("测试工作室"));
    QCOMPARE(rig.stat(1, QStringLiteral("bz")), 0);
}

void TestExamBoard::picturesAndTheirPane()
{
    Q withPicture = q(2, 5, QStringLiteral("12"));
    withPicture.pic = TestData::pngBytes(30, 12, Qt::blue);
    Rig rig({q(1, 1, QStringLiteral("1")), withPicture, q(3, 6, QStringLiteral("1"))});
    Formcsdt* b = rig.start();
    QVERIFY(b->WebBrowser1->isHidden());
    QVERIFY(b->Label14->isVisible()); // seen where the pane is hidden
    click(b->Command2);
    QVERIFY(b->WebBrowser1->isVisible());
    QVERIFY(b->WebBrowser1->hasPicture());
    QCOMPARE(b->WebBrowser1->contextMenuPolicy(), Qt::PreventContextMenu);
    QCOMPARE(b->WebBrowser1->focusPolicy(), Qt::NoFocus);
    QFile file(pictureFilePath(rig.ctx()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), *withPicture.pic);
    click(b->Command2);
    QVERIFY(b->WebBrowser1->isHidden());
}

void TestExamBoard::textSizeWeightAndCalculator()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    Formcsdt* b = rig.start();
    const int at = b->Combo3->findText(QStringLiteral("24"));
    b->Combo3->setCurrentIndex(at);
    emit b->Combo3->textActivated(QStringLiteral("24"));
    QCOMPARE(b->Label2->font().pointSizeF(), 24.0);
    QCOMPARE(b->Label3[4]->font().pointSizeF(), 24.0);
    QCOMPARE(b->Label4->font().pointSizeF(), 24.0);
    QCOMPARE(b->Label6->font().pointSizeF(), 12.0);
    QCOMPARE(b->Check3->font().pointSizeF(), 12.0);
    click(b->Check6);
    QVERIFY(b->Label2->font().bold() && b->Label3[0]->font().bold() && b->Label4->font().bold());
    QVERIFY(!b->Label6->font().bold());

    click(b->Image1);
    QCOMPARE(rig.desk.calculatorStarts, 1);
    QVERIFY(rig.desk.messages.isEmpty());
    rig.desk.calculatorWorks = false;
    click(b->Image1);
    QCOMPARE(rig.desk.messageTexts(),
             QStringList{QStringLiteral("无法启动计算器：这台电脑上没有找到能启动的计算器程序。")});
}

void TestExamBoard::keys()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 2, QStringLiteral("13")), q(3, 3, QStringLiteral("1")),
             q(4, 5, QStringLiteral("1"))});
    Formcsdt* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    const auto& given = rig.ctx().session.GivenAnswers;
    QVERIFY(QTest::qWaitForWindowActive(b)); // the keys are the board window's own

    QTest::keyClick(b->Command3, Qt::Key_5); // option E is not on this question
    QVERIFY(!b->Option1[4]->isChecked());
    QTest::keyClick(b->Check4, Qt::Key_B);
    QVERIFY(b->Option1[1]->isChecked());
    QCOMPARE(rig.shade(1), c.YXcolor);
    QTest::keyClick(b, Qt::Key_Right);
    QCOMPARE(rig.position(), 2);
    QCOMPARE(given[1], QStringLiteral("2"));

    QTest::keyClick(b->Command1, Qt::Key_1);
    QTest::keyClick(b, Qt::Key_C);
    QVERIFY(b->Check1[0]->isChecked() && b->Check1[2]->isChecked());
    QTest::keyClick(b, Qt::Key_End);
    QCOMPARE(rig.position(), 4);
    QCOMPARE(given[2], QStringLiteral("13"));
    QTest::keyClick(b, Qt::Key_Left);
    QCOMPARE(rig.position(), 3);
    QTest::keyClick(b, Qt::Key_C); // true/false offers two options only
    QVERIFY(!b->Option1[0]->isChecked() && !b->Option1[1]->isChecked());
    QTest::keyClick(b, Qt::Key_1, Qt::KeypadModifier);
    QVERIFY(b->Option1[0]->isChecked());
    QTest::keyClick(b, Qt::Key_Home);
    QCOMPARE(rig.position(), 1);
    QCOMPARE(given[3], QStringLiteral("1"));

    // A key with Ctrl is not the board's; typing into the text-size box stays typing.
    QTest::keyClick(b, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(rig.position(), 1);
    b->Combo3->setEditText(QString());
    QTest::keyClicks(b->Combo3->lineEdit(), QStringLiteral("3"));
    QCOMPARE(b->Combo3->currentText(), QStringLiteral("3"));
    QVERIFY(!b->Option1[2]->isChecked());
    QTest::keyClick(b->Combo3->lineEdit(), Qt::Key_End);
    QCOMPARE(rig.position(), 1);

    // With "自翻页" a key turns the page as a click on the option text does.
    b->Check2->setChecked(true);
    QTest::keyClick(b, Qt::Key_A);
    QVERIFY(b->Option1[0]->isChecked());
    QVERIFY(b->Timer2->isActive());
    QCOMPARE(b->Timer2->interval(), 500);

    // Behind the answer sheet the board takes no keys.
    rig.tick();
    click(b->Command3);
    QVERIFY(b->isHidden());
    QTest::keyClick(b, Qt::Key_Right);
    QCOMPARE(rig.position(), 1);
}

// ---- The countdown and the hand-in ----

void TestExamBoard::countdownRunsOnItsTimer()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    Formcsdt* b = rig.start();
    b->Timer1->setInterval(5);
    b->Timer1->start();
    QTRY_VERIFY(b->Label5->text().startsWith(QStringLiteral("剩余时间 2:29:5")));
    b->Timer1->stop();
}

void TestExamBoard::countdownToTheAutomaticHandIn()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("2")), q(3, 2, QStringLiteral("13"))});
    // A paper of one minute: every tick is a durable write of the clock, so the whole countdown is
    // walked here in 60 of them. (The clock's texts at 150 minutes are the exam logic tests'.)
    Formcsdt* b = rig.start(1, 0);
    click(b->Label3[1]);
    rig.tick();
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 0:00:59"));
    QVERIFY(b->Command3->isEnabled()); // no hand-in delay: enabled on the first tick
    rig.tick(30);
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 0:00:29"));
    rig.tick(59 - 31);
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 0:00:01"));
    QVERIFY(b->isVisible());
    QVERIFY(!rig.sheet());

    // Tick 60: the time is up and the paper is handed in with what the board holds.
    rig.tick();
    QCOMPARE(b->Label5->text(), QStringLiteral("时间到！"));
    QVERIFY(!b->Timer1->isActive());
    QVERIFY(b->submitted());
    QVERIFY(b->isHidden());
    QVERIFY(rig.sheet() && rig.sheet()->isVisible());
    QCOMPARE(rig.ctx().session.GivenAnswers[1], QStringLiteral("2"));
    QCOMPARE(rig.ctx().score.ElapsedText, QStringLiteral("0:00:59"));
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2×", "3×"}));
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 2);

    // The time used goes into the stored row.
    QTest::mouseClick(rig.sheet()->Command2, Qt::LeftButton);
    rig.flush();
    QCOMPARE(rig.storedRows(), 1);
    QCOMPARE(rig.lastRow(QStringLiteral("用时")).toString(), QStringLiteral("0:00:59"));
    QCOMPARE(rig.lastRow(QStringLiteral("成绩")).toDouble(), 1.0);
    QVERIFY(rig.mainBoardShown());
}

void TestExamBoard::handInDelay_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("enabledAt"); // tick; 0: never
    QTest::newRow("one minute of three") << 3 << 1 << 61;
    QTest::newRow("no delay") << 3 << 0 << 1;
    QTest::newRow("delay as long as the paper") << 2 << 2 << 0;
    QTest::newRow("delay longer than the paper") << 1 << 5 << 0;
}

void TestExamBoard::handInDelay()
{
    QFETCH(int, limit);
    QFETCH(int, delay);
    QFETCH(int, enabledAt);
    Rig rig({q(1, 1, QStringLiteral("1"))});
    Formcsdt* b = rig.start(limit, delay);
    QVERIFY(!b->Command3->isEnabled());
    const int total = limit * 60;
    for (int t = 1; t < total; ++t) {
        rig.tick();
        const bool expected = enabledAt > 0 && t >= enabledAt;
        if (b->Command3->isEnabled() != expected)
            QFAIL(qPrintable(QStringLiteral("tick %1: 交卷 %2").arg(t).arg(expected ? "still locked" : "unlocked")));
    }
    // Locked to the end, the paper is handed in by the time-out.
    rig.tick();
    QVERIFY(b->submitted());
    QVERIFY(rig.sheet());
    QCOMPARE(b->Command3->isEnabled(), enabledAt > 0);
}

void TestExamBoard::scoringThroughTheBoard()
{
    // Four singles and two multiple choices; three singles and one multiple answered right give
    // 3 × 1 + 1 × 2 = 5 points.
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("2")), q(3, 1, QStringLiteral("2")),
             q(4, 1, QStringLiteral("2")), q(5, 2, QStringLiteral("13")), q(6, 2, QStringLiteral("24"))});
    Formcsdt* b = rig.start();
    for (int i = 0; i < 3; ++i) {
        click(b->Label3[1]);
        click(b->Command2);
    }
    click(b->Label3[0]); // wrong
    click(b->Command2);
    click(b->Label3[0]);
    click(b->Label3[2]);
    click(b->Command2);
    click(b->Label3[1]); // one of two: wrong
    rig.tick();
    click(b->Command3);
    Form4* f = rig.sheet();
    QVERIFY(f);
    QCOMPARE(f->Label1[6]->text(), QStringLiteral("5"));
    QCOMPARE(f->Label3->text(), QStringLiteral("4"));
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2√", "3√", "4×", "5√", "6×"}));
    QCOMPARE(rig.ctx().score.FirstScore, 5.0f);
    QCOMPARE(rig.ctx().score.AnsweredCount, 6);
    QCOMPARE(rig.ctx().score.ElapsedText, QStringLiteral("0:00:01"));
}

void TestExamBoard::statisticsRaisedOnceHoweverOftenHandedIn()
{
    Rig rig({q(1, 1, QStringLiteral("2"), 3, 2), q(2, 1, QStringLiteral("2"), 1, 1), q(3, 2, QStringLiteral("13"))});
    Formcsdt* b = rig.start(1, 0);
    click(b->Label3[1]);
    click(b->Command2);
    click(b->Label3[0]);
    rig.tick(10);
    click(b->Command3);
    const auto counters = [&rig] {
        QList<int> c;
        for (int id = 1; id <= 3; ++id)
            c << rig.stat(id, QStringLiteral("selnum")) << rig.stat(id, QStringLiteral("rightnum"));
        return c;
    };
    const QList<int> once{4, 3, 2, 1, 1, 1};
    QCOMPARE(counters(), once);
    QCOMPARE(rig.ctx().score.FirstScore, 1.0f);

    // Corrected and handed in again, twice, then handed in by the time-out: nothing more is counted.
    for (int round = 0; round < 2; ++round) {
        rig.chooseItem(1);
        QVERIFY(rig.board && rig.board->isVisible());
        click(rig.board->Label3[1]);
        click(rig.board->Command3);
        QVERIFY(rig.sheet());
    }
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2√", "3×"}));
    rig.board = rig.loadedBoard();
    rig.tick(60);
    QVERIFY(rig.sheet()->isVisible());
    QCOMPARE(counters(), once);
    QCOMPARE(rig.ctx().score.FirstScore, 1.0f);
    QCOMPARE(rig.ctx().score.AnsweredCount, 2);
}

void TestExamBoard::statisticsThatCannotBeWrittenAreToldAndTriedAgain()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("2"))});
    Formcsdt* b = rig.start();
    click(b->Label3[1]);
    rig.ctx().QuestionBankStore->executeRaw(
        QStringLiteral("create trigger refuse before update on cwkjzt13 begin select raise(abort, 'locked'); end"));
    rig.tick();
    click(b->Command3);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.startsWith(QStringLiteral("本次考试的做题记录没能保存到题库：")));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("测试工作室"));
    QVERIFY(rig.sheet()); // the sheet is shown all the same
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 1);

    // Free again: the next hand-in writes the counters of the first one, once.
    rig.ctx().QuestionBankStore->executeRaw(QStringLiteral("drop trigger refuse"));
    rig.chooseItem(1);
    click(rig.board->Label3[1]); // a correction does not count in the statistics
    click(rig.board->Command3);
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 2);
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 1);
}

void TestExamBoard::correctingWithTheAnswerShown()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 2, QStringLiteral("134")), q(3, 3, QStringLiteral("1"))});
    Formcsdt* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    click(b->Label3[1]);
    click(b->Command2);
    click(b->Label3[0]);
    click(b->Label3[1]); // A and B against the key ACD
    rig.tick();
    click(b->Command3);
    QVERIFY(!b->Check3->isHidden()); // shown from the first hand-in, behind the sheet for now
    QVERIFY(b->isHidden());
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2×", "3×"}));
    QCOMPARE(rig.sheet()->Label1[6]->text(), QStringLiteral("1"));

    rig.chooseItem(1);
    QVERIFY(!rig.sheet());
    QCOMPARE(rig.board, b);
    QVERIFY(b->isVisible());
    QVERIFY(b->Check3->isVisible());
    QCOMPARE(b->Label2->text(), QStringLiteral("2、第2题题干"));
    QVERIFY(b->Check1[0]->isChecked() && b->Check1[1]->isChecked());
    QVERIFY(b->Label4->text().isEmpty());

    // "显答案": the key in its shade, the learner's wrong choice keeps its own, the answer line.
    click(b->Check3);
    QCOMPARE(rig.shade(0), c.DDcolor);
    QCOMPARE(rig.shade(1), c.YXcolor);
    QCOMPARE(rig.shade(2), c.DDcolor);
    QCOMPARE(rig.shade(3), c.DDcolor);
    QCOMPARE(b->Label4->text(), QStringLiteral("  【正确答案：ACD】 第2题解析知识点2"));
    // Moving on with it ticked shows the next key at once.
    click(b->Command2);
    QCOMPARE(rig.shade(0), c.DDcolor);
    QCOMPARE(b->Label4->text(), QStringLiteral("  【正确答案：A】 第3题解析知识点3"));
    click(b->Command1);
    // Unticked: the answer line goes at once, the shades stay until the question is shown again.
    click(b->Check3);
    QVERIFY(b->Label4->text().isEmpty());
    QCOMPARE(rig.shade(2), c.DDcolor);

    // Corrected and handed in again: the sheet is rebuilt, the first score stays.
    click(b->Label3[1]);
    click(b->Label3[2]);
    click(b->Label3[3]);
    click(b->Command3);
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2√", "3×"}));
    QCOMPARE(rig.sheet()->Label3->text(), QStringLiteral("2"));
    QCOMPARE(rig.sheet()->Label1[6]->text(), QStringLiteral("1"));
    QCOMPARE(rig.ctx().session.GivenAnswers[2], QStringLiteral("134"));
}

void TestExamBoard::timeOutWhileTheSheetIsInFront()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("2"))});
    Formcsdt* b = rig.start(1, 0);
    click(b->Label3[1]);
    rig.tick(20);
    click(b->Command3);
    Form4* f = rig.sheet();
    QVERIFY(f);
    const QVector<QString> answers = rig.ctx().session.GivenAnswers;
    const QString elapsed = rig.ctx().score.ElapsedText;
    rig.tick(40);
    QCOMPARE(b->Label5->text(), QStringLiteral("时间到！"));
    QCOMPARE(rig.sheet(), f);
    QVERIFY(f->isVisible());
    QVERIFY(b->isHidden());
    QCOMPARE(rig.ctx().session.GivenAnswers, answers);
    QCOMPARE(rig.ctx().score.ElapsedText, elapsed);
    QVERIFY(rig.desk.messages.isEmpty());
}

// ---- Closing the board ----

void TestExamBoard::closingBeforeHandInHandsInAndKeepsTheTimeLeft()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("2"))});
    QPointer<Formcsdt> b = rig.start(150, 1);
    click(b->Label3[1]);
    rig.tick(90); // 148 minutes and 30 seconds left: halves to the even minute
    QVERIFY(b->close());
    rig.flush();
    QVERIFY(!b);
    QVERIFY(!rig.loadedBoard());
    QVERIFY(rig.sheet() && rig.sheet()->isVisible());
    QCOMPARE(rig.ctx().settings.ExamTimeLimit, qint16(148));
    QCOMPARE(rig.ctx().score.ElapsedText, QStringLiteral("0:01:30"));
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2×"}));
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);

    // Back from the sheet, a new board counts down what was left, with hand-in locked again.
    rig.chooseItem(1);
    Formcsdt* again = rig.board;
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QVERIFY(!again->submitted());
    QVERIFY(again->Check3->isHidden());
    QVERIFY(!again->Command3->isEnabled());
    QVERIFY(again->Timer1->isActive());
    again->Timer1->stop();
    QCOMPARE(again->Label2->text(), QStringLiteral("2、第2题题干"));
    rig.tick();
    QCOMPARE(again->Label5->text(), QStringLiteral("剩余时间 2:27:59"));
    QVERIFY(!again->Command3->isEnabled());
    // Closed again before a hand-in: handed in again, counted once.
    click(again->Label3[1]);
    QVERIFY(again->close());
    rig.flush();
    QCOMPARE(rig.sheetItems(), (QStringList{"1√", "2√"}));
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 1);
    QCOMPARE(rig.ctx().score.ElapsedText, QStringLiteral("0:01:30"));
}

void TestExamBoard::closingWhileCorrecting_data()
{
    QTest::addColumn<bool>("allRight");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("ended");
    QTest::newRow("OK ends the exam") << false << int(MsgAnswer::Ok) << true;
    QTest::newRow("Cancel keeps the board") << false << int(MsgAnswer::Cancel) << false;
    QTest::newRow("all right: nothing asked") << true << int(MsgAnswer::Ok) << true;
}

void TestExamBoard::closingWhileCorrecting()
{
    QFETCH(bool, allRight);
    QFETCH(int, reply);
    QFETCH(bool, ended);
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("2"))});
    Formcsdt* b = rig.start();
    click(b->Label3[1]);
    rig.tick(65);
    click(b->Command3);
    rig.chooseItem(1);
    QCOMPARE(rig.board, b);
    // The correction made on the board counts although it was not handed in.
    if (allRight)
        click(b->Label3[1]);
    rig.desk.answers << MsgAnswer(reply);
    const bool closed = b->close();
    rig.flush();
    QCOMPARE(closed, ended);
    if (allRight) {
        QVERIFY(rig.desk.messages.isEmpty());
    } else {
        QCOMPARE(rig.desk.messageTexts(),
                 QStringList{QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。")});
        QCOMPARE(rig.desk.messages[0].buttons, MsgButtons::OkCancel);
    }
    if (!ended) {
        QCOMPARE(rig.loadedBoard(), b);
        QVERIFY(b->isVisible());
        QCOMPARE(rig.storedRows(), 0);
        QVERIFY(rig.ctx().session.ExamMarked);
        QVERIFY(rig.ctx().session.SessionPaper);
        return;
    }
    QVERIFY(!rig.loadedBoard());
    QVERIFY(!rig.sheet());
    QVERIFY(rig.mainBoardShown());
    QCOMPARE(rig.storedRows(), 1);
    QCOMPARE(rig.lastRow(QStringLiteral("练习方式")).toString(), QStringLiteral("全真模式"));
    QCOMPARE(rig.lastRow(QStringLiteral("成绩")).toDouble(), 1.0);
    QCOMPARE(rig.lastRow(QStringLiteral("订正")).toDouble(), allRight ? 100.0 : 1.0);
    QCOMPARE(rig.lastRow(QStringLiteral("用时")).toString(), QStringLiteral("0:01:05"));
    QVERIFY(!rig.ctx().session.ExamMarked);
    QVERIFY(!rig.ctx().QuestionBankStore);
}

QTEST_MAIN(TestExamBoard)
#include "test_exam_board.moc"
