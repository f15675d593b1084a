// Spaced review on a copy of the demo bank, through the real windows: practice judgements write the
// review states, smart selection counts "今日应复习" and "错题本" as the clock (the context's time seam)
// moves on, the progress window shows the plan, keeps the exam date and opens smart selection with
// "去复习". A judgement killed with SIGKILL leaves counters and review state both written or neither
// (this test program started again as a child that judges and is killed); the exam's first hand-in
// writes review states too; a data folder of an earlier build gains the table at first use.
#include "board/AppContext.h"
#include "board/BankCatalogue.h"
#include "board/ReviewStates.h"
#include "board/SessionAssembly.h"
#include "editors/QuestionEditing.h"
#include "exam/ExamAssembly.h"
#include "exam/ExamMarking.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "practice/PracticeLogic.h"
#include "scores/Form1.h"
#include "scores/ProgressWindow.h"
#include "scores/ReviewChart.h"
#include "selection/Selmnsj.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ReviewTables.h"
#include "store/SettingsRecord.h"
#include "store/StoreError.h"
#include "support/Clicks.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

const int trueFalseChapter = 4; // the demo's "判断题专项练习": 24 true/false questions, ids 1049 on
const int allFilter = 0;
const QDate day0(2027, 3, 1);

SourceSet demoBank()
{
    return readSourceFolder(QStringLiteral(DRILL_SOURCE_DIR "/data/demo"));
}

// The program's windows over a copy of the demo bank, with the clock in the test's hand.
struct ReviewRig : WindowRig {
    QDateTime now{day0, QTime(9, 0)};

