// The logic behind the progress window, without widgets: the trend's two series from score rows, the
// chart's axes, the weak spots from a bank made by the bank builder (shares worked out by hand), and
// where the window goes beside the score history.
#include "board/AppContext.h"
#include "scores/ScoreTrend.h"
#include "scores/TrendAxes.h"
#include "scores/WeakSpots.h"
#include "scores/WindowPlacement.h"
#include "selection/SmartSelection.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QtTest>

namespace {

const QString exam = QStringLiteral("全真模式");
const QString practice = QStringLiteral("练习模式");

// Score times are the wall-clock times as stored, held as UTC.
QDateTime at(int month, int day, int hour = 9, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), Qt::UTC);
}

ScoreRow row(const QString& mode, const QVariant& when, const QVariant& score)
{
    return {mode, when, score};
}

QString stored(const QDateTime& t)
{
    return scoreTimeText(t);
}

// A weak spot as "key caption questions judged right wrongQuestions practisable" for comparing.
QString spotText(const WeakSpot& s)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(s.key)
        .arg(s.caption)
        .arg(s.questions)
        .arg(s.judged)
        .arg(s.right)
        .arg(s.wrongQuestions)
        .arg(s.practisable ? QStringLiteral("yes") : QStringLiteral("no"));
}

QStringList spotTexts(const QVector<WeakSpot>& spots)
{
    QStringList out;
    for (const WeakSpot& s : spots)
        out << spotText(s);
    return out;
}

using Q = SourceQuestion;
Q q(int id, int tx, int th, int selnum, int rightnum)
{
    return TestData::q(id, tx, th, QStringLiteral("1"), selnum, rightnum);
}

} // namespace

Q_DECLARE_METATYPE(QVector<ScoreRow>)
Q_DECLARE_METATYPE(QVector<TrendPoint>)
Q_DECLARE_METATYPE(QVector<Q>)

class TestProgressLogic : public QObject {
    Q_OBJECT
  private slots:
    void trendSeries_data();
    void trendSeries();
    void trendRangeAndTop();
    void scoreTimes_data();
    void scoreTimes();
    void trendReadFromTheScoreStore();
    void trendOfAMissingScoreFile();

    void timeTicks_data();
    void timeTicks();
    void axisTitleAndPointText();
    void thinning_data();
    void thinning();

    void weakSpots_data();
    void weakSpots();
    void weakSpotsReadOnlyAndNothingWritten();
    void weakSpotsAggregateReadsTheCountingIndexOnly();
    void weakSpotsOfAMissingBank();

    void placeBeside_data();
    void placeBeside();
};

// --- The trend -----------------------------------------------------------------------------

