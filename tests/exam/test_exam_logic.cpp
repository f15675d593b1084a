// The mock exam's logic without windows: the countdown and its texts, the hand-in delay, the time
// used, scoring by sections, the answer sheet, the end-of-exam score, and the bank counters raised once
// per exam in one transaction, on real data files made by the bank builder.
#include "board/AppContext.h"
#include "board/ClockText.h"
#include "exam/ExamAssembly.h"
#include "exam/ExamBoardRules.h"
#include "exam/ExamClock.h"
#include "exam/ExamMarking.h"
#include "scores/ScoreHistory.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"
#include "support/TestData.h"

#include <QtTest>

namespace {

using Answers = QVector<QString>;

// Arrays indexed 1..n as the session holds them.
Answers indexed(const QStringList& values)
{
    // Slot 0 holds an empty placeholder so that the first value lands at index 1, e.g. {"1", "13"}
    // becomes ["", "1", "13"].
    Answers a{QString()};
    for (const QString& v : values)
        a << v;
    return a;
}

// The five arguments fill the five section sizes in the order the rows pass them; the sections are
// consecutive runs of paper positions, so composition(4, 2, 0, 0, 0) makes positions 1 to 4 the
// first section and 5 to 6 the second.
ExamComposition composition(int a, int b, int c, int d, int e)
{
    ExamComposition m;
    m.MNdaixt = a;
    m.MNduoxt = b;
    m.MNpaixt = c;
    m.MNbudxt = d;
    m.MNalixt = e;
    return m;
}

// Chapter 1 is the paper: three single choices, a multiple choice, a true/false and a comprehensive
// question, stored out of order; chapter 2 is another paper that must stay untouched.
QVector<SourceQuestion> paperQuestions()
{
    // The first four arguments of each question are its id, its type code, its chapter and its
    // key; sorted into paper order, the keys of chapter 1 read 1, 2, 4, 13, 2, 134, the keys the
    // mixed answers below are checked against.
    return {
        TestData::q(106, 6, 1, QStringLiteral("134"), 3, 2), TestData::q(102, 1, 1, QStringLiteral("2")),
        TestData::q(201, 1, 2, QStringLiteral("1"), 4, 4),   TestData::q(104, 2, 1, QStringLiteral("13"), 2, 1),
        TestData::q(101, 1, 1, QStringLiteral("1"), 5, 3),   TestData::q(105, 3, 1, QStringLiteral("2")),
        TestData::q(103, 1, 1, QStringLiteral("4")),
    };
}
// Paper order (tx, id): 101 102 103 | 104 | 105 | 106.
const QList<int> paperOrder{101, 102, 103, 104, 105, 106};

// Each test that needs the bank builds a fresh rig; its destructor releases the paper recordset
// before closing the bank store, the reverse of the order in which the constructor and assemble()
// open them.
struct ExamRig {
    TestData data;

    // oneTable: the bank as earlier builds kept it, every column in the one table.
    explicit ExamRig(bool oneTable = false)
    {
        // Two chapters are built so that marking chapter 1 can be shown to leave question 201 of
        // chapter 2 alone.
        data.build(TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙")}, paperQuestions()));
        if (oneTable) {
            // The connection lives only inside this block, so the rewritten layout is closed and
            // in the file before the store below opens it.
            Connection c;
            c.open(ctx().bankFile(), ctx().keys.databaseKey);
            fixture::makeOneTableLayout(c, QStringLiteral("cwkjzt13"));
        }
        AppContext& c = ctx();
        // Table, bank name and chapter label are set before the store is opened, so the store and
        // the later assembly see them.
        c.bank.BankTable = QStringLiteral("cwkjzt13");
        c.bank.BankName = QStringLiteral("财会真题");
        c.bank.ChapterLabel = QStringLiteral("模拟卷甲");
        OpenQuestionBankStore(c);
    }
    ~ExamRig()
    {
        ctx().session.SessionPaper.reset();
        CloseQuestionBankStore(ctx());
    }
    AppContext& ctx() { return data.ctx(); }

    void assemble()
    {
        // A failing QCOMPARE here returns only from this helper, not from the calling test, which
        // then goes on with no paper.
        QCOMPARE(AssembleExamPaper(ctx(), 1, QStringLiteral("财会真题模拟卷甲")), ExamPaperResult::Ready);
    }
    // Answers by paper position 1..6.
    void answer(const QStringList& given)
    {
        // Position i + 1 because the session arrays are 1-based; GivenAnswers must already be
        // sized by assembly, since operator[] does not grow the vector.
        for (int i = 0; i < given.size(); ++i)
            ctx().session.GivenAnswers[i + 1] = given[i];
    }

    // (selnum, rightnum) of every question of the bank, by id, read through a connection of its own.
    QMap<int, QPair<int, int>> counters()
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        // A forward-only cursor is enough for one pass over every row, including the other
        // chapter's question.
        Recordset rs(c, QStringLiteral("select id, selnum, rightnum from cwkjzt13"), CursorKind::ForwardOnly);
        QMap<int, QPair<int, int>> out;
        // Every id of the table is read, so a comparison of two maps also catches a counter raised
        // on a question outside the paper.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out.insert(rs.field(0).toInt(), {rs.field(1).toInt(), rs.field(2).toInt()});
        return out;
    }
    // The body table of the bank, empty in the one-table layout.
    QString bodyTable()
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        return bodyTableOf(c, QStringLiteral("cwkjzt13"));
    }
    void executeElsewhere(const QString& sql)
    {
        // Used to create and drop triggers on the file while the bank store stays open, so the
        // store meets the change as it runs.
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        c.executeRaw(sql);
    }
};