    explicit ReviewRig(const SourceSet& set = demoBank()) : WindowRig(set)
    {
        LoadSettingsRecord(ctx());
        ctx().clock = [this] { return now; };
        hub->registerWindowClass<Selmnsj>(QStringLiteral("Selmnsj"));
        hub->registerWindowClass<PracticeBoard>(QStringLiteral("Formlxty"), PracticeBoard::Layout::Plain);
        hub->registerWindowClass<PracticeBoard>(QStringLiteral("Formlxdt"), PracticeBoard::Layout::Browser);
        hub->registerWindowClass<Form1>(QStringLiteral("Form1"));
        hub->registerWindowClass<ProgressWindow>(QStringLiteral("ProgressWindow"));
        standIn(QStringLiteral("Mainbd"));
        standIn(QStringLiteral("Seltkfg"));
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void moveTo(int day, int hour = 9) { now = QDateTime(day0.addDays(day), QTime(hour, 0)); }

    Selmnsj* selection() { return qobject_cast<Selmnsj*>(hub->find(QStringLiteral("Selmnsj"))); }
    ProgressWindow* progress() { return qobject_cast<ProgressWindow*>(hub->find(QStringLiteral("ProgressWindow"))); }

    // Smart selection opened as the catalogue's entry opens it, on chapter `chapter`.
    Selmnsj* openSelection(int chapter = 0)
    {
        ctx().BankCipherAlphabet = ctx().keys.bankAlphabet;
        chooseCatalogueBank(ctx().bank);
        auto* s = qobject_cast<Selmnsj*>(hub->show(QStringLiteral("Selmnsj")));
        if (s && chapter != 0)
            click(s->Label5[chapter]);
        return s;
    }
    void closeSelection()
    {
        if (Selmnsj* s = selection())
            hub->unload(s);
        flush();
    }
    // "今日应复习（n）" and "错题本（n）" as smart selection shows them now, on chapter `chapter`.
    QStringList reviewCaptions(int chapter = 0)
    {
        Selmnsj* s = openSelection(chapter);
        if (!s)
            return {};
        const QStringList captions{s->Label6[ReviewFilters::Due]->text(), s->Label6[ReviewFilters::WrongBook]->text()};
        closeSelection();
        return captions;
    }

    // A practice session from smart selection on `chapter` and history filter `filter`, every question
    // answered (right unless its id is in `wrong`) by clicking its option text, then "交卷". Returns the
    // ids in the order they were answered.
    QList<qint64> practise(int chapter, int filter, const QSet<qint64>& wrong = {}, int limit = 1000)
    {
        Selmnsj* s = openSelection(chapter);
        if (!s)
            return {};
        click(s->Label6[filter]);
        click(s->Command2);
        flush();
        auto* board = qobject_cast<PracticeBoard*>(hub->find(QStringLiteral("Formlxty")));
        if (!board)
            return {};
        SessionState& st = ctx().session;
        QList<qint64> ids;
        for (int i = 1; i <= st.QuestionCount && i <= limit; ++i) {
            if (i > 1)
                click(board->Command2); // 下一题
            const qint64 id = st.SessionPaper->field(QStringLiteral("id")).toLongLong();
            const int key = st.AnswerKey.value(st.CurrentPosition).toInt(); // 1 正确, 2 错误
            const int k = wrong.contains(id) ? 2 - key : key - 1;
            click(board->Label3[k]);
            ids << id;
        }
        click(board->Command4); // 交卷
        flush();
        return ids;
    }

    // A value of the data folder's test.dat, read on a connection of its own.
    QVariant bankScalar(const QString& sql, const QVariantList& params = {})
    {
        Connection c;
        openDataFile(c, ctx().bankFile(), ctx().keys);
        return c.scalar(sql, params);
    }
    std::optional<ReviewState> state(qint64 id)
    {
        Connection c;
        openDataFile(c, ctx().bankFile(), ctx().keys);
        const qint64 qid = c.scalar(QStringLiteral("select rowid from cwkjzt13 where id = ?"), {id}).toLongLong();
        return readReviewState(c, QStringLiteral("cwkjzt13"), qid);
    }
    qint64 qidOf(qint64 id)
    {
        return bankScalar(QStringLiteral("select rowid from cwkjzt13 where id = ?"), {id}).toLongLong();
    }
};

QString due(int n)
{
    return QStringLiteral("今日应复习（%1）").arg(n);
}
QString book(int n)
{
    return QStringLiteral("错题本（%1）").arg(n);
}

// ---- The child of the kill test: one practice judgement in its own process, killed at `moment`. ----

int runChild(const QString& dataDir, const QString& moment)
{
    AppContext ctx;
    ctx.dataDir = dataDir;
    ctx.pictureDir = dataDir;
    loadKeys(ctx);
    LoadSettingsRecord(ctx);
    ctx.BankCipherAlphabet = ctx.keys.bankAlphabet;
    chooseCatalogueBank(ctx.bank);
    ctx.bank.ChapterFilter = QStringLiteral(" and th= %1").arg(trueFalseChapter);
    ctx.settings.composition = {};
    ctx.settings.composition.MNpaixt = 24;
    ctx.session.SessionMode = QStringLiteral("练习模式");
    OpenQuestionBankStore(ctx);
    AssemblePracticeSession(ctx);
    const QByteArray wanted = moment.toUtf8();
    ctx.crashProbe = [wanted](const char* at) {
        if (wanted == at)
            ::kill(::getpid(), SIGKILL);
    };
    RecordPracticeResult(ctx, false);
    std::fputs("NOT KILLED\n", stdout);
    return 3;
}

} // namespace

class TestReview : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void dueCountsAndWrongBookFollowTheClock();
    void reviewFiltersCombineWithChapterAndType();
    void examDateBringsEveryAnsweredQuestionForward();
    void goReviewOpensSmartSelectionOnDue();
    void examDateIsKeptAndRefusedWhenPast();
    void examHandInWritesReviewStates();
    void killedJudgementLeavesBothOrNeither_data();
    void killedJudgementLeavesBothOrNeither();
    void earlierFolderGainsTheTableAtFirstUse();
    void editedQuestionStartsItsReviewAfresh();
};