void TestProgressLogic::trendSeries_data()
{
    QTest::addColumn<QVector<ScoreRow>>("rows");
    QTest::addColumn<QVector<TrendPoint>>("exams");
    QTest::addColumn<QVector<TrendPoint>>("practice");
    QTest::addColumn<int>("unreadable");

    QTest::newRow("no rows") << QVector<ScoreRow>{} << QVector<TrendPoint>{} << QVector<TrendPoint>{} << 0;
    QTest::newRow("one exam") << QVector<ScoreRow>{row(exam, stored(at(5, 1)), 85.5)}
                              << QVector<TrendPoint>{{at(5, 1), 85.5}} << QVector<TrendPoint>{} << 0;
    // Stored newest first and mixed: each series comes out oldest first, values as stored.
    QTest::newRow("two series, out of order")
        << QVector<ScoreRow>{row(practice, stored(at(5, 3)), 72), row(exam, stored(at(5, 2)), 64),
                             row(practice, stored(at(5, 1, 8)), 57), row(exam, stored(at(4, 30)), 120.5),
                             row(practice, stored(at(5, 1, 20)), 0)}
        << QVector<TrendPoint>{{at(4, 30), 120.5}, {at(5, 2), 64}}
        << QVector<TrendPoint>{{at(5, 1, 8), 57}, {at(5, 1, 20), 0}, {at(5, 3), 72}} << 0;
    // Two rows stored in the same second keep the table's order.
    QTest::newRow("same moment keeps table order")
        << QVector<ScoreRow>{row(practice, stored(at(5, 1)), 40), row(practice, stored(at(5, 1)), 90)}
        << QVector<TrendPoint>{} << QVector<TrendPoint>{{at(5, 1), 40}, {at(5, 1), 90}} << 0;
    // Rows that cannot be placed are counted, not drawn at some made-up place.
    QTest::newRow("unreadable rows left out")
        << QVector<ScoreRow>{row(exam, QStringLiteral("昨天"), 80),
                             row(exam, stored(at(5, 1)), QVariant()),
                             row(exam, stored(at(5, 1)), QStringLiteral("八十")),
                             row(QStringLiteral("其他"), stored(at(5, 1)), 50),
                             row(exam, QString(), 70),
                             row(practice, stored(at(5, 2)), QStringLiteral("66.5"))}
        << QVector<TrendPoint>{} << QVector<TrendPoint>{{at(5, 2), 66.5}} << 5;
    QTest::newRow("older date form") << QVector<ScoreRow>{row(exam, QStringLiteral("2024/5/1 9:00:00"), 91),
                                                          row(exam, stored(at(4, 1)), 88)}
                                     << QVector<TrendPoint>{{at(4, 1), 88}, {at(5, 1), 91}} << QVector<TrendPoint>{}
                                     << 0;
}

void TestProgressLogic::trendSeries()
{
    QFETCH(QVector<ScoreRow>, rows);
    QFETCH(QVector<TrendPoint>, exams);
    QFETCH(QVector<TrendPoint>, practice);
    QFETCH(int, unreadable);
    const ScoreTrend t = buildScoreTrend(rows);
    QCOMPARE(t.exams, exams);
    QCOMPARE(t.practice, practice);
    QCOMPARE(t.unreadable, unreadable);
    QCOMPARE(t.isEmpty(), exams.isEmpty() && practice.isEmpty());
}

void TestProgressLogic::trendRangeAndTop()
{
    const ScoreTrend t = buildScoreTrend(
        {row(practice, stored(at(5, 3)), 72), row(exam, stored(at(5, 2)), 64), row(practice, stored(at(4, 30)), 57)});
    QCOMPARE(t.first(), at(4, 30));
    QCOMPARE(t.last(), at(5, 3));
    QCOMPARE(t.highest(), 72.0);
    QCOMPARE(scoreAxisTop(t.highest()), 100.0);
    QCOMPARE(scoreAxisTop(100), 100.0);
    QCOMPARE(scoreAxisTop(120.5), 130.0); // a paper of more points keeps its points
    QCOMPARE(scoreAxisTop(0), 100.0);
    // A single moment gets a day around it; a span gets a little room on both sides.
    const TimeRange one = chartTimeRange(at(5, 1, 12), at(5, 1, 12));
    QCOMPARE(one.from, at(5, 1, 0));
    QCOMPARE(one.to, at(5, 2, 0));
    const TimeRange span = chartTimeRange(at(5, 1), at(5, 31));
    QVERIFY(span.from < at(5, 1) && span.from > at(4, 29));
    QVERIFY(span.to > at(5, 31) && span.to < at(6, 2));
    QVERIFY(!chartTimeRange({}, {}).from.isValid());
}