// Keys by position: 1, 2, 4 | 13 | 2 | 134. These answers get positions 1, 3, 4 and 6 right, 2 and 5
// wrong: 1 + 1 + 2 + 2 = 6 points.
const QStringList mixedAnswers{QStringLiteral("1"),  QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("13"), QStringLiteral("1"), QStringLiteral("134")};

} // namespace

class TestExamLogic : public QObject {
    Q_OBJECT
  private slots:
    // Countdown
    void clockTexts_data();
    void clockTexts();
    void handInDelay_data();
    void handInDelay();
    void minutesLeftWhenClosedEarly_data();
    void minutesLeftWhenClosedEarly();
    void timeUpRecordsOneSecondLess();

    void boardRules_data();
    void boardRules();

    // Marking
    void formatElapsed_data();
    void formatElapsed();
    void pointsBySections_data();
    void pointsBySections();
    void answerSheetItems_data();
    void answerSheetItems();
    void correctedScoreAtTheEnd_data();
    void correctedScoreAtTheEnd();
    void plainDecimals_data();
    void plainDecimals();

    // Against the bank
    void firstHandInMarksOnceAndRaisesCountersOnce_data();
    void firstHandInMarksOnceAndRaisesCountersOnce();
    void unansweredPaperChangesNoCounter();
    void failedWriteLeavesNoCounterRaised_data();
    void failedWriteLeavesNoCounterRaised();
    void finishStoresOneRowAndClosesTheExam();
    void finishTriesPendingCountersOnceMore();
    void scoreHistoryNewestFirstInPlainText();
    void scoreHistoryOfAnEmptyTableHasHeadersOnly();
    void scoreHistoryThatCannotBeReadSaysWhy();
};

// --- Countdown -------------------------------------------------------------------------------

void TestExamLogic::clockTexts_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("timeUp");
    // 150 minutes is 9000 seconds; one tick leaves 8999, shown as 2:29:59.
    QTest::newRow("150 minutes, first tick") << 150 << 1 << QStringLiteral("剩余时间 2:29:59") << false;
    QTest::newRow("150 minutes, one hour in") << 150 << 3600 << QStringLiteral("剩余时间 1:30:00") << false;
    QTest::newRow("150 minutes, last second shown") << 150 << 8999 << QStringLiteral("剩余时间 0:00:01") << false;
    // Time up is reported on tick 9000 exactly, and every tick after it repeats the same text.
    QTest::newRow("150 minutes, time up") << 150 << 9000 << QStringLiteral("时间到！") << true;
    QTest::newRow("150 minutes, ticks after time up") << 150 << 9005 << QStringLiteral("时间到！") << true;
    QTest::newRow("one minute") << 1 << 1 << QStringLiteral("剩余时间 0:00:59") << false;
    QTest::newRow("one minute, time up") << 1 << 60 << QStringLiteral("时间到！") << true;
    // Hours are not wrapped at 24 or padded: 600 minutes less one second reads 9:59:59.
    QTest::newRow("ten hours, past 546 minutes") << 600 << 1 << QStringLiteral("剩余时间 9:59:59") << false;
    // 32767 minutes is 1966020 seconds; one tick leaves 1966019, which is 546 hours, 6 minutes and
    // 59 seconds.
    QTest::newRow("the largest limit") << 32767 << 1 << QStringLiteral("剩余时间 546:06:59") << false;
    // A limit of zero or below ends the paper on its first tick.
    QTest::newRow("no time at all") << 0 << 1 << QStringLiteral("时间到！") << true;
    QTest::newRow("a negative limit") << -5 << 1 << QStringLiteral("时间到！") << true;
}

