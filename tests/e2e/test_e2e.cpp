// The two paths a learner walks through the real windows: a whole practice session and a whole mock
// exam, each from the main board to the catalogue, smart selection, the board, the end and back.
#include "app/Mainbd.h"
#include "app/Windows.h"
#include "board/PicturePane.h"
#include "editors/Form2.h"
#include "editors/FormUp.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "selection/Selmnsj.h"
#include "selection/Seltkfg.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "support/Clicks.h"
#include "support/NamedControls.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QBuffer>
#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// A 60 by 20 dark green PNG, made in memory, that serves as the calculation question's picture so
// the board's picture pane has something to show.
QByteArray pngBytes()
{
    return TestData::pngBytes(60, 20, Qt::darkGreen);
}

// Seven questions over two papers. The checks below treat ids 1 to 5 as the first paper and ids 11
// and 12 as the second. The first paper holds the only calculation question, and it carries the
// picture.
SourceSet bank()
{
    SourceQuestion calculation = TestData::q(5, 5, 1, QStringLiteral("24"), 2, 1);
    calculation.pic = pngBytes();
    return TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙")},
                          {TestData::q(3, 2, 1, QStringLiteral("13")), TestData::q(1, 1, 1, QStringLiteral("2"), 3, 2),
                           TestData::q(11, 1, 2, QStringLiteral("1")), calculation,
                           TestData::q(4, 3, 1, QStringLiteral("2")), TestData::q(2, 1, 1, QStringLiteral("1")),
                           TestData::q(12, 2, 2, QStringLiteral("12"))});
}

} // namespace

// Each test function builds its own data, scripted desktop and hub, so the two paths share no
// state.
class TestEndToEnd : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls init before each test function, so both paths render with the same font
    // substitutes.
    void init() { installFontSubstitutes(); }
    void practiceSessionFromTheMainBoardAndBack();
    void mockExamFromTheMainBoardAndBack();
};