// Six true/false questions answered on day 0, the fifth and sixth wrong; then the days go by.
void TestReview::dueCountsAndWrongBookFollowTheClock()
{
    ReviewRig rig;
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(0)}));

    const QSet<qint64> wrong{1053, 1054};
    QCOMPARE(rig.practise(trueFalseChapter, allFilter, wrong, 6), (QList<qint64>{1049, 1050, 1051, 1052, 1053, 1054}));
    QCOMPARE(rig.bankScalar(QStringLiteral("select count(*) from reviewstate")).toInt(), 6);
    // Nothing is due the day it was answered; the two wrong ones are in the book at once.
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(2)}));
    rig.moveTo(0, 23);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(2)}));

    // Day 1: the wrong ones (interval 1 day) are due; the right ones (4 days) not yet.
    rig.moveTo(1);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(2), book(2)}));
    QCOMPARE(rig.practise(0, ReviewFilters::Due), (QList<qint64>{1053, 1054}));
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(2)})); // one right answer is not three
    QCOMPARE(rig.state(1053)->streak, 1);

    // Day 4: the four right ones are due (4 days), and the two (again, good: 2 days) since day 3.
    rig.moveTo(3);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(2), book(2)}));
    rig.moveTo(4);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(6), book(2)}));
    QCOMPARE(rig.practise(0, ReviewFilters::Due).size(), 6);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(2)}));

    // The third right answer in a row takes them out of the book: the count drops.
    const ReviewState s = *rig.state(1053);
    QCOMPARE(s.streak, 2);
    const int next = int(day0.daysTo(QDateTime::fromSecsSinceEpoch(s.due).date()));
    QVERIFY(next > 4);
    rig.moveTo(next);
    QCOMPARE(rig.practise(0, ReviewFilters::WrongBook), (QList<qint64>{1053, 1054}));
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(0)}));
    QCOMPARE(rig.state(1053)->streak, 3);
    QCOMPARE(rig.state(1053)->lapses, 1);

    // A new wrong answer puts a question back.
    QCOMPARE(rig.practise(trueFalseChapter, allFilter, {1049}, 1), (QList<qint64>{1049}));
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(1)}));
    QCOMPARE(rig.state(1049)->lapses, 1);
    QCOMPARE(rig.state(1049)->streak, 0);
    // Counters and review states went together: every judgement counted once in each.
    QCOMPARE(rig.bankScalar(QStringLiteral("select selnum from cwkjzt13 where id = 1053")).toInt(), 1 + 4);
    QCOMPARE(rig.state(1053)->reviews, 4);
    QCOMPARE(rig.bankScalar(QStringLiteral("select selnum from cwkjzt13 where id = 1049")).toInt(), 1 + 3);
    QCOMPARE(rig.state(1049)->reviews, 3);
}

// The review filters combine with chapter and type as the nine do: the counts, the type captions, and
// the session "练习模式" starts over exactly those questions.
void TestReview::reviewFiltersCombineWithChapterAndType()
{
    ReviewRig rig;
    // Wrong on day 0: three true/false questions.
    QCOMPARE(rig.practise(trueFalseChapter, allFilter, {1049, 1050, 1051}, 3).size(), 3);
    rig.moveTo(1);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(3), book(3)}));
    QCOMPARE(rig.reviewCaptions(1), (QStringList{due(0), book(0)}));
    QCOMPARE(rig.reviewCaptions(trueFalseChapter), (QStringList{due(3), book(3)}));

    Selmnsj* s = rig.openSelection(trueFalseChapter);
    QVERIFY(s);
    click(s->Label6[ReviewFilters::WrongBook]);
    QVERIFY(s->Option1[ReviewFilters::WrongBook]->isChecked());
    QCOMPARE(s->Check3->text(), QStringLiteral("判断选择（3）"));
    QCOMPARE(s->Check1->text(), QStringLiteral("单项选择（0）"));
    QCOMPARE(s->Label1->text(), QStringLiteral("当前您挑选的试题数为：（3）"));
    // The nine keep their places and meaning.
    QCOMPARE(s->Label6[4]->text(), QStringLiteral("一次及以上做错"));
    click(s->Label6[4]);
    QCOMPARE(s->Check3->text(), QStringLiteral("判断选择（3）"));
    click(s->Label6[2]);
    QCOMPARE(s->Check3->text(), QStringLiteral("判断选择（21）"));
    // A chapter with none of them, then back.
    click(s->Label6[ReviewFilters::Due]);
    click(s->Label5[1]);
    QCOMPARE(s->Label6[ReviewFilters::Due]->text(), due(0));
    QCOMPARE(s->Label1->text(), QStringLiteral("当前您挑选的试题数为：（0）"));
    click(s->Label5[trueFalseChapter]);
    QCOMPARE(s->Label1->text(), QStringLiteral("当前您挑选的试题数为：（3）"));
    click(s->Command2);
    rig.flush();
    QCOMPARE(rig.ctx().session.QuestionCount, 3);
    QCOMPARE(rig.ctx().session.SessionPaper->field(QStringLiteral("id")).toInt(), 1049);
}