void TestExamLogic::clockTexts()
{
    QFETCH(int, minutes);
    QFETCH(int, ticks);
    QFETCH(QString, text);
    QFETCH(bool, timeUp);
    ExamClock clock(minutes, 0);
    // totalSeconds is the limit times 60 even for a negative limit, e.g. -300 for -5.
    QCOMPARE(clock.totalSeconds(), minutes * 60);
    ExamClock::Tick t;
    int firstTimeUp = 0;
    // The last tick's result is kept for the checks, and the first tick that reported time up is
    // remembered.
    for (int i = 1; i <= ticks; ++i) {
        t = clock.tick();
        if (t.timeUp && !firstTimeUp)
            firstTimeUp = i;
    }
    QCOMPARE(t.text, text);
    QCOMPARE(t.timeUp, timeUp);
    // The count stops at one second rather than zero for a positive limit; qMin loosens the bound
    // for limits of zero or below, where no second is left to keep.
    QVERIFY(clock.remainingSeconds() >= qMin(1, minutes * 60));
    // A paper of T seconds hands in on tick T, never earlier.
    if (timeUp && minutes > 0)
        QCOMPARE(firstTimeUp, minutes * 60);
}

void TestExamLogic::handInDelay_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("delay");
    // Ticks count from 1, so a delay of d minutes first allows hand-in on tick d * 60 + 1.
    QTest::addColumn<int>("enabledAt"); // tick, or 0 for never
    QTest::newRow("no delay") << 150 << 0 << 1;
    QTest::newRow("five minutes") << 150 << 5 << 301;
    // When the delay reaches the paper's length, hand-in is never allowed, even in the two ticks
    // run past time up.
    QTest::newRow("delay as long as the paper") << 5 << 5 << 0;
    QTest::newRow("delay longer than the paper") << 5 << 30 << 0;
    // A negative delay acts as no delay, though submitDelaySeconds still reports -60.
    QTest::newRow("negative delay") << 10 << -1 << 1;
}

void TestExamLogic::handInDelay()
{
    QFETCH(int, minutes);
    QFETCH(int, delay);
    QFETCH(int, enabledAt);
    ExamClock clock(minutes, delay);
    QCOMPARE(clock.submitDelaySeconds(), delay * 60);
    // Before the first tick hand-in is refused even with no delay.
    QVERIFY(!clock.handInAllowed());
    int first = 0;
    // Two extra ticks past the limit show that time up does not switch hand-in on or off.
    for (int i = 1; i <= minutes * 60 + 2; ++i) {
        const ExamClock::Tick t = clock.tick();
        // The flag in each tick result must match the clock's own query at that moment.
        QCOMPARE(t.handInAllowed, clock.handInAllowed());
        if (t.handInAllowed && !first)
            first = i;
        if (first)
            QVERIFY(t.handInAllowed); // never taken back
    }
    QCOMPARE(first, enabledAt);
}

void TestExamLogic::minutesLeftWhenClosedEarly_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("left");
    // Halves round to the even whole minute: 3 minutes less 90 ticks leaves 90 seconds, 1.5,
    // giving 2, while 3 minutes less 30 ticks leaves 150 seconds, 2.5, also giving 2.
    QTest::newRow("nothing used") << 150 << 0 << 150;
    QTest::newRow("1.5 minutes rounds to 2") << 3 << 90 << 2;
    QTest::newRow("2.5 minutes rounds to 2") << 3 << 30 << 2;
    QTest::newRow("3.5 minutes rounds to 4") << 4 << 30 << 4;
    // 29 ticks of 3 minutes leave 151 seconds, just over 2.5 minutes, which rounds up to 3.
    QTest::newRow("just above a half") << 3 << 29 << 3;
    QTest::newRow("just below a half") << 3 << 31 << 2;
    // One second left is 1/60 of a minute and rounds down to 0.
    QTest::newRow("one second left") << 1 << 59 << 0;
}

void TestExamLogic::minutesLeftWhenClosedEarly()
{
    QFETCH(int, minutes);
    QFETCH(int, ticks);
    QFETCH(int, left);
    ExamClock clock(minutes, 0);
    for (int i = 0; i < ticks; ++i)
        clock.tick();
    QCOMPARE(clock.remainingWholeMinutes(), left);
}

void TestExamLogic::timeUpRecordsOneSecondLess()
{
    // The delay has no part in the time up; the loop stops on the first tick that reports it.
    ExamClock clock(150, 5);
    while (!clock.tick().timeUp) {
    }
    // Time up leaves one second, so the time used is 8999 seconds, not the full 9000.
    QCOMPARE(clock.remainingSeconds(), 1);
    QCOMPARE(hoursMinutesSeconds(clock.elapsedSeconds()), QStringLiteral("2:29:59"));
}