void TestProgressLogic::scoreTimes_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("as this program stores it")
        << QVariant(QStringLiteral("2024-05-01 09:30:05")) << QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5), Qt::UTC);
    QTest::newRow("ISO with T") << QVariant(QStringLiteral("2024-05-01T09:30:05"))
                                << QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5), Qt::UTC);
    QTest::newRow("short date, long time")
        << QVariant(QStringLiteral("2024/5/1 9:30:05")) << QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5), Qt::UTC);
    QTest::newRow("no seconds") << QVariant(QStringLiteral("2024/12/31 23:59"))
                                << QDateTime(QDate(2024, 12, 31), QTime(23, 59), Qt::UTC);
    QTest::newRow("date alone") << QVariant(QStringLiteral("2024-5-1"))
                                << QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" 2024-05-01 09:30:05 "))
                                   << QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5), Qt::UTC);
    QTest::newRow("stored form, last second of a leap day")
        << QVariant(QStringLiteral("2024-02-29 23:59:59")) << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
    QTest::newRow("stored form with a letter") << QVariant(QStringLiteral("2024-05-0a 09:30:05")) << QDateTime();
    QTest::newRow("stored form, hour 24") << QVariant(QStringLiteral("2024-05-01 24:00:00")) << QDateTime();
    QTest::newRow("no such day") << QVariant(QStringLiteral("2024-02-30 09:00:00")) << QDateTime();
    QTest::newRow("words") << QVariant(QStringLiteral("上午")) << QDateTime();
    QTest::newRow("null") << QVariant() << QDateTime();
}

void TestProgressLogic::scoreTimes()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, expected);
    const QDateTime t = parseScoreTime(stored);
    QCOMPARE(t, expected);
    if (t.isValid()) {
        // Wall-clock time as stored, whatever the machine's zone says of it.
        QCOMPARE(t.timeSpec(), Qt::UTC);
        QCOMPARE(t.date(), expected.date());
        QCOMPARE(t.time(), expected.time());
    }
}

// Rows stored by the program's own AppendScoreRow, read back through the score store.
void TestProgressLogic::trendReadFromTheScoreStore()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("卷一")}, {q(1, 1, 1, 1, 1)}));
    AppContext& ctx = data.ctx();
    const struct {
        const char16_t* mode;
        float score;
        QDateTime when;
    } stores[] = {{u"练习模式", 57, at(5, 1, 8)}, {u"全真模式", 85.5f, at(5, 1, 10)}, {u"练习模式", 66, at(5, 2, 8)}};
    for (const auto& s : stores) {
        ctx.session.SessionMode = QString::fromUtf16(s.mode);
        ctx.bank.BankName = QStringLiteral("财会真题");
        ctx.bank.ChapterLabel = QStringLiteral("卷一");
        ctx.score.FirstScore = s.score;
        ctx.score.ElapsedText = QStringLiteral("0:10:00");
        QVERIFY(AppendScoreRow(ctx, ctx.session.SessionMode, nullptr, s.when));
    }
    const QByteArray before = fileBytes(ctx.scoreFile());
    const QVector<ScoreRow> rows = ReadScoreRows(ctx);
    QVERIFY(!ctx.ScoreStore); // closed again after the read
    QCOMPARE(rows.size(), 3);
    const ScoreTrend t = buildScoreTrend(rows);
    QCOMPARE(t.exams, (QVector<TrendPoint>{{at(5, 1, 10), 85.5}}));
    QCOMPARE(t.practice, (QVector<TrendPoint>{{at(5, 1, 8), 57}, {at(5, 2, 8), 66}}));
    QCOMPARE(fileBytes(ctx.scoreFile()), before);
}

void TestProgressLogic::trendOfAMissingScoreFile()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("卷一")}, {q(1, 1, 1, 1, 1)}));
    QVERIFY(QFile::remove(data.ctx().scoreFile()));
    try {
        ReadScoreRows(data.ctx());
        QFAIL("a missing score file was read");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("score.dat")), qPrintable(e.message()));
    }
    QVERIFY(!data.ctx().ScoreStore);
    QVERIFY(!QFile::exists(data.ctx().scoreFile())); // nothing made in its place
}

// --- Axes ----------------------------------------------------------------------------------