// Walks a practice session on the first paper: main board, catalogue, selection, the board and
// both of its editors, all five questions answered right, then back to the main board.
void TestEndToEnd::practiceSessionFromTheMainBoardAndBack()
{
    TestData data;
    data.build(bank());
    ScriptedDesktop desk;
    // The hub is held in a unique_ptr so it can be destroyed explicitly at the end, while data and
    // desk are still alive, and the deletions it posts can be flushed before they go.
    auto hub = std::make_unique<TestHub>(data.ctx(), desk);
    registerAllWindows(*hub);
    // The same context the hub works on, read directly for the session, the bank and the score
    // file.
    AppContext& ctx = data.ctx();

    auto* main = qobject_cast<Mainbd*>(hub->show(QStringLiteral("Mainbd")));
    QVERIFY(main);
    QTest::mouseClick(main->Command1, Qt::LeftButton); // "下一步"
    auto* catalogue = qobject_cast<Seltkfg*>(hub->find(QStringLiteral("Seltkfg")));
    QVERIFY(catalogue && catalogue->isVisible());
    VERIFY_NAMED_CONTROLS();
    QTest::mouseClick(catalogue->Label4, Qt::LeftButton);
    auto* selection = qobject_cast<Selmnsj*>(hub->find(QStringLiteral("Selmnsj")));
    QVERIFY(selection && selection->isVisible());
    click(selection->Option2[1]); // the first paper
    QVERIFY(selection->Option2[1]->isChecked());
    VERIFY_NAMED_CONTROLS();
    QTest::mouseClick(selection->Command2, Qt::LeftButton); // "练习模式"

    // A calculation question is in the session: the board with the picture pane.
    QPointer<PracticeBoard> board = qobject_cast<PracticeBoard*>(hub->find(QStringLiteral("Formlxdt")));
    // A QPointer, so the check after the session can see that the board window was deleted.
    QVERIFY(board);
    QVERIFY(board->isVisible());
    // Only one board kind opens for this selection; no Formlxty window exists beside Formlxdt.
    QVERIFY(!hub->find(QStringLiteral("Formlxty")));
    QCOMPARE(ctx.session.QuestionCount, 5);
    QCOMPARE(board->Label2->text(), QStringLiteral("1、第1题题干"));
    QCOMPARE(board->Label6->text(), QStringLiteral("单选 (试题号1，已做2次，做对1次)"));

    // The board's two editors, each there and back: "自定颜色" and "自写解析".
    click(board->Label13);
    auto* colours = qobject_cast<Form2*>(hub->find(QStringLiteral("Form2")));
    // The message texts go into the failure output, so an unexpected message box explains a
    // missing editor.
    QVERIFY2(colours && colours->isVisible(), qPrintable(desk.messageTexts().join(u'|')));
    QVERIFY(board->isHidden());
    VERIFY_NAMED_CONTROLS();
    QTest::mouseClick(colours->Command3, Qt::LeftButton); // "返回"
    // Closing the editor goes through a deferred delete. Flushing the posted DeferredDelete events
    // is what lets find report it gone and the board reappear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!hub->find(QStringLiteral("Form2")));
    QVERIFY(board->isVisible());
    click(board->Label9);
    auto* editor = qobject_cast<FormUp*>(hub->find(QStringLiteral("FormUp")));
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->Label6->text(), QStringLiteral("2"));
    QVERIFY(board->isHidden());
    VERIFY_NAMED_CONTROLS();
    QTest::mouseClick(editor->Command9, Qt::LeftButton); // "不保存返回"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!hub->find(QStringLiteral("FormUp")));
    QVERIFY(board->isVisible());
    // Neither editor round trip may raise a message box.
    QVERIFY(desk.messages.isEmpty());

    // Every question answered right at once, by its option texts and "确定".
    bool pictureSeen = false;
    // The board must show the questions in order, so the position equals the loop count. Each
    // digit d of the answer key clicks option Label3[d - 1]; a key of "13" clicks Label3[0] and
    // Label3[2] at a point inside the label.
    for (int shown = 1; shown <= 5; ++shown) {
        QVERIFY(board);
        const int pos = ctx.session.SessionPaper->absolutePosition();
        QCOMPARE(pos, shown);
        const QString key = ctx.session.AnswerKey[pos];
        for (const QChar digit : key)
            QTest::mouseClick(board->Label3[digit.digitValue() - 1], Qt::LeftButton, {}, QPoint(5, 5));
        // The confirm button is clicked only on questions where it is shown.
        if (board->Command3->isVisible())
            QTest::mouseClick(board->Command3, Qt::LeftButton);
        // Label11 must be visible once the answer is given. The question text names the failing
        // question.
        QVERIFY2(board->Label11->isVisible(), qPrintable(board->Label2->text()));
        VERIFY_NAMED_CONTROLS();
        // Accumulated across the loop, because only the calculation question shows the picture
        // pane.
        pictureSeen = pictureSeen || (board->WebBrowser1->isVisible() && board->WebBrowser1->hasPicture());
        QTest::mouseClick(board->Command2, Qt::LeftButton);
    }
    QVERIFY(pictureSeen);
    // The whole session raises exactly one message: the all-correct congratulation.
    QCOMPARE(desk.messageTexts(), QStringList{QStringLiteral("恭喜你，已全部正确！")});

    // One new row, the bank closed, the main board back.
    Connection score;
    // Opened with the same key as the program's data, so the row is read as the program wrote it.
    score.open(ctx.scoreFile(), ctx.keys.databaseKey);
    QCOMPARE(score.scalar(QStringLiteral("select count(*) from score")).toInt(), 1);
    // One forward-only row: full marks 100, nothing to correct, 5 questions and 5 answered.
    Recordset row(score, QStringLiteral("select 练习方式,考试科目,章节号,成绩,订正,题量,已答 from score"),
                  CursorKind::ForwardOnly);
    QCOMPARE(row.field(0).toString(), QStringLiteral("练习模式"));
    QCOMPARE(row.field(1).toString(), ctx.bank.BankName);
    QVERIFY(!row.field(1).toString().isEmpty());
    QCOMPARE(row.field(2).toString(), ctx.bank.ChapterLabel);
    QCOMPARE(row.field(3).toDouble(), 100.0);
    QCOMPARE(row.field(4).toDouble(), 0.0);
    QCOMPARE(row.field(5).toInt(), 5);
    QCOMPARE(row.field(6).toInt(), 5);
    // The board, the session paper and the question bank store are released only once deferred
    // deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!board);
    QVERIFY(!ctx.session.SessionPaper);
    QVERIFY(!ctx.QuestionBankStore);
    auto* mainAgain = qobject_cast<Mainbd*>(hub->find(QStringLiteral("Mainbd")));
    QVERIFY(mainAgain && mainAgain->isVisible());

    // The first paper's statistics went up by one right answer each; the second paper's did not move.
    QCOMPARE(data.bankValue(1, QStringLiteral("rightnum")).toInt(), 3);
    QCOMPARE(data.bankValue(5, QStringLiteral("selnum")).toInt(), 3);
    QCOMPARE(data.bankValue(3, QStringLiteral("havesel")).toInt(), 0);
    QCOMPARE(data.bankValue(11, QStringLiteral("selnum")).toInt(), 1);
    QCOMPARE(data.bankValue(12, QStringLiteral("selnum")).toInt(), 1);

    // Destroys the hub, then flushes what it deleted later, before data and desk leave scope.
    hub.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Walks a mock exam on the first paper: mixed answers, the hand-in delay run off on the clock, the