void TestExamLogic::boardRules_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("advance");
    // Single choice and true/false advance after 500 ms, the other types after 2000 ms; code 4 has
    // no name and falls back to the 2000 ms wait.
    QTest::newRow("single choice") << 1 << QStringLiteral("单项选择") << 500;
    QTest::newRow("multiple choice") << 2 << QStringLiteral("多项选择") << 2000;
    QTest::newRow("true/false") << 3 << QStringLiteral("判断题") << 500;
    QTest::newRow("calculation") << 5 << QStringLiteral("计算题") << 2000;
    QTest::newRow("comprehensive") << 6 << QStringLiteral("综合题") << 2000;
    QTest::newRow("unknown code") << 4 << QString() << 2000;
}

void TestExamLogic::boardRules()
{
    QFETCH(int, tx);
    QFETCH(QString, name);
    QFETCH(int, advance);
    QCOMPARE(ExamTypeName(tx), name);
    QCOMPARE(AutoAdvanceMilliseconds(tx), advance);
}

// --- Marking ---------------------------------------------------------------------------------

void TestExamLogic::formatElapsed_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << QStringLiteral("0:00:00");
    QTest::newRow("under a minute") << 59 << QStringLiteral("0:00:59");
    // 3909 seconds is 1 hour, 5 minutes and 9 seconds; minutes and seconds are padded to two
    // digits, hours are not.
    QTest::newRow("hours unpadded") << 3909 << QStringLiteral("1:05:09");
    QTest::newRow("time up at 150 minutes") << 8999 << QStringLiteral("2:29:59");
    QTest::newRow("ten hours") << 36000 << QStringLiteral("10:00:00");
}

void TestExamLogic::formatElapsed()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(hoursMinutesSeconds(seconds), text);
}

void TestExamLogic::pointsBySections_data()
{
    QTest::addColumn<ExamComposition>("m");
    QTest::addColumn<QList<float>>("points");
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<float>("score");
    // The points per question of each section, in the same order as the composition: 1, 2, 1, 2,
    // 2.
    const QList<float> exam{1, 2, 1, 2, 2};
    // Positions 1 to 4 are worth 1 point and 5 to 6 worth 2: positions 1 to 3 right give 3,
    // position 4 is wrong, position 5 right gives 2 and position 6 is blank, so 5.
    QTest::newRow("3 single and 1 multiple right")
        << composition(4, 2, 0, 0, 0) << exam << QStringList{"1", "2", "3", "4", "13", "24"}
        << QStringList{"1", "2", "3", "1", "13", ""} << 5.0f;
    // One question per section, all right: 1 + 2 + 1 + 2 + 2 = 8.
    QTest::newRow("every type right") << composition(1, 1, 1, 1, 1) << exam << QStringList{"1", "12", "2", "345", "134"}
                                      << QStringList{"1", "12", "2", "345", "134"} << 8.0f;
    QTest::newRow("nothing answered") << composition(2, 1, 0, 0, 0) << exam << QStringList{"1", "2", "13"}
                                      << QStringList{"", "", ""} << 0.0f;
    // A given answer must equal the key exactly: an extra option, a missing one, or the same
    // options in another order ("31" for "13") each score nothing.
    QTest::newRow("one option too many or too few is wrong")
        << composition(0, 3, 0, 0, 0) << exam << QStringList{"13", "13", "13"} << QStringList{"134", "1", "31"} << 0.0f;
    // Position 2 falls in the second section and earns its 2 points, although its key looks like a
    // single choice.
    QTest::newRow("a position scores by its section, not its type")
        << composition(1, 1, 0, 0, 0) << exam << QStringList{"1", "2"} << QStringList{"", "2"} << 2.0f;
    // Only the first two positions lie inside a section, so the right third answer adds nothing.
    QTest::newRow("positions beyond the sections score nothing")
        << composition(2, 0, 0, 0, 0) << exam << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"} << 2.0f;
    // The sections claim ten positions but the paper has two, so scoring stops after position 2 at
    // 1 + 1.
    QTest::newRow("sections longer than the paper stop at its end")
        << composition(5, 5, 0, 0, 0) << exam << QStringList{"1", "2"} << QStringList{"1", "2"} << 2.0f;
    // Three right answers at 1.5 points each give 4.5, so points are not rounded to whole numbers.
    QTest::newRow("fractional points") << composition(3, 0, 0, 0, 0) << QList<float>{1.5f, 2, 1, 2, 2}
                                       << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"} << 4.5f;
}

void TestExamLogic::pointsBySections()
{
    QFETCH(ExamComposition, m);
    QFETCH(QList<float>, points);
    QFETCH(QStringList, key);
    QFETCH(QStringList, given);
    QFETCH(float, score);
    ExamPoints p;
    p.DFdaixt = points[0];
    p.DFduoxt = points[1];
    p.DFpaixt = points[2];
    p.DFbudxt = points[3];
    p.DFalixt = points[4];
    // Key and answers go in 1-based, as the session holds them.
    QCOMPARE(PointsScore(m, p, indexed(key), indexed(given)), score);
}