// The exam date set in the progress window: every answered question whose review would fall after the
// exam is due on its day among the last three, and nothing reaches past the exam.
void TestReview::examDateBringsEveryAnsweredQuestionForward()
{
    ReviewRig rig;
    const QList<qint64> ids = rig.practise(trueFalseChapter, allFilter, {}, 3);
    rig.moveTo(4);
    rig.practise(0, ReviewFilters::Due); // good twice: next in 15 days, day 19
    QCOMPARE(rig.state(ids[0])->due - rig.state(ids[0])->lastReview, 15 * 86400);

    rig.hub->show(QStringLiteral("Mainbd"));
    auto* history = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(history);
    click(history->Command3);
    ProgressWindow* w = rig.progress();
    QVERIFY(w);
    QCOMPARE(w->ExamDateLabel->text(), QStringLiteral("考试日期：未设定"));
    QCOMPARE(w->DaysLeftLabel->text(), QStringLiteral("未设定考试日期"));
    QCOMPARE(w->PlanChart->plan().days.size(), 14);
    QCOMPARE(w->PlanChart->plan().due.value(0), 0);
    QVERIFY(!w->Command4->isEnabled());

    const QDate exam = day0.addDays(12);
    w->ExamDateEdit->setDate(exam);
    click(w->Command3);
    QCOMPARE(w->ExamDateLabel->text(), QStringLiteral("考试日期：2027-03-13"));
    QCOMPARE(w->DaysLeftLabel->text(), QStringLiteral("距考试还有8天"));
    QVERIFY(w->Command4->isEnabled());
    // Days 4..11 shown; the three questions on days 9, 10, 11 by their key mod 3.
    const ReviewPlan& plan = w->PlanChart->plan();
    QCOMPARE(plan.days.size(), 8);
    QCOMPARE(plan.days.last(), day0.addDays(11));
    QVector<int> expected(8, 0);
    for (qint64 id : ids)
        ++expected[5 + int(rig.qidOf(id) % 3)];
    QCOMPARE(plan.due, expected);
    QCOMPARE(w->PlanChart->rowTexts().first(), QStringLiteral("今天：0题"));
    QCOMPARE(w->DueTodayLabel->text(), QStringLiteral("今日应复习：0题"));
    QVERIFY(!w->Command2->isEnabled());
    rig.hub->unload(w);
    rig.flush();

    // Smart selection agrees, day by day (a question not reviewed on its day stays due).
    int seen = 0;
    for (int d = 9; d <= 11; ++d) {
        rig.moveTo(d);
        seen += expected[d - 4];
        QCOMPARE(rig.reviewCaptions().first(), due(seen));
    }
    // Reviewed on the last day before the exam: nothing more is due before it, and nothing after it
    // until the exam day has come.
    QCOMPARE(rig.practise(0, ReviewFilters::Due).size(), 3);
    QCOMPARE(rig.reviewCaptions().first(), due(0));
    rig.moveTo(11, 23);
    QCOMPARE(rig.reviewCaptions().first(), due(0));
    // On the exam day the date moves nothing: the scheduler's own due times are back.
    rig.moveTo(12);
    QCOMPARE(rig.reviewCaptions().first(), due(0));
}

