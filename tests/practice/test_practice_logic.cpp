// The practice boards' judging, counting, timing and texts, without a window.
#include "board/ClockText.h"
#include "practice/PracticeLogic.h"

#include <QtTest>

// Each data-driven test pairs a `_data` slot that adds rows with a slot of the same name that
// fetches them, and QtTest runs that slot once per row under the row's name.
class TestPracticeLogic : public QObject {
    Q_OBJECT
  private slots:
    void firstRightRate_data();
    void firstRightRate();
    void clockTexts_data();
    void clockTexts();
    void correctAnswerLine_data();
    void correctAnswerLine();
    void delayBoxes_data();
    void delayBoxes();
    void analysisText();
    void kindWords_data();
    void kindWords();
    void multiAnswers_data();
    void multiAnswers();
    void endMessages_data();
    void endMessages();
};

void TestPracticeLogic::firstRightRate_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("rate");
    QTest::newRow("29 of 50 falls below 58") << 29 << 50 << 57;
    QTest::newRow("57 of 100 falls below 57") << 57 << 100 << 56;
    // 2 of 3 is 66.67 percent and the rate is 66, so the fraction is dropped, not rounded.
    QTest::newRow("2 of 3 truncated") << 2 << 3 << 66;
    QTest::newRow("5 of 6") << 5 << 6 << 83;
    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("all") << 4 << 4 << 100;
    QTest::newRow("none right") << 0 << 3 << 0;
    // No attempts gives a rate of 0 rather than a division by zero.
    QTest::newRow("no attempts") << 0 << 0 << 0;
}

void TestPracticeLogic::firstRightRate()
{
    QFETCH(int, right);
    QFETCH(int, attempts);
    QFETCH(int, rate);
    QCOMPARE(FirstRightRate(right, attempts), rate);
}

void TestPracticeLogic::clockTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("elapsed");
    // Minutes and seconds are always two digits, and hours are not padded.
    QTest::newRow("start") << 0 << QStringLiteral("0:00:00");
    QTest::newRow("seconds only") << 9 << QStringLiteral("0:00:09");
    QTest::newRow("a minute") << 60 << QStringLiteral("0:01:00");
    QTest::newRow("5:09") << 309 << QStringLiteral("0:05:09");
    QTest::newRow("last before an hour") << 3599 << QStringLiteral("0:59:59");
    QTest::newRow("1:02:05") << 3725 << QStringLiteral("1:02:05");
    // Hours have no cap: 40000 s is 11 h (39600 s), then 6 min (360 s), then 40 s.
    QTest::newRow("beyond nine hours") << 40000 << QStringLiteral("11:06:40");
}

void TestPracticeLogic::clockTexts()
{
    QFETCH(int, seconds);
    QFETCH(QString, elapsed);
    QCOMPARE(hoursMinutesSeconds(seconds), elapsed);
    // ClockText is the same elapsed text with a fixed prefix, so one row checks both functions.
    QCOMPARE(ClockText(seconds), QStringLiteral("已用时间 ") + elapsed);
}

void TestPracticeLogic::correctAnswerLine_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("letters");
    // Key digits 1 to 5 become the letters A to E, in the order they appear in the key.
    QTest::newRow("single") << QStringLiteral("2") << QStringLiteral("B");
    QTest::newRow("several") << QStringLiteral("134") << QStringLiteral("ACD");
    QTest::newRow("with E") << QStringLiteral("15") << QStringLiteral("AE");
    // A 1 drops the letters collected before it, so "31" yields only A.
    QTest::newRow("1 starts afresh") << QStringLiteral("31") << QStringLiteral("A");
    QTest::newRow("other characters add nothing") << QStringLiteral("2x9") << QStringLiteral("B");
    // A key with no digit from 1 to 5 gives a message that quotes the key, and an empty key gives
    // a message of its own.
    QTest::newRow("nothing of 1 to 5") << QStringLiteral("7") << QStringLiteral("题库中的答案“7”无法识别");
    QTest::newRow("empty") << QString() << QStringLiteral("题库中没有答案");
}