void TestExamLogic::answerSheetItems_data()
{
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("right");
    // Each item is the position followed by √ or ×; a blank answer counts as ×, and "1" against
    // "13" is wrong.
    QTest::newRow("right, wrong, unanswered")
        << QStringList{"1", "13", "2"} << QStringList{"1", "1", ""} << QStringList{"1√", "2×", "3×"} << 1;
    QTest::newRow("all right") << QStringList{"4", "2"} << QStringList{"4", "2"} << QStringList{"1√", "2√"} << 2;
    // An empty key never matches, not even an empty answer.
    QTest::newRow("an empty key is never answered right")
        << QStringList{""} << QStringList{""} << QStringList{"1×"} << 0;
}

void TestExamLogic::answerSheetItems()
{
    QFETCH(QStringList, key);
    QFETCH(QStringList, given);
    QFETCH(QStringList, items);
    QFETCH(int, right);
    // The count bounds the sheet, so it gets one item per key.
    const AnswerSheet sheet = BuildAnswerSheet(indexed(key), indexed(given), int(key.size()));
    QCOMPARE(sheet.items, items);
    QCOMPARE(sheet.right, right);
}

void TestExamLogic::correctedScoreAtTheEnd_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<float>("score");
    // Keys 1 | 12 | 2 | 345 | 134 under the "全真模式" points: all right is 8 points but 100 is stored.
    QTest::newRow("all right") << QStringList{"1", "12", "2", "345", "134"} << 100.0f;
    QTest::newRow("one wrong") << QStringList{"1", "12", "1", "345", "134"} << 7.0f;
    QTest::newRow("none answered") << QStringList{"", "", "", "", ""} << 0.0f;
}

void TestExamLogic::correctedScoreAtTheEnd()
{
    QFETCH(QStringList, given);
    QFETCH(float, score);
    AppContext ctx;
    // Each type gets one question, scored with examModePoints in the composition order.
    ctx.settings.composition = composition(1, 1, 1, 1, 1);
    ctx.settings.points = examModePoints();
    ctx.session.QuestionCount = 5;
    ctx.session.AnswerKey = indexed({"1", "12", "2", "345", "134"});
    ctx.session.GivenAnswers = indexed(given);
    const AnswerSheet sheet = BuildAnswerSheet(ctx);
    // Only the count of right answers goes in; with every answer right the stored score is 100,
    // otherwise the raw points, e.g. 7 when the 1-point true/false question is wrong.
    QCOMPARE(CorrectedScoreAtEnd(ctx, sheet.right), score);
}

void TestExamLogic::plainDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole values carry no decimal point and halves keep one digit.
    QTest::newRow("whole") << 85.0 << QStringLiteral("85");
    QTest::newRow("half") << 85.5 << QStringLiteral("85.5");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("hundred") << 100.0 << QStringLiteral("100");
    // A float widened to double still reads 0.1, with no trailing digits of single precision.
    QTest::newRow("a single-precision tenth") << double(0.1f) << QStringLiteral("0.1");
    // Large whole values stay in plain digits, without an exponent.
    QTest::newRow("large") << 123456789.0 << QStringLiteral("123456789");
}

void TestExamLogic::plainDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plainDecimal(value), text);
}

// --- Against the bank ------------------------------------------------------------------------

void TestExamLogic::firstHandInMarksOnceAndRaisesCountersOnce_data()
{
    QTest::addColumn<bool>("oneTable");
    QTest::newRow("bank and body table") << false;
    QTest::newRow("one-table bank of an earlier build") << true;
}