// answer sheet, one correction, leaving with a confirmation, then the score history and its
// progress window.
void TestEndToEnd::mockExamFromTheMainBoardAndBack()
{
    TestData data;
    data.build(bank());
    ScriptedDesktop desk;
    auto hub = std::make_unique<TestHub>(data.ctx(), desk);
    registerAllWindows(*hub);
    AppContext& ctx = data.ctx();

    auto* main = qobject_cast<Mainbd*>(hub->show(QStringLiteral("Mainbd")));
    QVERIFY(main);
    VERIFY_NAMED_CONTROLS();
    QTest::mouseClick(main->Command1, Qt::LeftButton); // "下一步"
    auto* catalogue = qobject_cast<Seltkfg*>(hub->find(QStringLiteral("Seltkfg")));
    QVERIFY(catalogue && catalogue->isVisible());
    QTest::mouseClick(catalogue->Label4, Qt::LeftButton);
    auto* selection = qobject_cast<Selmnsj*>(hub->find(QStringLiteral("Selmnsj")));
    QVERIFY(selection && selection->isVisible());
    click(selection->Option2[1]);                           // the first paper
    QTest::mouseClick(selection->Command1, Qt::LeftButton); // "全真模式"
    QVERIFY(desk.messages.isEmpty());
    // Starting the exam deletes the selection window, which becomes visible only after the flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!hub->find(QStringLiteral("Selmnsj")));

    // The whole first paper on the exam board: single choices 1 and 2, the multiple choice 3, the
    // true/false 4 and the calculation 5 with its picture; 150 minutes.
    QPointer<Formcsdt> board = qobject_cast<Formcsdt*>(hub->find(QStringLiteral("Formcsdt")));
    QVERIFY(board && board->isVisible());
    QCOMPARE(ctx.session.QuestionCount, 5);
    // The title starts with the bank title up to "——" and carries the question count.
    QCOMPARE(board->windowTitle().left(board->windowTitle().indexOf(QStringLiteral("——"))), ctx.bank.BankTitle);
    QVERIFY(board->windowTitle().contains(QStringLiteral("——共5题  ")));
    QCOMPARE(board->Label2->text(), QStringLiteral("1、第1题题干"));
    QCOMPARE(board->Label6->text(), QStringLiteral("单项选择 (试题号1，已做2次，做对1次)"));
    // Hand-in is closed at the start of the exam.
    QVERIFY(!board->Command3->isEnabled());

    // Answers: 1 right (B), 2 wrong (B against A), 3 right (A, C), 4 right (错误), 5 left out.
    click(board->Label3[1]);
    click(board->Command2);
    click(board->Label3[1]);
    click(board->Command2);
    click(board->Label3[0]);
    click(board->Label3[2]);
    click(board->Command2);
    click(board->Label3[1]);
    VERIFY_NAMED_CONTROLS();
    click(board->Command2);
    QVERIFY(board->WebBrowser1->isVisible() && board->WebBrowser1->hasPicture());
    VERIFY_NAMED_CONTROLS();
    QCOMPARE(board->Label6->text().left(3), QStringLiteral("计算题"));

    // "交卷" opens once the hand-in delay of the settings (5 minutes) has passed on the clock.
    const int delay = ctx.settings.SubmitDelayMinutes * 60;
    QCOMPARE(delay, 300);
    // The timeout signal is fired directly, once per second of exam time, so no real waiting is
    // needed. Counting t from 0 to 300 gives 301 ticks, so 150:00 minus 5:01 leaves 2:24:59, and
    // 用时 later reads 0:05:01.
    for (int t = 0; t <= delay; ++t)
        QVERIFY(QMetaObject::invokeMethod(board->Timer1, "timeout"));
    QVERIFY(board->Command3->isEnabled());
    QCOMPARE(board->Label5->text(), QStringLiteral("剩余时间 2:24:59"));
    QTest::mouseClick(board->Command3, Qt::LeftButton);

    // The answer sheet: 3 of 5 right, 1 + 2 + 1 = 4 points.
    auto* sheet = qobject_cast<Form4*>(hub->find(QStringLiteral("Form4")));
    QVERIFY(sheet && sheet->isVisible());
    QVERIFY(board && board->isHidden());
    // Label3 shows the right answers, 3. Label1[6] shows the points, 4.
    QCOMPARE(sheet->Label3->text(), QStringLiteral("3"));
    QCOMPARE(sheet->Label1[6]->text(), QStringLiteral("4"));
    VERIFY_NAMED_CONTROLS();
    QCOMPARE(data.bankValue(2, QStringLiteral("selnum")).toInt(), 2);
    QCOMPARE(data.bankValue(1, QStringLiteral("rightnum")).toInt(), 3);
    // The bank statistics are already written when the sheet opens.
    QCOMPARE(data.bankValue(5, QStringLiteral("selnum")).toInt(), 2); // left out: not counted

    // Question 2 corrected with the answer shown, handed in again.
    sheet->List1->doItemsLayout();
    QTest::mouseClick(sheet->List1->viewport(), Qt::LeftButton, {},
                      sheet->List1->visualItemRect(sheet->List1->item(1)).center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!hub->find(QStringLiteral("Form4")));
    QVERIFY(board && board->isVisible());
    QCOMPARE(board->Label2->text(), QStringLiteral("2、第2题题干"));
    // Check3 reveals the correct answer in Label4 before the corrected answer A is chosen.
    click(board->Check3);
    QCOMPARE(board->Label4->text().left(10), QStringLiteral("  【正确答案：A】"));
    click(board->Label3[0]);
    QTest::mouseClick(board->Command3, Qt::LeftButton);
    sheet = qobject_cast<Form4*>(hub->find(QStringLiteral("Form4")));
    QVERIFY(sheet && sheet->isVisible());
    // After the correction 4 answers are right, but the points stay 4; the corrected total goes to
    // 订正 in the row instead.
    QCOMPARE(sheet->Label3->text(), QStringLiteral("4"));
    QCOMPARE(sheet->Label1[6]->text(), QStringLiteral("4"));

    // "结束考试" while one is still wrong: asked, OK; one row, the main board again.
    desk.answers << MsgAnswer::Ok;
    QTest::mouseClick(sheet->Command2, Qt::LeftButton);
    // The question is asked because the question left out is still not corrected.
    QCOMPARE(desk.messageTexts(),
             QStringList{QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!board);
    QVERIFY(!hub->find(QStringLiteral("Form4")));
    QVERIFY(!ctx.session.SessionPaper);
    QVERIFY(!ctx.QuestionBankStore);
    auto* mainAgain = qobject_cast<Mainbd*>(hub->find(QStringLiteral("Mainbd")));
    QVERIFY(mainAgain && mainAgain->isVisible());

    Connection score;
    score.open(ctx.scoreFile(), ctx.keys.databaseKey);
    QCOMPARE(score.scalar(QStringLiteral("select count(*) from score")).toInt(), 1);
    Recordset row(score, QStringLiteral("select 练习方式,考试科目,章节号,成绩,订正,题量,已答,用时 from score"),
                  CursorKind::ForwardOnly);
    QCOMPARE(row.field(0).toString(), QStringLiteral("全真模式"));
    QCOMPARE(row.field(1).toString(), ctx.bank.BankName);
    QCOMPARE(row.field(2).toString(), ctx.bank.ChapterLabel);
    QCOMPARE(row.field(3).toDouble(), 4.0);
    QCOMPARE(row.field(4).toDouble(), 5.0); // 1 + 1 + 2 + 1 after the correction
    QCOMPARE(row.field(5).toInt(), 5);
    // Four answered, because question 5 was left out.
    QCOMPARE(row.field(6).toInt(), 4);
    QCOMPARE(row.field(7).toString(), QStringLiteral("0:05:01"));
    // The second paper was not touched.
    QCOMPARE(data.bankValue(11, QStringLiteral("selnum")).toInt(), 1);

    // The score history with the exam's row, and its progress window beside it.
    QTest::mouseClick(mainAgain->Command3, Qt::LeftButton); // "查看成绩"
    // The history window is not cast to its type, so its "成绩走势" button is found by object name.
    QWidget* history = hub->find(QStringLiteral("Form1"));
    QVERIFY(history && history->isVisible());
    auto* trend = history->findChild<QPushButton*>(QStringLiteral("Command3"));
    QVERIFY(trend);
    QTest::mouseClick(trend, Qt::LeftButton); // "成绩走势"
    QWidget* progress = hub->find(QStringLiteral("ProgressWindow"));
    QVERIFY2(progress && progress->isVisible(), qPrintable(desk.messageTexts().join(u'|')));
    VERIFY_NAMED_CONTROLS();

    // Same teardown as the practice path: the hub first, then its deferred deletions.
    hub.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QTEST_MAIN makes a QApplication and runs both paths in declaration order, each after init.
QTEST_MAIN(TestEndToEnd)
#include "test_e2e.moc"