void TestPracticeLogic::correctAnswerLine()
{
    QFETCH(QString, key);
    QFETCH(QString, letters);
    // Every result, letters or message, is wrapped in the same frame: two blanks and a bracket
    // before it, a bracket and one blank after.
    QCOMPARE(CorrectAnswerLine(key), QStringLiteral("  【正确答案：") + letters + QStringLiteral("】 "));
}

void TestPracticeLogic::delayBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("milliseconds"); // -1: no timer may be armed
    // The text is in seconds. Blanks around it are trimmed, and fractions are allowed: 1.5 s gives
    // 1500 ms.
    QTest::newRow("list entry") << QStringLiteral("2") << 2000;
    QTest::newRow("blanks around") << QStringLiteral(" 3 ") << 3000;
    QTest::newRow("fraction") << QStringLiteral("1.5") << 1500;
    // 65 s is the largest value accepted, and 66 is refused.
    QTest::newRow("largest") << QStringLiteral("65") << 65000;
    QTest::newRow("too large for the timers") << QStringLiteral("66") << -1;
    QTest::newRow("zero") << QStringLiteral("0") << -1;
    QTest::newRow("negative") << QStringLiteral("-2") << -1;
    QTest::newRow("not a number") << QStringLiteral("abc") << -1;
    // A number followed by other text is refused, not read up to the text.
    QTest::newRow("number then text") << QStringLiteral("2秒") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestPracticeLogic::delayBoxes()
{
    QFETCH(QString, text);
    QFETCH(int, milliseconds);
    // delayMilliseconds returns an optional, and value_or(-1) turns "no delay" into the -1 of the
    // table.
    QCOMPARE(delayMilliseconds(text).value_or(-1), milliseconds);
}

void TestPracticeLogic::analysisText()
{
    const QString line = CorrectAnswerLine(QStringLiteral("2"));
    // With the second and third arguments empty, only the answer line comes back; the knowledge
    // point is dropped too.
    QCOMPARE(AnalysisText(QStringLiteral("2"), QString(), QString(), QStringLiteral("知识点")), line);
    // When the analysis is present, the analysis and then the knowledge point follow the answer
    // line with no separator.
    QCOMPARE(AnalysisText(QStringLiteral("2"), QStringLiteral("xx"), QStringLiteral("解析"), QStringLiteral("知识点")),
             line + QStringLiteral("解析知识点"));
    // An analysis that cannot be deciphered still lets the knowledge point follow.
    QCOMPARE(AnalysisText(QStringLiteral("2"), QStringLiteral("xx"), QString(), QStringLiteral("知识点")),
             line + QStringLiteral("知识点"));
}

void TestPracticeLogic::kindWords_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<bool>("browserBoard");
    QTest::addColumn<QString>("word");
    // Type codes 1, 2, 3 and 5 give the same word on both boards.
    for (const bool browser : {false, true}) {
        const char* board = browser ? "browser" : "plain";
        QTest::addRow("%s, single", board) << 1 << browser << QStringLiteral("单选");
        QTest::addRow("%s, multi", board) << 2 << browser << QStringLiteral("多选");
        QTest::addRow("%s, true/false", board) << 3 << browser << QStringLiteral("判断");
        QTest::addRow("%s, calculation", board) << 5 << browser << QStringLiteral("计算");
    }
    // Only the plain board writes the comprehensive type with a leading blank.
    QTest::newRow("plain, comprehensive") << 6 << false << QStringLiteral(" 综合");
    QTest::newRow("browser, comprehensive") << 6 << true << QStringLiteral("综合");
    // Code 4 has no word of its own and gets the plain board's comprehensive word.
    QTest::newRow("plain, unknown as comprehensive") << 4 << false << QStringLiteral(" 综合");
}

void TestPracticeLogic::kindWords()
{
    QFETCH(int, tx);
    QFETCH(bool, browserBoard);
    QFETCH(QString, word);
    QCOMPARE(kindWord(tx, browserBoard), word);
}