void TestExamLogic::firstHandInMarksOnceAndRaisesCountersOnce()
{
    QFETCH(bool, oneTable);
    ExamRig rig(oneTable);
    rig.assemble();
    // The paper shows the texts wherever the file keeps them.
    QCOMPARE(DecipherText(rig.ctx().session.SessionPaper->field(QStringLiteral("tm")).toString(),
                          rig.ctx().BankCipherAlphabet),
             QStringLiteral("第101题题干"));
    AppContext& ctx = rig.ctx();
    const auto before = rig.counters();
    rig.answer(mixedAnswers);
    // With position 2 blank, five answers are given and positions 1, 3, 4 and 6 are right, still 6
    // points.
    rig.ctx().session.GivenAnswers[2] = QString(); // position 2 left unanswered

    // The first hand-in fixes the time used: 3909 seconds is 1:05:09.
    const HandInResult first = MarkAtHandIn(ctx, 3909);
    QVERIFY(first.markedNow);
    QVERIFY2(first.statisticsSaved, qPrintable(first.error));
    QVERIFY(ctx.session.ExamMarked);
    // Nothing is left pending once the counters are in the bank: no later hand-in or end of the exam
    // writes them again.
    QVERIFY(!ctx.session.StatisticsPending);
    // The answers kept for writing are dropped once the counters are stored.
    QVERIFY(ctx.session.MarkedAnswers.isEmpty());
    QCOMPARE(ctx.score.ElapsedText, QStringLiteral("1:05:09"));
    QCOMPARE(ctx.score.FirstScore, 6.0f);
    QCOMPARE(ctx.score.AnsweredCount, 5);
    // Marking leaves the paper cursor on its first row.
    QCOMPARE(ctx.session.SessionPaper->absolutePosition(), 1);

    // Answered: +1 done; right: +1 right. 102 (unanswered) and the other paper are untouched.
    auto expected = before;
    // Questions 101, 103, 104 and 106 were answered right, 105 was answered wrong, and 102 and 201
    // keep their counters.
    for (int id : {101, 103, 104, 106})
        expected[id] = {before[id].first + 1, before[id].second + 1};
    expected[105] = {before[105].first + 1, before[105].second};
    QCOMPARE(rig.counters(), expected);
    // The paper shows the new counters.
    ctx.session.SessionPaper->setAbsolutePosition(1);
    QCOMPARE(ctx.session.SessionPaper->field(QStringLiteral("selnum")).toInt(), expected[101].first);

    // Corrections and further hand-ins change nothing that marking fixed.
    rig.answer({"1", "2", "4", "13", "2", "134"});
    // Later hand-ins mark nothing new and report the statistics as saved, since nothing is
    // pending.
    for (int elapsed : {4000, 5000}) {
        const HandInResult again = MarkAtHandIn(ctx, elapsed);
        QVERIFY(!again.markedNow);
        QVERIFY(again.statisticsSaved);
    }
    QCOMPARE(ctx.score.ElapsedText, QStringLiteral("1:05:09"));
    QCOMPARE(ctx.score.FirstScore, 6.0f);
    QCOMPARE(ctx.score.AnsweredCount, 5);
    QCOMPARE(rig.counters(), expected);
    // The answer sheet follows the corrected answers: all six are right, while the first score
    // stays at 6.
    QCOMPARE(BuildAnswerSheet(ctx).right, 6);
    // A file of the earlier layout is written as it is.
    QCOMPARE(rig.bodyTable().isEmpty(), oneTable);
}

void TestExamLogic::unansweredPaperChangesNoCounter()
{
    ExamRig rig;
    rig.assemble();
    const auto before = rig.counters();
    // Nothing was answered, so no counter is written and the score is 0.
    const HandInResult r = MarkAtHandIn(rig.ctx(), 10);
    QVERIFY(r.statisticsSaved);
    QCOMPARE(rig.ctx().score.FirstScore, 0.0f);
    QCOMPARE(rig.ctx().score.AnsweredCount, 0);
    QCOMPARE(rig.counters(), before);
    // Every unanswered position shows ×.
    QCOMPARE(BuildAnswerSheet(rig.ctx()).items, QStringList({"1×", "2×", "3×", "4×", "5×", "6×"}));
}

void TestExamLogic::failedWriteLeavesNoCounterRaised_data()
{
    QTest::addColumn<int>("failingId");
    // The failing question is the first, a middle and the last one of the paper order.
    QTest::newRow("the first write fails") << 101;
    QTest::newRow("a write half-way fails") << 104;
    QTest::newRow("the last write fails") << 106;
}