void TestProgressLogic::timeTicks_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QDateTime>("firstTick");

    QTest::newRow("an afternoon: hours") << at(5, 1, 13, 20) << at(5, 1, 17, 40) << 6
                                         << QStringList{"5月1日 14:00", "15:00", "16:00", "17:00"} << at(5, 1, 14);
    QTest::newRow("a day: midnight shows the date")
        << at(5, 1, 12) << at(5, 2, 12) << 6 << QStringList{"5月1日 12:00", "18:00", "5月2日", "6:00", "12:00"}
        << at(5, 1, 12);
    QTest::newRow("a week: days") << at(5, 1, 12) << at(5, 6, 12) << 6
                                  << QStringList{"5月2日", "5月3日", "5月4日", "5月5日", "5月6日"} << at(5, 2, 0);
    QTest::newRow("a month: Mondays") << at(5, 1) << at(5, 31) << 6
                                      << QStringList{"5月6日", "5月13日", "5月20日", "5月27日"} << at(5, 6, 0);
    QTest::newRow("half a year: months") << at(1, 15) << at(6, 15) << 6
                                         << QStringList{"2024年2月", "2024年3月", "2024年4月", "2024年5月", "2024年6月"}
                                         << at(2, 1, 0);
    QTest::newRow("years") << QDateTime(QDate(2019, 3, 1), QTime(0, 0), Qt::UTC)
                           << QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC) << 6
                           << QStringList{"2020年", "2021年", "2022年", "2023年", "2024年"}
                           << QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    // Two exams a few minutes apart (the range chartTimeRange gives them): no whole hour falls inside.
    QTest::newRow("a few minutes: minutes")
        << at(5, 1, 9, 51) << at(5, 1, 9, 55) << 6 << QStringList{"5月1日 9:51", "9:52", "9:53", "9:54", "9:55"}
        << at(5, 1, 9, 51);
    QTest::newRow("an hour: ten minutes")
        << at(5, 1, 13, 17) << at(5, 1, 14, 12) << 6
        << QStringList{"5月1日 13:20", "13:30", "13:40", "13:50", "14:00", "14:10"} << at(5, 1, 13, 20);
    QTest::newRow("across midnight: half hours")
        << at(5, 1, 22, 50) << at(5, 2, 1, 10) << 6 << QStringList{"5月1日 23:00", "23:30", "5月2日", "0:30", "1:00"}
        << at(5, 1, 23);
    QTest::newRow("empty range") << at(5, 1) << at(5, 1) << 6 << QStringList{} << QDateTime();
}

void TestProgressLogic::timeTicks()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, maxTicks);
    QFETCH(QStringList, labels);
    QFETCH(QDateTime, firstTick);
    const QVector<TimeTick> ticks = ::timeTicks({from, to}, maxTicks);
    QStringList got;
    for (const TimeTick& t : ticks) {
        QVERIFY(t.when >= from && t.when <= to);
        got << t.label;
    }
    QCOMPARE(got, labels);
    QVERIFY(ticks.size() <= std::max(maxTicks, 8));
    if (!ticks.isEmpty())
        QCOMPARE(ticks.first().when, firstTick);
}

void TestProgressLogic::axisTitleAndPointText()
{
    QCOMPARE(timeAxisTitle({at(1, 1), at(5, 1)}), QStringLiteral("交卷时间（2024年）"));
    QCOMPARE(timeAxisTitle({QDateTime(QDate(2023, 12, 1), QTime(0, 0), Qt::UTC), at(5, 1)}),
             QStringLiteral("交卷时间（2023年—2024年）"));
    QCOMPARE(pointText(exam, {at(5, 1, 9, 5), 85.5}), QStringLiteral("全真模式　2024年5月1日 9:05　成绩 85.5"));
    QCOMPARE(pointText(practice, {at(12, 31, 23, 59), 100}),
             QStringLiteral("练习模式　2024年12月31日 23:59　成绩 100"));
    // A single-precision score as stored reads as the learner saw it.
    QCOMPARE(pointText(exam, {at(5, 1), double(0.1f)}), QStringLiteral("全真模式　2024年5月1日 9:00　成绩 0.1"));
}

using Points = QVector<QPointF>;