// Ticked boxes give the answer in ascending digits; each ticked box is shaded by whether its digit
// is in the key, the others keep their shade.
void TestPracticeLogic::multiAnswers_data()
{
    QTest::addColumn<QString>("ticks"); // the ticked boxes as digits, in any order
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shades"); // per box: k keep, r right, w wrong
    // "rkrkk": boxes 1 and 3 are ticked and in the key, and the other three keep their shade.
    QTest::newRow("exactly the key") << QStringLiteral("13") << QStringLiteral("13") << QStringLiteral("13")
                                     << QStringLiteral("rkrkk");
    QTest::newRow("a subset") << QStringLiteral("3") << QStringLiteral("134") << QStringLiteral("3")
                              << QStringLiteral("kkrkk");
    // Ticks "52" come back as answer "25". Box 2 is in the key and shaded right, box 5 is not and
    // is shaded wrong.
    QTest::newRow("one foreign option") << QStringLiteral("52") << QStringLiteral("2") << QStringLiteral("25")
                                        << QStringLiteral("krkkw");
    QTest::newRow("nothing ticked") << QString() << QStringLiteral("12") << QString() << QStringLiteral("kkkkk");
}

void TestPracticeLogic::multiAnswers()
{
    QFETCH(QString, ticks);
    QFETCH(QString, key);
    QFETCH(QString, answer);
    QFETCH(QString, shades);
    // Value-initialised, so every box starts unticked.
    std::array<bool, 5> ticked{};
    for (const QChar c : ticks)
        ticked[c.digitValue() - 1] = true;
    const MultiAnswer m = collectMultiAnswer(ticked, key);
    QCOMPARE(m.answer, answer);
    for (int k = 0; k < 5; ++k) {
        const OptionShade expected = shades[k] == u'r'   ? OptionShade::Right
                                     : shades[k] == u'w' ? OptionShade::Wrong
                                                         : OptionShade::Keep;
        QCOMPARE(int(m.shades[k]), int(expected));
    }
    // An answer read back ticks the same boxes.
    const auto back = ticksOf(m.answer);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(back[k], ticked[k]);
}

void TestPracticeLogic::endMessages_data()
{
    QTest::addColumn<bool>("scoreStored");
    QTest::addColumn<bool>("scoreKept");
    QTest::addColumn<int>("judged");
    QTest::addColumn<int>("unsaved");
    QTest::addColumn<QString>("message");
    const QString scoreLost = QStringLiteral("本次练习的成绩没能保存：文件被占用");
    // %1 is filled with the number of judgements that were not written.
    const QString notWritten = QStringLiteral("有%1次判定没能写入题库，这些题目的做题记录没有保存：题库被占用");
    // When everything is stored and nothing is unsaved, the message is empty.
    QTest::newRow("all stored") << true << false << 3 << 0 << QString();
    QTest::newRow("score row lost, judgements stored")
        << false << false << 3 << 0 << scoreLost + QStringLiteral("\n做过的题目记录已经保存在题库中。");
    // With nothing judged, no line about question records is added.
    QTest::newRow("score row lost, nothing judged") << false << false << 0 << 0 << scoreLost;
    // When all 3 judgements are unsaved, the count line replaces the "records saved" line.
    QTest::newRow("score row lost, no judgement stored")
        << false << false << 3 << 3 << scoreLost + u'\n' + notWritten.arg(3);
    // With the score row stored, the judgement line comes first and the "score saved" line last.
    QTest::newRow("score row stored, one judgement lost")
        << true << false << 3 << 1 << notWritten.arg(1) + QStringLiteral("\n本次练习的成绩已经保存。");
    // A kept score adds the line about saving again at the next start, between the lost-score line
    // and the records line.
    QTest::newRow("score row kept for the next start")
        << false << true << 3 << 0
        << scoreLost +
               QStringLiteral("\n成绩已暂存在题库中，下次启动程序时会再保存一次。\n做过的题目记录已经保存在题库中。");
}

// Nothing is called saved that is not.
void TestPracticeLogic::endMessages()
{
    QFETCH(bool, scoreStored);
    QFETCH(bool, scoreKept);
    QFETCH(int, judged);
    QFETCH(int, unsaved);
    QFETCH(QString, message);
    // The argument order is: score stored, cause of the score failure, judgements made, judgements
    // unsaved, cause of the bank failure, score kept.
    QCOMPARE(PracticeEndMessage(scoreStored, QStringLiteral("文件被占用"), judged, unsaved,
                                QStringLiteral("题库被占用"), scoreKept),
             message);
}

// The tests need no window, so a GUI-less application runs them. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPracticeLogic)
#include "test_practice_logic.moc"