// A real failing write on the real file: a trigger refuses the update of one question. Nothing of
// the paper may be raised then; the next hand-in stores the answers of the first one, once.
void TestExamLogic::failedWriteLeavesNoCounterRaised()
{
    QFETCH(int, failingId);
    ExamRig rig;
    rig.assemble();
    AppContext& ctx = rig.ctx();
    const auto before = rig.counters();
    // The trigger aborts any update of selnum on the one chosen question, making a single write of
    // the hand-in fail on the real file.
    rig.executeElsewhere(QStringLiteral("create trigger refuse_marking before update of selnum on cwkjzt13 "
                                        "when old.id = %1 begin select raise(abort, 'disk refused'); end")
                             .arg(failingId));
    rig.answer(mixedAnswers);

    const HandInResult first = MarkAtHandIn(ctx, 600);
    QVERIFY(first.markedNow);
    QVERIFY(!first.statisticsSaved);
    QVERIFY(!first.error.isEmpty());
    // Counters of questions written before the failing one are also back at their old values, so
    // the writes of one hand-in commit or roll back together.
    QCOMPARE(rig.counters(), before);
    // The failed write stays pending for a later hand-in.
    QVERIFY(ctx.session.StatisticsPending);
    // Marking itself stands: the score and the time of the first hand-in.
    QVERIFY(ctx.session.ExamMarked);
    QCOMPARE(ctx.score.FirstScore, 6.0f);
    // 600 seconds used reads 0:10:00.
    QCOMPARE(ctx.score.ElapsedText, QStringLiteral("0:10:00"));
    // The paper shows what the bank holds, not the counters that were rolled back.
    Recordset& paper = *ctx.session.SessionPaper;
    // paperOrder maps each position, counted from 1, to its question id.
    for (int pos = 1; pos <= paper.recordCount(); ++pos) {
        paper.setAbsolutePosition(pos);
        QCOMPARE(paper.field(QStringLiteral("selnum")).toInt(), before[paperOrder[pos - 1]].first);
    }

    // The learner corrects everything; the bank lets go; the next hand-in stores the first answers.
    rig.answer({"1", "2", "4", "13", "2", "134"});
    rig.executeElsewhere(QStringLiteral("drop trigger refuse_marking"));
    // With the trigger gone, the hand-in at 700 seconds stores the first hand-in's answers, not
    // the corrected ones.
    QVERIFY(MarkAtHandIn(ctx, 700).statisticsSaved);
    QVERIFY(!ctx.session.StatisticsPending);
    auto expected = before;
    for (int id : {101, 103, 104, 106})
        expected[id] = {before[id].first + 1, before[id].second + 1};
    // Under the first answers, 102 (answered "3" against key "2") and 105 were wrong, so only
    // their done counts rise, though the corrected answers would be right.
    for (int id : {102, 105})
        expected[id] = {before[id].first + 1, before[id].second};
    QCOMPARE(rig.counters(), expected);
    // A further hand-in finds nothing pending and writes no counter twice.
    QVERIFY(MarkAtHandIn(ctx, 800).statisticsSaved);
    QCOMPARE(rig.counters(), expected);
    QCOMPARE(ctx.score.FirstScore, 6.0f);
}

void TestExamLogic::finishStoresOneRowAndClosesTheExam()
{
    ExamRig rig;
    rig.assemble();
    AppContext& ctx = rig.ctx();
    rig.answer(mixedAnswers);
    // The first hand-in fixes 6 points and 1:05:09, whatever the corrections below change.
    MarkAtHandIn(ctx, 3909);
    rig.answer({"1", "2", "4", "13", "2", "134"}); // corrected
    const AnswerSheet sheet = BuildAnswerSheet(ctx);
    // The corrected sheet is all right, so the corrected score is 100.
    ctx.score.CorrectedScore = CorrectedScoreAtEnd(ctx, sheet.right);

    const FinishResult done = FinishExam(ctx);
    QVERIFY2(done.rowStored, qPrintable(done.rowError));
    QVERIFY(done.statisticsSaved);
    // Finishing closes the paper and the bank store and clears the marking state and score.
    QVERIFY(!ctx.session.SessionPaper);
    QVERIFY(!ctx.QuestionBankStore);
    QVERIFY(!ctx.session.ExamMarked);
    QCOMPARE(ctx.score.FirstScore, 0.0f);
    QCOMPARE(ctx.score.AnsweredCount, 0);

    const ScoreHistory h = ReadScoreHistory(ctx);
    QCOMPARE(h.rows.size(), 1);
    const QStringList row = h.rows[0];
    QCOMPARE(row[0], QStringLiteral("全真模式"));
    QCOMPARE(row[2], QStringLiteral("财会真题"));
    QCOMPARE(row[3], QStringLiteral("模拟卷甲"));
    // After the date, subject and chapter come first score, corrected score, question total,
    // answered count and time used; the time of the hand-in at index 1 depends on the clock and is
    // not compared.
    QCOMPARE(row.mid(4), QStringList({"6", "100", "6", "6", "1:05:09"}));
}

void TestExamLogic::finishTriesPendingCountersOnceMore()
{
    ExamRig rig;
    rig.assemble();
    AppContext& ctx = rig.ctx();
    const auto before = rig.counters();
    // This trigger refuses every update of the table, so the retry at the end fails too.
    rig.executeElsewhere(QStringLiteral("create trigger refuse_marking before update on cwkjzt13 "
                                        "begin select raise(abort, 'disk refused'); end"));
    rig.answer(mixedAnswers);
    QVERIFY(!MarkAtHandIn(ctx, 60).statisticsSaved);
    ctx.score.CorrectedScore = CorrectedScoreAtEnd(ctx, BuildAnswerSheet(ctx).right);

    // Still refused at the end: the learner is told, and the row is stored all the same.
    const FinishResult done = FinishExam(ctx);
    QVERIFY(!done.statisticsSaved);
    QVERIFY(!done.statisticsError.isEmpty());
    QVERIFY(done.rowStored);
    QCOMPARE(rig.counters(), before);
    QVERIFY(!ctx.session.ExamMarked);
    QVERIFY(!ctx.session.StatisticsPending);
    QCOMPARE(ReadScoreHistory(ctx).rows.size(), 1);
}