void TestProgressLogic::thinning_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<Points>("kept");
    QTest::newRow("nothing") << Points{} << Points{};
    QTest::newRow("one a column stays") << Points{{0.5, 10}, {1.5, 20}, {2.5, 5}}
                                        << Points{{0.5, 10}, {1.5, 20}, {2.5, 5}};
    // Column 3: first 50, highest 90 (y grows downwards, kept by value), lowest 10, last 40, in order.
    QTest::newRow("a crowded column") << Points{{2.9, 30}, {3.0, 50}, {3.2, 90}, {3.4, 60},
                                                {3.5, 10}, {3.9, 40}, {4.1, 35}}
                                      << Points{{2.9, 30}, {3.0, 50}, {3.2, 90}, {3.5, 10}, {3.9, 40}, {4.1, 35}};
    // The extreme that comes first is kept first; a first or last point that is an extreme is kept once.
    QTest::newRow("extremes at the ends")
        << Points{{7.0, 5}, {7.3, 20}, {7.6, 12}, {7.8, 30}} << Points{{7.0, 5}, {7.8, 30}};
    QTest::newRow("low before high") << Points{{1.0, 20}, {1.1, 80}, {1.2, 0}, {1.3, 50}}
                                     << Points{{1.0, 20}, {1.1, 80}, {1.2, 0}, {1.3, 50}};
}

void TestProgressLogic::thinning()
{
    QFETCH(Points, points);
    QFETCH(Points, kept);
    QCOMPARE(thinForDrawing(points), kept);
}

// --- Weak spots ----------------------------------------------------------------------------

// Chapters 卷一, 卷二, 卷三; the counters are stored as count + 1.
void TestProgressLogic::weakSpots_data()
{
    QTest::addColumn<QVector<Q>>("questions");
    QTest::addColumn<QStringList>("byChapter");
    QTest::addColumn<QStringList>("byType");
    QTest::addColumn<int>("broken");
    QTest::addColumn<QStringList>("damage"); // statements run on the built bank: what the builder refuses

    QTest::newRow("nothing answered") << QVector<Q>{q(1, 1, 1, 1, 1), q(2, 2, 2, 1, 1)} << QStringList{}
                                      << QStringList{} << 0 << QStringList{};

    // Chapter 1: q1 judged 3 times, right once (4, 2); q2 judged once, right (2, 2); q3 never (1, 1).
    //   judged 3 + 1 = 4, right 1 + 1 = 2: 50 %, 2 questions, 1 wrong at least once.
    // Chapter 2: q4 judged 2, right 2 (3, 3); q5 judged 1, wrong (2, 1): judged 3, right 2: 66.7 %, 2 questions.
    // Chapter 3: only never-answered questions: absent.
    // Types: single choice = q1, q4 -> judged 5, right 3 (60 %); multiple = q2, q5 -> judged 2, right 1 (50 %).
    QTest::newRow("count plus one, never answered left out")
        << QVector<Q>{q(1, 1, 1, 4, 2), q(2, 2, 1, 2, 2), q(3, 1, 1, 1, 1), q(4, 1, 2, 3, 3),
                      q(5, 2, 2, 2, 1), q(6, 3, 3, 1, 1), q(7, 5, 3, 1, 1)}
        << QStringList{"1 卷一 2 4 2 1 yes", "2 卷二 2 3 2 1 yes"}
        << QStringList{"2 多项选择 2 2 1 1 yes", "1 单项选择 2 5 3 1 yes"} << 0 << QStringList{};

    // The share is right judgements over all judgements, not the mean of each question's share:
    // chapter 1: (1, 0 of 1) and (9 of 9) -> 9 / 10 = 90 %; chapter 2: (1 of 2) -> 50 %.
    QTest::newRow("weighted by judgements")
        << QVector<Q>{q(1, 1, 1, 2, 1), q(2, 1, 1, 10, 10), q(3, 6, 2, 3, 2)}
        << QStringList{"2 卷二 1 2 1 1 yes", "1 卷一 2 10 9 1 yes"}
        << QStringList{"6 综合题 1 2 1 1 yes", "1 单项选择 2 10 9 1 yes"} << 0 << QStringList{};

    // Equal shares: the one resting on more questions first, then chapter (or type) order.
    QTest::newRow("ties") << QVector<Q>{q(1, 1, 3, 2, 1), q(2, 1, 2, 2, 1), q(3, 3, 2, 2, 1), q(4, 2, 1, 2, 1)}
                          << QStringList{"2 卷二 2 2 0 2 yes", "1 卷一 1 1 0 1 yes", "3 卷三 1 1 0 1 yes"}
                          << QStringList{"1 单项选择 2 2 0 2 yes", "2 多项选择 1 1 0 1 yes", "3 判断选择 1 1 0 1 yes"}
                          << 0 << QStringList{};

    // Rows breaking 1 <= rightnum <= selnum count nowhere but in the broken count; a chapter number
    // past the chapter list and an unknown type code are shown but cannot be practised.
    QTest::newRow("broken rows, unknown chapter and type")
        << QVector<Q>{q(1, 1, 1, 1, 1), q(2, 1, 1, 1, 1), q(3, 1, 1, 3, 2), q(4, 1, 1, 1, 1), q(5, 1, 1, 1, 1)}
        << QStringList{"1 卷一 1 2 1 1 yes", "7 第7章（章节表中没有） 1 1 1 0 no"}
        << QStringList{"1 单项选择 1 2 1 1 yes", "4 题型代码4 1 1 1 0 no"} << 3
        << QStringList{"update cwkjzt13 set selnum=2, rightnum=3 where id=1",
                       "update cwkjzt13 set selnum=0, rightnum=1 where id=2",
                       "update cwkjzt13 set selnum=2, rightnum=2, th=7, tx=4 where id=4",
                       "update cwkjzt13 set selnum=2, rightnum=0 where id=5"};
}

