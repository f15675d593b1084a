// The spaced-review scheduler and the exam date's last days, without store or widgets.
#include "board/ReviewScheduler.h"

#include <QtTest>

namespace {

const qint64 day = ReviewScheduler::secondsPerDay;

// Answers a sequence ("g" good, "a" again) starting at `start`; the gap before each answer after the
// first is `gaps[i]` days, or the interval the scheduler gave for the previous one when gaps is empty.
struct Run {
    QList<int> intervals;
    ReviewState last;
};
Run answer(const QString& grades, const QList<int>& gaps = {}, qint64 start = 1'700'000'000)
{
    const ReviewScheduler s;
    Run run;
    std::optional<ReviewState> state;
    qint64 at = start;
    for (int i = 0; i < grades.size(); ++i) {
        if (i > 0)
            at += qint64(gaps.isEmpty() ? run.intervals.last() : gaps.value(i)) * day;
        state = s.review(state, grades[i] == u'g', at);
        run.intervals << int((state->due - state->lastReview) / day);
    }
    run.last = *state;
    return run;
}

} // namespace

class TestReviewScheduler : public QObject {
    Q_OBJECT
  private slots:
    void intervalsOfAnswerSequences_data();
    void intervalsOfAnswerSequences();
    void forgettingCurveAndTargetRetention();
    void countsAndWrongBook_data();
    void countsAndWrongBook();
    void damagedStateStartsItsMemoryAfresh();
    void examWindow_data();
    void examWindow();
    void examWindowOnlyBeforeTheExamDay();
};

// Expected values computed by hand from the published FSRS-4.5 formulas (R = (1 + 19/81·t/S)^−0.5,
// I = S at 90 %, S0 = w[G−1], D0 = w4 − (G−3)·w5, D' = w7·D0(4) + (1−w7)·(D − w6·(G−3)), the success
// and lapse stabilities with the default weights, the lapse capped at S) in a separate python3 script
// written for this table, rounding intervals to whole days (at least 1). Each answer comes the number
// of days after the previous one that its interval said, unless the gaps say otherwise.
void TestReviewScheduler::intervalsOfAnswerSequences_data()
{
    QTest::addColumn<QString>("grades");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QList<int>>("intervals");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");

    QTest::newRow("good") << "g" << QList<int>{} << QList<int>{4} << 3.7145 << 5.1618;
    QTest::newRow("again") << "a" << QList<int>{} << QList<int>{1} << 0.4872 << 7.6214;
    QTest::newRow("good, good") << "gg" << QList<int>{} << QList<int>{4, 15} << 14.808101 << 5.123676;
    QTest::newRow("good three times") << "ggg" << QList<int>{} << QList<int>{4, 15, 50} << 49.687894 << 5.086734;
    QTest::newRow("good five times") << "ggggg" << QList<int>{} << QList<int>{4, 15, 50, 149, 405} << 405.067967
                                     << 5.016250;
    QTest::newRow("again, good") << "ag" << QList<int>{} << QList<int>{1, 2} << 2.422474 << 7.507029;
    QTest::newRow("again twice") << "aa" << QList<int>{} << QList<int>{1, 1} << 0.327360 << 9.246384;
    QTest::newRow("good, again, good") << "gag" << QList<int>{} << QList<int>{4, 1, 4} << 3.759101 << 6.772169;
    QTest::newRow("a lapse after fifteen days")
        << "gga" << QList<int>{} << QList<int>{4, 15, 3} << 3.151173 << 6.826089;
    QTest::newRow("a lapse, then good three times")
        << "gaggg" << QList<int>{} << QList<int>{4, 1, 4, 12, 33} << 32.922166 << 6.598808;
    // Answered again the same day: R = 1, so a success leaves S as it was.
    QTest::newRow("good twice the same day") << "gg" << QList<int>{0, 0} << QList<int>{4, 4} << 3.7145 << 5.123676;
    // Late by 26 days the success counts for more.
    QTest::newRow("good, good thirty days later")
        << "gg" << QList<int>{0, 30} << QList<int>{4, 54} << 54.463965 << 5.123676;
    // Forgotten a month later from S = 0.4872: the lapse formula gives 0.805, the cap keeps 0.4872 (the
    // uncapped run would give 1, 1, 2).
    QTest::newRow("again, again a month later, good")
        << "aag" << QList<int>{0, 30, 1} << QList<int>{1, 1, 1} << 1.491677 << 9.081638;
}

void TestReviewScheduler::intervalsOfAnswerSequences()
{
    QFETCH(QString, grades);
    QFETCH(QList<int>, gaps);
    QFETCH(QList<int>, intervals);
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    const Run run = answer(grades, gaps);
    QCOMPARE(run.intervals, intervals);
    QVERIFY2(qAbs(run.last.stability - stability) < 1e-5, qPrintable(QString::number(run.last.stability, 'f', 6)));
    QVERIFY2(qAbs(run.last.difficulty - difficulty) < 1e-5, qPrintable(QString::number(run.last.difficulty, 'f', 6)));
}

void TestReviewScheduler::forgettingCurveAndTargetRetention()
{
    const ReviewScheduler s;
    QCOMPARE(s.targetRetention(), 0.9);
    // R(S, S) = 0.9; R(4, 3.7145) = 0.893500 by hand.
    QVERIFY(qAbs(s.retrievability(10, 10) - 0.9) < 1e-12);
    QVERIFY(qAbs(s.retrievability(4, 3.7145) - 0.893500) < 1e-6);
    QCOMPARE(s.retrievability(0, 5), 1.0);
    // At 90 % the interval is S; at 80 % it is S / (19/81) · (0.8^−2 − 1) = 2.398 S: 24 days for S = 10.
    QCOMPARE(s.intervalDays(10), 10);
    QCOMPARE(ReviewScheduler(0.8).intervalDays(10), 24);
    // No interval below a day or beyond a hundred years; a retention outside (0, 1) is the default.
    QCOMPARE(s.intervalDays(0.2), 1);
    QCOMPARE(s.intervalDays(1e9), ReviewScheduler::maximumInterval);
    QCOMPARE(ReviewScheduler(1.5).targetRetention(), 0.9);
}

// The counts the state keeps, and the wrong-question book: in once wrong, out after three right in a
// row, back in with the next wrong one.
void TestReviewScheduler::countsAndWrongBook_data()
{
    QTest::addColumn<QString>("grades");
    QTest::addColumn<int>("reviews");
    QTest::addColumn<int>("lapses");
    QTest::addColumn<int>("streak");
    QTest::addColumn<bool>("inBook");

    QTest::newRow("never wrong") << "ggg" << 3 << 0 << 3 << false;
    QTest::newRow("wrong once") << "a" << 1 << 1 << 0 << true;
    QTest::newRow("wrong, then right twice") << "agg" << 3 << 1 << 2 << true;
    QTest::newRow("wrong, then right three times") << "aggg" << 4 << 1 << 3 << false;
    QTest::newRow("out of the book, then wrong again") << "aggga" << 5 << 2 << 0 << true;
    QTest::newRow("right first, wrong later") << "gga" << 3 << 1 << 0 << true;
}

void TestReviewScheduler::countsAndWrongBook()
{
    QFETCH(QString, grades);
    QFETCH(int, reviews);
    QFETCH(int, lapses);
    QFETCH(int, streak);
    QFETCH(bool, inBook);
    const ReviewState s = answer(grades).last;
    QCOMPARE(s.reviews, reviews);
    QCOMPARE(s.lapses, lapses);
    QCOMPARE(s.streak, streak);
    QCOMPARE(s.inWrongBook(), inBook);
}

// A row whose stability is no number (damaged) or not above 0: the next judgement starts the memory
// as a first answer would, the counts go on; a judgement dated before the last one counts at its time.
void TestReviewScheduler::damagedStateStartsItsMemoryAfresh()
{
    const ReviewScheduler s;
    ReviewState broken;
    broken.stability = std::nan("");
    broken.difficulty = 5;
    broken.reviews = 4;
    broken.lapses = 2;
    broken.streak = 1;
    broken.lastReview = 1000 * day;
    const ReviewState next = s.review(broken, true, 1001 * day);
    QCOMPARE(next.stability, 3.7145);
    QCOMPARE(next.difficulty, 5.1618);
    QCOMPARE(next.reviews, 5);
    QCOMPARE(next.lapses, 2);
    QCOMPARE(next.streak, 2);
    QCOMPARE(next.due, 1005 * day);

    const ReviewState first = s.review(std::nullopt, true, 2000 * day);
    const ReviewState early = s.review(first, true, 1990 * day);
    QCOMPARE(early.lastReview, 2000 * day);
    QCOMPARE(early.stability, first.stability);
}

// The exam on 2027-03-20: its window is 03-17, 03-18 and 03-19. Question keys 30, 31, 32 go to the
// window's days 0, 1, 2 (key mod 3).
void TestReviewScheduler::examWindow_data()
{
    QTest::addColumn<QDate>("dueDay");
    QTest::addColumn<QDate>("lastReviewDay");
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QDate>("seenDay");

    const QDate exam(2027, 3, 20);
    QTest::newRow("due well before the exam stays")
        << QDate(2027, 3, 1) << QDate(2027, 2, 20) << qint64(30) << QDate(2027, 3, 1);
    QTest::newRow("due in the last days stays")
        << QDate(2027, 3, 18) << QDate(2027, 3, 1) << qint64(30) << QDate(2027, 3, 18);
    QTest::newRow("due on the exam day: key 30 to 03-17")
        << exam << QDate(2027, 3, 1) << qint64(30) << QDate(2027, 3, 17);
    QTest::newRow("due after the exam: key 31 to 03-18")
        << QDate(2027, 5, 1) << QDate(2027, 3, 1) << qint64(31) << QDate(2027, 3, 18);
    QTest::newRow("due after the exam: key 32 to 03-19")
        << QDate(2027, 5, 1) << QDate(2027, 3, 1) << qint64(32) << QDate(2027, 3, 19);
    QTest::newRow("seen on the window's first day, due later: the exam day")
        << QDate(2027, 4, 2) << QDate(2027, 3, 17) << qint64(32) << exam;
    QTest::newRow("seen in the window and wrong: due the next day")
        << QDate(2027, 3, 19) << QDate(2027, 3, 18) << qint64(30) << QDate(2027, 3, 19);
    QTest::newRow("seen the day before the window: brought forward")
        << QDate(2027, 3, 30) << QDate(2027, 3, 16) << qint64(31) << QDate(2027, 3, 18);
}

void TestReviewScheduler::examWindow()
{
    QFETCH(QDate, dueDay);
    QFETCH(QDate, lastReviewDay);
    QFETCH(qint64, key);
    QFETCH(QDate, seenDay);
    const QDate exam(2027, 3, 20);
    const QDateTime now(QDate(2027, 3, 1), QTime(9, 0));
    const std::optional<ExamWindow> w = ExamWindow::inForce(exam, now);
    QVERIFY(w);
    QCOMPARE(w->examDayStart(), dayStartSeconds(exam));
    QCOMPARE(w->windowStart(), dayStartSeconds(QDate(2027, 3, 17)));
    // Due times at 15:00 of their day; last reviews at 10:00.
    const qint64 due = dayStartSeconds(dueDay) + 15 * 3600;
    const qint64 last = dayStartSeconds(lastReviewDay) + 10 * 3600;
    const qint64 seen = w->effectiveDue(due, last, key);
    QCOMPARE(QDateTime::fromSecsSinceEpoch(seen).date(), seenDay);
    // Never past the exam day's start, for whatever was due after it.
    QVERIFY(seen <= qMax(due, w->examDayStart()));
    QVERIFY(seen <= w->examDayStart() || seen == due);
}

void TestReviewScheduler::examWindowOnlyBeforeTheExamDay()
{
    const QDate exam(2027, 3, 20);
    QVERIFY(!ExamWindow::inForce(std::nullopt, QDateTime(QDate(2027, 3, 1), QTime(9, 0))));
    QVERIFY(ExamWindow::inForce(exam, QDateTime(QDate(2027, 3, 19), QTime(23, 59))));
    QVERIFY(!ExamWindow::inForce(exam, QDateTime(exam, QTime(0, 0))));
    QVERIFY(!ExamWindow::inForce(exam, QDateTime(QDate(2027, 4, 1), QTime(9, 0))));
    QVERIFY(!ExamWindow::inForce(QDate(), QDateTime(QDate(2027, 3, 1), QTime(9, 0))));
}

QTEST_GUILESS_MAIN(TestReviewScheduler)
#include "test_review_scheduler.moc"