void TestExamLogic::scoreHistoryNewestFirstInPlainText()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("模拟卷甲")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    AppContext& ctx = data.ctx();
    ctx.bank.BankName = QStringLiteral("财会真题");
    // The three rows are stored at 23:59:58, then three seconds after it at 00:00:01 on the next
    // day, then at 23:59:59.
    const QDateTime start(QDate(2024, 12, 31), QTime(23, 59, 58));
    const struct {
        const char16_t* mode;
        float first, corrected;
        int total, answered;
        const char16_t* elapsed;
        int secondsLater;
    } rows[] = {{u"练习模式", 57, 0, 20, 18, u"0:12:03", 0},
                {u"全真模式", 85.5f, 100, 100, 97, u"2:29:59", 3},
                {u"全真模式", 0.1f, 0.1f, 1, 1, u"0:00:05", 1}};
    for (const auto& r : rows) {
        ctx.session.SessionMode = QString::fromUtf16(r.mode);
        ctx.bank.ChapterLabel = QStringLiteral("全部试题");
        ctx.score.FirstScore = r.first;
        ctx.score.CorrectedScore = r.corrected;
        ctx.score.SessionQuestionTotal = r.total;
        ctx.score.AnsweredCount = r.answered;
        ctx.score.ElapsedText = QString::fromUtf16(r.elapsed);
        // Each row gets an explicit time instead of the clock, so the order across the year is
        // fixed.
        QVERIFY(AppendScoreRow(ctx, ctx.session.SessionMode, nullptr, start.addSecs(r.secondsLater)));
    }
    const ScoreHistory h = ReadScoreHistory(ctx);
    QCOMPARE(h.headers,
             QStringList({"练习方式", "交卷时间", "考试科目", "章节号", "成绩", "订正", "题量", "已答", "用时"}));
    QCOMPARE(h.rows.size(), 3);
    // Across the turn of the year, the newest first.
    // The time as read at a glance, to the minute; the order is the stored time's, to the second.
    QCOMPARE(h.rows[0], QStringList({"全真模式", "2025-01-01 00:00", "财会真题", "全部试题", "85.5", "100", "100", "97",
                                     "2:29:59"}));
    QCOMPARE(h.rows[1].mid(0, 2), QStringList({"全真模式", "2024-12-31 23:59"}));
    // 0.1 stored as a float reads back as 0.1 for both scores.
    QCOMPARE(h.rows[1].mid(4, 2), QStringList({"0.1", "0.1"}));
    QCOMPARE(h.rows[2],
             QStringList({"练习模式", "2024-12-31 23:59", "财会真题", "全部试题", "57", "0", "20", "18", "0:12:03"}));
    // A time stored in another form is shown as it is.
    QCOMPARE(scoreTimeShown(QStringLiteral("2026-12-13 12:05:41")), QStringLiteral("2026-12-13 12:05"));
    QCOMPARE(scoreTimeShown(QStringLiteral("2026/12/13 12:05")), QStringLiteral("2026/12/13 12:05"));
    // Reading opens the score store and closes it again.
    QVERIFY(!ctx.ScoreStore); // opened for the read only
}

void TestExamLogic::scoreHistoryOfAnEmptyTableHasHeadersOnly()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("模拟卷甲")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    const ScoreHistory h = ReadScoreHistory(data.ctx());
    // The nine column headers come back even when no row exists.
    QCOMPARE(h.headers.size(), 9);
    QVERIFY(h.rows.isEmpty());
}

void TestExamLogic::scoreHistoryThatCannotBeReadSaysWhy()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("模拟卷甲")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    // With the score file removed, reading must fail instead of yielding an empty history.
    QVERIFY(QFile::remove(data.ctx().scoreFile()));
    try {
        ReadScoreHistory(data.ctx());
        QFAIL("a missing score file was read");
    } catch (const StoreError& e) {
        // The error names the score file.
        QVERIFY(e.message().contains(QStringLiteral("score.dat")));
    }
    // The score store is left closed after the failed read.
    QVERIFY(!data.ctx().ScoreStore);
}

// Runs the tests with a core application only, as no window is needed.
QTEST_GUILESS_MAIN(TestExamLogic)
#include "test_exam_logic.moc"