// "去复习" in the progress window reaches smart selection through the hub, on all chapters and
// "今日应复习", and the windows that led there make way.
void TestReview::goReviewOpensSmartSelectionOnDue()
{
    ReviewRig rig;
    rig.practise(trueFalseChapter, allFilter, {1049, 1050}, 5);
    rig.moveTo(1);
    rig.hub->show(QStringLiteral("Mainbd"));
    auto* history = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    QVERIFY(history);
    click(history->Command3);
    QPointer<ProgressWindow> w = rig.progress();
    QVERIFY(w);
    QCOMPARE(w->DueTodayLabel->text(), QStringLiteral("今日应复习：2题"));
    QCOMPARE(w->WrongBookLabel->text(), QStringLiteral("错题本：2题"));
    QCOMPARE(w->PlanChart->plan().due.mid(0, 4), (QVector<int>{2, 0, 0, 3}));
    QVERIFY(w->Command2->isEnabled());
    rig.desk.messages.clear(); // the practice session's end asked its question
    click(w->Command2);
    rig.flush();
    QVERIFY(!w);
    QVERIFY(!rig.hub->find(QStringLiteral("Form1")));
    QVERIFY(!rig.hub->find(QStringLiteral("Mainbd")));
    Selmnsj* s = rig.selection();
    QVERIFY(s && s->isVisible());
    QVERIFY(s->Option1[ReviewFilters::Due]->isChecked());
    QVERIFY(s->Option2[0]->isChecked());
    QCOMPARE(s->Label6[ReviewFilters::Due]->text(), due(2));
    QCOMPARE(s->Label1->text(), QStringLiteral("当前您挑选的试题数为：（2）"));
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestReview::examDateIsKeptAndRefusedWhenPast()
{
    ReviewRig rig;
    QCOMPARE(ReadExamDate(rig.ctx()), std::optional<QDate>());
    rig.hub->show(QStringLiteral("Mainbd"));
    auto* history = qobject_cast<Form1*>(rig.hub->show(QStringLiteral("Form1")));
    click(history->Command3);
    ProgressWindow* w = rig.progress();
    QVERIFY(w);
    // The edit offers no day before today; a day that has passed while the window stood open is refused.
    QCOMPARE(w->ExamDateEdit->minimumDate(), day0);
    QCOMPARE(w->ExamDateEdit->date(), day0.addDays(30));
    w->ExamDateEdit->setDate(day0.addDays(1));
    rig.moveTo(2);
    click(w->Command3);
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].text, QStringLiteral("考试日期不能早于今天。"));
    QCOMPARE(ReadExamDate(rig.ctx()), std::optional<QDate>());
    w->ExamDateEdit->setDate(day0.addDays(30));
    click(w->Command3);
    QCOMPARE(ReadExamDate(rig.ctx()), std::optional<QDate>(day0.addDays(30)));
    QCOMPARE(w->DaysLeftLabel->text(), QStringLiteral("距考试还有28天"));
    click(w->Command4);
    QCOMPARE(ReadExamDate(rig.ctx()), std::optional<QDate>());
    QCOMPARE(w->ExamDateLabel->text(), QStringLiteral("考试日期：未设定"));
    // A value that is no date is told with its cause, not taken for "none".
    {
        Connection c;
        openDataFile(c, rig.ctx().scoreFile(), rig.ctx().keys);
        c.executeRaw(QStringLiteral("insert into examdate values ('三月')"));
    }
    try {
        ReadExamDate(rig.ctx());
        QFAIL("a damaged exam date was read");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("考试日期记录已损坏")), qPrintable(e.message()));
    }
    // Smart selection says so and counts without the date; the progress window says so in its place.
    rig.desk.messages.clear();
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.contains(QStringLiteral("考试日期记录已损坏：“三月”不是日期")),
             qPrintable(rig.desk.messages[0].text));
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("今日应复习暂按没有考试日期计算")));
    QCOMPARE(s->Label6[ReviewFilters::Due]->text(), due(0));
    rig.closeSelection();
    click(w->Command4); // the plan is read again: cleared, the damaged row goes with it
    QVERIFY(w->PlanNote->text().isEmpty() || !w->PlanNote->text().contains(QStringLiteral("无法读取")));
    {
        Connection c;
        openDataFile(c, rig.ctx().scoreFile(), rig.ctx().keys);
        c.executeRaw(QStringLiteral("insert into examdate values ('三月')"));
    }
    rig.hub->unload(w);
    rig.flush();
    click(history->Command3);
    QVERIFY2(rig.progress()->PlanNote->text().contains(QStringLiteral("考试日期无法读取")),
             qPrintable(rig.progress()->PlanNote->text()));
}