void TestProgressLogic::weakSpots()
{
    QFETCH(QVector<Q>, questions);
    QFETCH(QStringList, byChapter);
    QFETCH(QStringList, byType);
    QFETCH(int, broken);
    QFETCH(QStringList, damage);
    TestData data;
    data.build(TestData::bank({QStringLiteral("卷一"), QStringLiteral("卷二"), QStringLiteral("卷三")}, questions));
    if (!damage.isEmpty()) {
        Connection c;
        c.open(data.ctx().bankFile(), data.keys().databaseKey);
        for (const QString& sql : damage)
            c.execute(sql);
    }
    const WeakSpots w = readWeakSpots(data.ctx(), QStringLiteral("cwkjzt13"), QStringLiteral("cwkjztsj"));
    QCOMPARE(spotTexts(w.byChapter), byChapter);
    QCOMPARE(spotTexts(w.byType), byType);
    QCOMPARE(w.brokenRows, broken);
    QCOMPARE(w.isEmpty(), byChapter.isEmpty());
    for (const WeakSpot& s : w.byChapter) {
        QCOMPARE(s.kind, WeakSpot::Kind::Chapter);
        QCOMPARE(s.typeBox(), -1);
    }
    for (const WeakSpot& s : w.byType) {
        QCOMPARE(s.kind, WeakSpot::Kind::Type);
        if (s.practisable)
            QCOMPARE(QuestionTypes::code(s.typeBox()), s.key);
    }
}

void TestProgressLogic::weakSpotsReadOnlyAndNothingWritten()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("卷一")}, {q(1, 1, 1, 4, 2), q(2, 2, 1, 2, 2)}));
    const QByteArray before = fileBytes(data.ctx().bankFile());
    const WeakSpots w = readWeakSpots(data.ctx(), QStringLiteral("cwkjzt13"), QStringLiteral("cwkjztsj"));
    QCOMPARE(w.byChapter.size(), 1);
    QCOMPARE(w.byChapter[0].share(), 0.5);
    QCOMPARE(fileBytes(data.ctx().bankFile()), before);
    QVERIFY(!data.ctx().QuestionBankStore); // a connection of its own, closed again
    // The share of a spot with no judgement is 0, never a division by zero.
    QCOMPARE(WeakSpot{}.share(), 0.0);
    // The filter "去练习" chooses is smart selection's "一次及以上做错".
    QCOMPARE(SmartSelection::historyCaption(practiseHistoryFilter), QStringLiteral("一次及以上做错"));
}