// The first hand-in of a mock exam raises the counters and writes the review states of the answered
// questions in the same transaction; unanswered ones get none.
void TestReview::examHandInWritesReviewStates()
{
    ReviewRig rig;
    AppContext& ctx = rig.ctx();
    ctx.BankCipherAlphabet = ctx.keys.bankAlphabet;
    chooseCatalogueBank(ctx.bank);
    OpenQuestionBankStore(ctx);
    QCOMPARE(AssembleExamPaper(ctx, 1, QStringLiteral("财会真题模拟试卷一")), ExamPaperResult::Ready);
    SessionState& s = ctx.session;
    s.GivenAnswers[1] = s.AnswerKey[1];                                   // right
    s.GivenAnswers[2] = s.AnswerKey[2] == QLatin1String("1") ? "2" : "1"; // wrong
    s.SessionPaper->setAbsolutePosition(1);
    const qint64 first = s.SessionPaper->rowid();
    s.SessionPaper->setAbsolutePosition(2);
    const qint64 second = s.SessionPaper->rowid();
    const HandInResult r = MarkAtHandIn(ctx, 600);
    QVERIFY2(r.statisticsSaved, qPrintable(r.error));
    s.SessionPaper.reset();
    CloseQuestionBankStore(ctx);
    QCOMPARE(rig.bankScalar(QStringLiteral("select count(*) from reviewstate")).toInt(), 2);
    Connection c;
    openDataFile(c, ctx.bankFile(), ctx.keys);
    QCOMPARE(readReviewState(c, QStringLiteral("cwkjzt13"), first)->streak, 1);
    QCOMPARE(readReviewState(c, QStringLiteral("cwkjzt13"), second)->lapses, 1);
    QCOMPARE(readReviewState(c, QStringLiteral("cwkjzt13"), first)->lastReview, rig.now.toSecsSinceEpoch());
}

void TestReview::killedJudgementLeavesBothOrNeither_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("written");
    QTest::newRow("killed between the counter and the review state") << "counter-raised" << false;
    QTest::newRow("killed inside the judgement's transaction") << "counts-before-commit" << false;
    QTest::newRow("killed right after its commit") << "counts-after-commit" << true;
}

void TestReview::killedJudgementLeavesBothOrNeither()
{
    QFETCH(QString, moment);
    QFETCH(bool, written);
    TestData data;
    data.build(demoBank());
    const QString dir = data.ctx().dataDir;

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("REVIEW_CHILD_DIR"), dir);
    env.insert(QStringLiteral("REVIEW_CHILD_MOMENT"), moment);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted(30000));
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(!child.readAllStandardOutput().contains("NOT KILLED"));

    // The first question of the chapter, 1049: its counter and its review state.
    Connection c;
    openDataFile(c, data.ctx().bankFile(), data.keys());
    QCOMPARE(c.scalar(QStringLiteral("select selnum from cwkjzt13 where id = 1049")).toInt(), written ? 2 : 1);
    const bool table = hasReviewTable(c);
    const int states = table ? c.scalar(QStringLiteral("select count(*) from reviewstate")).toInt() : 0;
    QCOMPARE(states, written ? 1 : 0);
    if (written) {
        const qint64 qid = c.scalar(QStringLiteral("select rowid from cwkjzt13 where id = 1049")).toLongLong();
        QCOMPARE(readReviewState(c, QStringLiteral("cwkjzt13"), qid)->lapses, 1);
    }
}

// A data folder made before review states: no table until the first judgement (smart selection only
// reads, and counts nothing for the two filters); its counters stay, and the
// questions answered before have no state (nothing due, nothing in the book) until answered again.
void TestReview::earlierFolderGainsTheTableAtFirstUse()
{
    const QVector<SourceQuestion> questions{TestData::q(1, 3, 1, QStringLiteral("1"), 4, 1),
                                            TestData::q(2, 3, 1, QStringLiteral("2"), 3, 3),
                                            TestData::q(3, 3, 1, QStringLiteral("1"))};
    ReviewRig rig(TestData::bank({QStringLiteral("第一章")}, questions));
    {
        Connection c;
        openDataFile(c, rig.ctx().bankFile(), rig.ctx().keys);
        QVERIFY(!hasReviewTable(c));
    }
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(s->Label6[ReviewFilters::Due]->text(), due(0));
    QCOMPARE(s->Label6[ReviewFilters::WrongBook]->text(), book(0));
    click(s->Label6[4]); // 一次及以上做错: question 1, by its counters
    QCOMPARE(s->Check3->text(), QStringLiteral("判断选择（1）"));
    click(s->Label6[ReviewFilters::Due]);
    QCOMPARE(s->Check3->text(), QStringLiteral("判断选择（0）"));
    rig.closeSelection();
    QCOMPARE(rig.bankScalar(QStringLiteral("select count(*) from sqlite_master where name = 'reviewstate'")).toInt(),
             0);
    QCOMPARE(rig.bankScalar(QStringLiteral("select selnum from cwkjzt13 where id = 1")).toInt(), 4);

    // Question 2 answered wrong now: it has a state, its counters go on from where they were.
    rig.practise(0, allFilter, {2}, 2);
    QCOMPARE(rig.bankScalar(QStringLiteral("select selnum from cwkjzt13 where id = 2")).toInt(), 4);
    QCOMPARE(rig.bankScalar(QStringLiteral("select rightnum from cwkjzt13 where id = 2")).toInt(), 3);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(1)}));
    QCOMPARE(rig.state(2)->reviews, 1);
}

// Editing a question sets its counters back to "never done"; its review state goes with them, so an
// edited question leaves 错题本 and is not due, and only its own state goes.
void TestReview::editedQuestionStartsItsReviewAfresh()
{
    const QVector<SourceQuestion> questions{TestData::q(1, 3, 1, QStringLiteral("1")),
                                            TestData::q(2, 3, 1, QStringLiteral("2"))};
    ReviewRig rig(TestData::bank({QStringLiteral("第一章")}, questions));
    rig.practise(0, allFilter, {1, 2});
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(2)}));
    QVERIFY(rig.state(2));

    AppContext& c = rig.ctx();
    OpenQuestionBankStore(c);
    c.session.SessionPaper = std::make_unique<Recordset>(
        *c.QuestionBankStore, QStringLiteral("select * from cwkjzt13 where id = 2"), CursorKind::Keyset);
    EditorQuestion edited = ReadEditorQuestion(c);
    edited.analysis = QStringLiteral("改过的解析");
    SaveEditedQuestion(c, edited);
    c.session.SessionPaper.reset();
    CloseQuestionBankStore(c);

    QVERIFY(!rig.state(2));
    QVERIFY(rig.state(1));
    QCOMPARE(rig.bankScalar(QStringLiteral("select selnum from cwkjzt13 where id = 2")).toInt(), 1);
    QCOMPARE(rig.reviewCaptions(), (QStringList{due(0), book(1)}));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString childDir = qEnvironmentVariable("REVIEW_CHILD_DIR");
    if (!childDir.isEmpty())
        return runChild(childDir, qEnvironmentVariable("REVIEW_CHILD_MOMENT"));
    TestReview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_review.moc"