// The one statement over the whole bank walks the counting index (tx, th, selnum, rightnum, bz) and
// never the question rows, which hold the long texts and the pictures.
void TestProgressLogic::weakSpotsAggregateReadsTheCountingIndexOnly()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("卷一")}, {q(1, 1, 1, 4, 2)}));
    Connection c;
    c.open(data.ctx().bankFile(), data.keys().databaseKey);
    for (const QString& sql : {WeakSpotStatements::answerCells(QStringLiteral("cwkjzt13")),
                               WeakSpotStatements::brokenRows(QStringLiteral("cwkjzt13"))}) {
        Recordset plan(c, QStringLiteral("explain query plan ") + sql, CursorKind::ForwardOnly);
        QStringList steps;
        for (plan.moveFirst(); !plan.eof(); plan.moveNext())
            steps << plan.field(plan.fieldCount() - 1).toString();
        const QString text = steps.join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("COVERING INDEX cwkjzt13_tx_th")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
    }
    QVERIFY_THROWS_EXCEPTION(StoreError, WeakSpotStatements::answerCells(QStringLiteral("x; drop table zhang")));
}

void TestProgressLogic::weakSpotsOfAMissingBank()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("卷一")}, {q(1, 1, 1, 4, 2)}));
    QVERIFY(QFile::remove(data.ctx().bankFile()));
    try {
        readWeakSpots(data.ctx(), QStringLiteral("cwkjzt13"), QStringLiteral("cwkjztsj"));
        QFAIL("a missing bank was read");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("test.dat")), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(data.ctx().bankFile()));
}

// --- Placement -----------------------------------------------------------------------------

void TestProgressLogic::placeBeside_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("anchorAt");
    QTest::addColumn<QPoint>("windowAt");
    const QRect wide(0, 0, 1920, 1040);
    const QSize size(600, 672);
    QTest::newRow("room on the right") << QRect(100, 200, 718, 488) << size << wide << QPoint(100, 200)
                                       << QPoint(826, 200);
    QTest::newRow("room on the left only")
        << QRect(1150, 200, 718, 488) << size << wide << QPoint(1150, 200) << QPoint(542, 200);
    // Centred on 1600 pixels neither side has 608: the history moves left just enough.
    QTest::newRow("centred, pair fits") << QRect(441, 256, 718, 488) << size << QRect(0, 0, 1600, 1000)
                                        << QPoint(274, 256) << QPoint(1000, 256);
    QTest::newRow("screen narrower than both")
        << QRect(100, 50, 718, 488) << size << QRect(0, 0, 1024, 768) << QPoint(100, 50) << QPoint(424, 50);
    // The window keeps to the screen's bottom and to a second screen's own area.
    QTest::newRow("low anchor") << QRect(100, 700, 718, 488) << size << QRect(0, 0, 1920, 1040) << QPoint(100, 700)
                                << QPoint(826, 368);
    QTest::newRow("second screen") << QRect(2100, 100, 718, 488) << size << QRect(1920, 0, 1920, 1080)
                                   << QPoint(2100, 100) << QPoint(2826, 100);
}

void TestProgressLogic::placeBeside()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, size);
    QFETCH(QRect, screen);
    QFETCH(QPoint, anchorAt);
    QFETCH(QPoint, windowAt);
    const PairPlacement p = ::placeBeside(anchor, size, screen);
    QCOMPARE(p.anchor, anchorAt);
    QCOMPARE(p.window, windowAt);
    const QRect placed(p.window, size);
    const QRect moved(p.anchor, anchor.size());
    if (screen.contains(anchor))
        QVERIFY(screen.contains(moved));
    if (anchor.width() + size.width() + 8 <= screen.width()) {
        QVERIFY(screen.contains(placed));
        QVERIFY(!placed.intersects(moved));
    }
}

QTEST_GUILESS_MAIN(TestProgressLogic)
#include "test_progress_logic.moc"
