// A mock exam that the program stopped in the middle of: what the exam board keeps as the learner
// works, and what the next start of the program offers, through the real windows on copies of a
// small bank. The kill tests start this test program again as a child process that sits an exam and
// is killed with SIGKILL.
#include "app/Mainbd.h"
#include "app/RunningInstance.h"
#include "app/Startup.h"
#include "app/Windows.h"
#include "exam/ExamAssembly.h"
#include "exam/ExamJournal.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "platform/AppHub.h"
#include "platform/Widgets.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "store/StoreError.h"
#include "support/Clicks.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const QString paperTitle = QStringLiteral("财会真题模拟卷甲");
const QString resumeQuestion = QStringLiteral("上次的全真模式考试尚未交卷（剩余时间 %1），是否继续？");
const QString damagedText = QStringLiteral("上次未完成的全真模式考试记录已损坏，无法接着考，已将其清除。");

// Paper 1 in the order of the paper (tx, id): 1 (single, B), 2 (single, A), 3 (multiple, AC),
// 4 (true/false, B), 5 (calculation, BD); points 1, 1, 2, 1, 2. Question 11 is paper 2's.
SourceSet bank()
{
    return TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙")},
                          {TestData::q(3, 2, 1, QStringLiteral("13")), TestData::q(1, 1, 1, QStringLiteral("2"), 3, 2),
                           TestData::q(11, 1, 2, QStringLiteral("1")), TestData::q(5, 5, 1, QStringLiteral("24"), 2, 1),
                           TestData::q(4, 3, 1, QStringLiteral("2")), TestData::q(2, 1, 1, QStringLiteral("1"))});
}

void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One run of the program on a data folder: its own context (keys read from the folder as at start),
// desktop and hub with every window.
struct Run {
    AppContext ctx;
    ScriptedDesktop desk;
    std::unique_ptr<TestHub> hub;

    explicit Run(const QString& dataDir)
    {
        ctx.dataDir = dataDir;
        ctx.pictureDir = QFileInfo(dataDir).path();
        loadKeys(ctx);
        hub = std::make_unique<TestHub>(ctx, desk);
        registerAllWindows(*hub);
    }
    ~Run()
    {
        ctx.session.SessionPaper.reset();
        hub.reset();
        flush();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The program starts: the main board, and what it asks once it is up.
    Mainbd* start()
    {
        auto* main = qobject_cast<Mainbd*>(hub->show(QStringLiteral("Mainbd")));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        flush();
        return main;
    }
    // What "全真模式" on paper 1 does; the countdown is stopped so that the test ticks it itself.
    Formcsdt* startExam(int limitMinutes = 150, int delayMinutes = 0)
    {
        LoadSettingsRecord(ctx);
        ctx.BankCipherAlphabet = ctx.keys.bankAlphabet;
        ctx.bank.BankTable = QStringLiteral("cwkjzt13");
        ctx.bank.ChapterKey = QStringLiteral("cwkjztsj");
        ctx.bank.BankName = QStringLiteral("财会真题");
        ctx.bank.ChapterLabel = QStringLiteral("模拟卷甲");
        OpenQuestionBankStore(ctx);
        if (AssembleExamPaper(ctx, 1, paperTitle) != ExamPaperResult::Ready)
            return nullptr;
        ctx.settings.ExamTimeLimit = qint16(limitMinutes);
        ctx.settings.SubmitDelayMinutes = qint16(delayMinutes);
        auto* b = qobject_cast<Formcsdt*>(hub->show(QStringLiteral("Formcsdt")));
        if (!b)
            return nullptr;
        ctx.session.SessionPaper->moveFirst();
        b->ShowExamQuestion();
        b->Timer1->stop();
        return b;
    }
    Formcsdt* board() { return qobject_cast<Formcsdt*>(hub->find(QStringLiteral("Formcsdt"))); }
    Form4* sheet() { return qobject_cast<Form4*>(hub->find(QStringLiteral("Form4"))); }
    Mainbd* mainBoard() { return qobject_cast<Mainbd*>(hub->find(QStringLiteral("Mainbd"))); }
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            QVERIFY(QMetaObject::invokeMethod(board()->Timer1, "timeout"));
    }
    void chooseItem(int index)
    {
        Form4* f = sheet();
        QVERIFY(f);
        f->List1->doItemsLayout();
        QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {},
                          f->List1->visualItemRect(f->List1->item(index)).center());
        flush();
    }
};

// What the learner does before the program stops: question 1 B (right), question 2 B (wrong) and
// marked, question 3 A and C (right) ticked and not yet left; 7 seconds of the countdown.
void answerThreeQuestions(Run& run)
{
    Formcsdt* b = run.board();
    click(b->Label3[1]);
    click(b->Command2);
    click(b->Label3[1]);
    click(b->Check4);
    click(b->Command2);
    click(b->Label3[0]);
    click(b->Label3[2]);
    run.tick(7);
}

// The data folder as a crash leaves it: every file copied while the program still holds them open.
QString crashCopy(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        if (name.endsWith(QLatin1String("-shm")))
            continue;
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
    return to;
}

// A bank whose program stopped during an exam, three questions answered and seven seconds gone.
struct StoppedExam {
    TestData data;
    QTemporaryDir crash;
    QString copy; // the data folder as the stop left it
};

bool stopMidExam(StoppedExam& stopped)
{
    stopped.data.build(bank());
    Run before(stopped.data.ctx().dataDir);
    if (!before.startExam())
        return false;
    answerThreeQuestions(before);
    stopped.copy = crashCopy(stopped.data.ctx().dataDir, stopped.crash.filePath(QStringLiteral("data")));
    return !QTest::currentTestFailed();
}

std::optional<ExamResumeRecord> recordIn(const QString& dataDir)
{
    AppContext c;
    c.dataDir = dataDir;
    loadKeys(c);
    Connection db;
    db.open(c.bankFile(), c.keys.databaseKey);
    return ReadExamResumeRecord(db);
}

QVariant bankValue(const QString& dataDir, const QString& sql)
{
    AppContext c;
    c.dataDir = dataDir;
    loadKeys(c);
    Connection db;
    db.open(c.bankFile(), c.keys.databaseKey);
    return db.scalar(sql);
}

void changeBank(const QString& dataDir, const QString& sql)
{
    AppContext c;
    c.dataDir = dataDir;
    loadKeys(c);
    Connection db;
    db.open(c.bankFile(), c.keys.databaseKey);
    db.executeRaw(sql);
}

int scoreRows(const QString& dataDir)
{
    AppContext c;
    c.dataDir = dataDir;
    loadKeys(c);
    Connection db;
    db.open(c.scoreFile(), c.keys.databaseKey);
    return db.scalar(QStringLiteral("select count(*) from score")).toInt();
}

int selnum(const QString& dataDir, int id)
{
    return bankValue(dataDir, QStringLiteral("select selnum from cwkjzt13 where id=%1").arg(id)).toInt();
}

// ---- The child: sits an exam in its own process, says "READY" and waits to be killed. ----

// Another program holding test.dat: a write lock (BEGIN IMMEDIATE) from "LOCKED" until its input ends.
int holdLock(const QString& dataDir)
{
    AppContext c;
    c.dataDir = dataDir;
    loadKeys(c);
    Connection db;
    db.open(c.bankFile(), c.keys.databaseKey);
    db.begin();
    std::fputs("LOCKED\n", stdout);
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    db.rollback();
    return 0;
}

// The program running on the folder, a mock exam under way on a minimised board: "READY", and
// "FORWARD <minimised>" each time a later start asks it to come forward.
int runProgram(const QString& dataDir)
{
    installFontSubstitutes();
    Run run(dataDir);
    RunningInstance instance(dataDir);
    if (startProgram(*run.hub, true, QString(), &instance))
        return 3;
    if (!run.startExam())
        return 2;
    click(run.board()->Label3[1]);
    run.board()->showMinimized();
    QObject::connect(&instance, &RunningInstance::comeForwardAsked, [&] {
        std::printf("FORWARD %d\n", run.board()->isMinimized() ? 1 : 0);
        std::fflush(stdout);
    });
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int runChild(const QString& dataDir, const QString& scene)
{
    if (scene == QLatin1String("hold-lock"))
        return holdLock(dataDir);
    if (scene == QLatin1String("program"))
        return runProgram(dataDir);
    installFontSubstitutes();
    Run run(dataDir);
    if (!run.startExam())
        return 2;
    if (scene == QLatin1String("locked")) {
        // A second connection holds test.dat while the learner answers; released, one more second.
        Connection other;
        other.open(run.ctx.bankFile(), run.ctx.keys.databaseKey);
        other.begin();
        answerThreeQuestions(run);
        other.rollback();
        run.tick(1);
    } else {
        answerThreeQuestions(run);
    }
    if (scene == QLatin1String("marking"))
        run.ctx.crashProbe = [](const char* moment) {
            if (qstrcmp(moment, "marking-before-commit") == 0)
                ::kill(::getpid(), SIGKILL);
        };
    if (scene == QLatin1String("sheet") || scene == QLatin1String("marking"))
        click(run.board()->Command3);
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class TestExamResume : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    void cleanup() { flush(); }

    void everyChangeIsKeptWhenTheClickReturns_data();
    void everyChangeIsKeptWhenTheClickReturns();
    void resumedExamGoesOnWhereItStopped();
    void handedInExamResumesOnTheSheetCountedOnce();
    void declineAsksASecondTimeThenDiscards_data();
    void declineAsksASecondTimeThenDiscards();
    void changedPaperIsOnlyDiscarded_data();
    void changedPaperIsOnlyDiscarded();
    void damagedRecordIsToldOnceAndDiscarded_data();
    void damagedRecordIsToldOnceAndDiscarded();
    void endedExamLeavesNoRecord();
    void tableOfTheSameNameIsLeftAlone_data();
    void tableOfTheSameNameIsLeftAlone();
    void lockedBankNeitherStopsNorLosesTheExam();
    void secondStartOnARunningFolderTouchesNothing();
    void killedProgramLosesNothing_data();
    void killedProgramLosesNothing();
};

void TestExamResume::everyChangeIsKeptWhenTheClickReturns_data()
{
    QTest::addColumn<bool>("oldFolder");
    QTest::newRow("a folder made with the record's tables") << false;
    QTest::newRow("a folder made before them") << true;
}

// Each step read back on a connection of its own right after the click returns.
void TestExamResume::everyChangeIsKeptWhenTheClickReturns()
{
    QFETCH(bool, oldFolder);
    TestData data;
    data.build(bank());
    const QString dir = data.ctx().dataDir;
    QVERIFY(!recordIn(dir));
    const auto tables = [&] {
        return bankValue(dir, QStringLiteral("select count(*) from sqlite_master where name like 'examresume%'"))
            .toInt();
    };
    QCOMPARE(tables(), 2);
    if (oldFolder) {
        changeBank(dir, QStringLiteral("drop table examresumeanswer"));
        changeBank(dir, QStringLiteral("drop table examresume"));
        QVERIFY(!recordIn(dir));
    }

    Run run(dir);
    Formcsdt* b = run.startExam();
    QVERIFY(b);
    auto r = recordIn(dir);
    QVERIFY(r);
    QCOMPARE(r->phase, int(ExamResumeRecord::Answering));
    QCOMPARE(r->questionCount, 5);
    QCOMPARE(r->position, 1);
    QCOMPARE(r->remainingSeconds, 9000);
    QCOMPARE(r->answers, QVector<QString>(6));

    click(b->Label3[1]); // question 1: B
    QCOMPARE(recordIn(dir)->answers.value(1), QStringLiteral("2"));
    click(b->Option1[0]); // changed to A
    QCOMPARE(recordIn(dir)->answers.value(1), QStringLiteral("1"));
    click(b->Command2);
    QCOMPARE(recordIn(dir)->position, 2);
    click(b->Command2);
    click(b->Check1[0]); // question 3: A, then C, then A taken back
    click(b->Check1[2]);
    QCOMPARE(recordIn(dir)->answers.value(3), QStringLiteral("13"));
    click(b->Label3[0]);
    QCOMPARE(recordIn(dir)->answers.value(3), QStringLiteral("3"));
    click(b->Check4); // the mark is the bank's own, written at once
    QCOMPARE(bankValue(dir, QStringLiteral("select bz from cwkjzt13 where id=3")).toBool(), true);
    click(b->Command1);
    QCOMPARE(recordIn(dir)->position, 2);

    run.tick(1);
    QCOMPARE(recordIn(dir)->remainingSeconds, 8999);
    run.tick(3);
    QCOMPARE(recordIn(dir)->remainingSeconds, 8996);
    QVERIFY(run.desk.messages.isEmpty());
}

void TestExamResume::resumedExamGoesOnWhereItStopped()
{
    StoppedExam stopped;
    QVERIFY(stopMidExam(stopped));
    const QString copy = stopped.copy;

    Run after(copy);
    after.desk.answers << MsgAnswer::Yes;
    after.start();
    QCOMPARE(after.desk.messageTexts(), QStringList{resumeQuestion.arg(QStringLiteral("2:29:53"))});
    QCOMPARE(after.desk.messages[0].buttons, MsgButtons::YesNo);
    QCOMPARE(after.desk.messages[0].title, after.ctx.settings.BrandLine);
    QPointer<Formcsdt> b = after.board();
    QVERIFY(b && b->isVisible());
    QVERIFY(!after.mainBoard());
    QVERIFY(b->Timer1->isActive());
    b->Timer1->stop();

    // On question 3 with its choice, the clock where it was and going on from there.
    QCOMPARE(b->Label2->text(), QStringLiteral("3、第3题题干"));
    QVERIFY(b->Check1[0]->isChecked() && !b->Check1[1]->isChecked() && b->Check1[2]->isChecked());
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 2:29:53"));
    after.tick(1);
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 2:29:52"));
    QVERIFY(b->Command3->isEnabled());
    click(b->Command1);
    QCOMPARE(b->Label2->text(), QStringLiteral("2、第2题题干"));
    QVERIFY(b->Option1[1]->isChecked());
    QVERIFY(b->Check4->isChecked());
    click(b->Command1);
    QVERIFY(b->Option1[1]->isChecked());

    // Handing in marks exactly those answers: 1 and 3 right, 1 + 2 points.
    click(b->Command3);
    Form4* sheet = after.sheet();
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(sheet->Label3->text(), QStringLiteral("2"));
    QCOMPARE(sheet->Label1[6]->text(), QStringLiteral("3"));
    QCOMPARE(selnum(copy, 1), 4);
    QCOMPARE(selnum(copy, 2), 2);
    QCOMPARE(selnum(copy, 3), 2);
    QCOMPARE(selnum(copy, 4), 1);
    QCOMPARE(recordIn(copy)->phase, int(ExamResumeRecord::HandedIn));

    after.desk.answers << MsgAnswer::Ok;
    click(sheet->Command2);
    flush();
    QCOMPARE(scoreRows(copy), 1);
    QVERIFY(!recordIn(copy));
}

// Handed in and correcting when the program stopped: the sheet again, the first score kept, the bank
// counters not raised a second time.
void TestExamResume::handedInExamResumesOnTheSheetCountedOnce()
{
    TestData data;
    data.build(bank());
    QTemporaryDir crash;
    QString copy;
    {
        Run before(data.ctx().dataDir);
        QVERIFY(before.startExam());
        answerThreeQuestions(before);
        click(before.board()->Command3);
        QCOMPARE(before.sheet()->Label1[6]->text(), QStringLiteral("3"));
        before.chooseItem(1); // question 2 corrected to A on the board
        Formcsdt* b = before.board();
        QVERIFY(b && b->isVisible());
        click(b->Label3[0]);
        copy = crashCopy(data.ctx().dataDir, crash.filePath(QStringLiteral("data")));
    }
    QCOMPARE(selnum(copy, 1), 4);
    QCOMPARE(selnum(copy, 2), 2);

    Run after(copy);
    after.desk.answers << MsgAnswer::Yes;
    after.start();
    QCOMPARE(after.desk.messages.size(), 1);
    QVERIFY(
        after.desk.messages[0].text.startsWith(QStringLiteral("上次的全真模式考试已交卷，尚未结束考试（剩余时间 ")));
    Form4* sheet = after.sheet();
    QVERIFY(sheet && sheet->isVisible());
    QVERIFY(!after.mainBoard());
    QCOMPARE(sheet->Label3->text(), QStringLiteral("3"));    // the correction counts as right now
    QCOMPARE(sheet->Label1[6]->text(), QStringLiteral("3")); // the first score stays

    // Back to the board and handed in again: nothing is counted a second time.
    after.chooseItem(4);
    Formcsdt* b = after.board();
    QVERIFY(b && b->isVisible());
    QVERIFY(b->Check3->isVisible());
    click(b->Command3);
    QCOMPARE(selnum(copy, 1), 4);
    QCOMPARE(selnum(copy, 2), 2);
    QCOMPARE(selnum(copy, 3), 2);
    after.desk.answers << MsgAnswer::Ok;
    click(after.sheet()->Command2);
    flush();
    QCOMPARE(selnum(copy, 2), 2);
    AppContext c;
    c.dataDir = copy;
    loadKeys(c);
    Connection score;
    score.open(c.scoreFile(), c.keys.databaseKey);
    QCOMPARE(score.scalar(QStringLiteral("select count(*) from score")).toInt(), 1);
    QCOMPARE(score.scalar(QStringLiteral("select 成绩 from score")).toDouble(), 3.0);
    QCOMPARE(score.scalar(QStringLiteral("select 订正 from score")).toDouble(), 4.0);
    QCOMPARE(score.scalar(QStringLiteral("select 已答 from score")).toInt(), 3);
    QVERIFY(!recordIn(copy));
}

void TestExamResume::declineAsksASecondTimeThenDiscards_data()
{
    QTest::addColumn<QList<MsgAnswer>>("answers");
    QTest::addColumn<bool>("resumed");
    QTest::newRow("否, then 是: given up") << QList<MsgAnswer>{MsgAnswer::No, MsgAnswer::Yes} << false;
    QTest::newRow("否, 否, then 是: taken up")
        << QList<MsgAnswer>{MsgAnswer::No, MsgAnswer::No, MsgAnswer::Yes} << true;
}

void TestExamResume::declineAsksASecondTimeThenDiscards()
{
    QFETCH(QList<MsgAnswer>, answers);
    QFETCH(bool, resumed);
    StoppedExam stopped;
    QVERIFY(stopMidExam(stopped));
    const QString copy = stopped.copy;

    {
        Run after(copy);
        after.desk.answers = answers;
        after.start();
        const QString offer = resumeQuestion.arg(QStringLiteral("2:29:53"));
        const QString sure =
            QStringLiteral("确定放弃上次的全真模式考试吗？\n放弃后这次考试的作答不再保留，也不计入成绩记录。");
        const QStringList asked = resumed ? QStringList{offer, sure, offer} : QStringList{offer, sure};
        QCOMPARE(after.desk.messageTexts(), asked);
        QCOMPARE(bool(after.board()), resumed);
        QCOMPARE(bool(after.mainBoard() && after.mainBoard()->isVisible()), !resumed);
        QCOMPARE(bool(recordIn(copy)), resumed);
    }
    QCOMPARE(scoreRows(copy), 0);
    QCOMPARE(selnum(copy, 1), 3);
    if (!resumed) {
        Run again(copy);
        again.start();
        QVERIFY(again.desk.messages.isEmpty());
    }
}

void TestExamResume::changedPaperIsOnlyDiscarded_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("said");
    QTest::newRow("a question edited")
        << "update cwkjzt13_body set jx = 'x' || jx where qid = (select rowid from cwkjzt13 where id = 4)"
        << QStringLiteral("第4题已被修改");
    QTest::newRow("a question added") << "update cwkjzt13 set th = 1 where id = 11"
                                      << QStringLiteral("试卷的题目有增删（原有5题，现有6题）");
    QTest::newRow("a question deleted") << "delete from cwkjzt13 where id = 5"
                                        << QStringLiteral("试卷的题目有增删（原有5题，现有4题）");
    QTest::newRow("a question of another paper instead")
        << "update cwkjzt13 set th = case id when 2 then 2 when 11 then 1 else th end"
        << QStringLiteral("试卷的题目有增删（第2题已不是原来的题目）");
    QTest::newRow("the paper gone from the catalogue")
        << "delete from zhang where zjh = '模拟卷甲'" << QStringLiteral("这套试卷（模拟卷甲）已不在题库中");
    QTest::newRow("the bank table gone") << "drop table cwkjzt13" << QStringLiteral("这套试卷（模拟卷甲）已不在题库中");
    QTest::newRow("only the learner's counters and marks: still offered")
        << "update cwkjzt13 set selnum = selnum + 7, rightnum = 0, bz = 1" << QString();
}

void TestExamResume::changedPaperIsOnlyDiscarded()
{
    QFETCH(QString, change);
    QFETCH(QString, said);
    StoppedExam stopped;
    QVERIFY(stopMidExam(stopped));
    const QString copy = stopped.copy;
    changeBank(copy, change);

    Run after(copy);
    after.desk.answers << MsgAnswer::No << MsgAnswer::Yes;
    after.start();
    QCOMPARE(after.desk.messages.size(), said.isEmpty() ? 2 : 1);
    const ScriptedDesktop::Message& m = after.desk.messages[0];
    if (said.isEmpty()) {
        QCOMPARE(m.text, resumeQuestion.arg(QStringLiteral("2:29:53")));
        return;
    }
    QCOMPARE(m.buttons, MsgButtons::Ok);
    QCOMPARE(m.text, QStringLiteral("上次的全真模式考试（剩余时间 2:29:53）无法接着考：%1。\n"
                                    "试卷已与考试时不同，这次考试只能放弃，不计入成绩记录。")
                         .arg(said));
    QVERIFY(!after.board());
    QVERIFY(after.mainBoard() && after.mainBoard()->isVisible());
    QVERIFY(!recordIn(copy));
    QCOMPARE(scoreRows(copy), 0);
}

void TestExamResume::damagedRecordIsToldOnceAndDiscarded_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a version to come") << "update examresume set version = 9";
    QTest::newRow("an answer that is none") << "update examresumeanswer set answer = '9' where position = 2";
    QTest::newRow("answer digits out of order") << "update examresumeanswer set answer = '31' where position = 3";
    QTest::newRow("a position off the paper") << "update examresume set position = 99";
    QTest::newRow("text for the time left") << "update examresume set remainingseconds = 'abc'";
    QTest::newRow("more time left than the exam has") << "update examresume set remainingseconds = 9001";
    QTest::newRow("a question missing") << "delete from examresumeanswer where position = 4";
    QTest::newRow("two records") << "insert into examresume select * from examresume";
    QTest::newRow("no header") << "delete from examresume";
    QTest::newRow("a short digest") << "update examresumeanswer set digest = x'00' where position = 1";
    QTest::newRow("half of it gone") << "drop table examresumeanswer";
    QTest::newRow("a column gone")
        << "alter table examresume rename to old\ncreate table examresume as select version, banktable from old";
    QTest::newRow("a bank name that is not one") << "update examresume set banktable = 'cwkjzt13; drop table zhang'";
}

void TestExamResume::damagedRecordIsToldOnceAndDiscarded()
{
    QFETCH(QString, damage);
    StoppedExam stopped;
    QVERIFY(stopMidExam(stopped));
    const QString copy = stopped.copy;
    for (const QString& statement : damage.split(u'\n'))
        changeBank(copy, statement);

    {
        Run after(copy);
        after.start();
        QCOMPARE(after.desk.messages.size(), 1);
        QVERIFY2(after.desk.messages[0].text.startsWith(damagedText), qPrintable(after.desk.messages[0].text));
        QCOMPARE(after.desk.messages[0].buttons, MsgButtons::Ok);
        QVERIFY(after.mainBoard() && after.mainBoard()->isVisible());
        QVERIFY(!after.board());
        // The program goes on as usual: a new exam on the same paper.
        QVERIFY(after.startExam());
        click(after.board()->Label3[0]);
        QCOMPARE(recordIn(copy)->answers.value(1), QStringLiteral("1"));
    }
    QCOMPARE(bankValue(copy, QStringLiteral("select count(*) from zhang")).toInt(), 2);
    QCOMPARE(scoreRows(copy), 0);
}

// An exam ended with "结束考试" leaves nothing to take up; nor does a start with nothing unfinished.
void TestExamResume::endedExamLeavesNoRecord()
{
    TestData data;
    data.build(bank());
    const QString dir = data.ctx().dataDir;
    {
        Run run(dir);
        run.start();
        QVERIFY(run.desk.messages.isEmpty());
        QVERIFY(run.startExam());
        answerThreeQuestions(run);
        click(run.board()->Command3);
        run.desk.answers << MsgAnswer::Ok;
        click(run.sheet()->Command2);
        flush();
        QVERIFY(run.mainBoard() && run.mainBoard()->isVisible());
        QCOMPARE(run.desk.messages.size(), 1); // "您还没有全部订正…" only: not asked again at the return
    }
    QVERIFY(!recordIn(dir));
    QCOMPARE(scoreRows(dir), 1);
    Run again(dir);
    again.start();
    QVERIFY(again.desk.messages.isEmpty());
}

// A bank table that an earlier builder let through under the record's name is not a damaged record:
// the start says nothing about it and the exam's record is never written into it or dropped.
void TestExamResume::tableOfTheSameNameIsLeftAlone_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("a bank named like the record") << "examresume";
    QTest::newRow("a bank named like its answers") << "examresumeanswer";
}

void TestExamResume::tableOfTheSameNameIsLeftAlone()
{
    QFETCH(QString, table);
    TestData data;
    data.build(bank());
    const QString dir = data.ctx().dataDir;
    changeBank(dir, QStringLiteral("drop table %1").arg(table));
    changeBank(dir,
               QStringLiteral("create table %1 (qid integer primary key, id integer, da text, tx integer)").arg(table));
    changeBank(dir, QStringLiteral("insert into %1 (id, da, tx) values (1, '2', 1), (2, '13', 2)").arg(table));
    const int doneBefore = selnum(dir, 1);
    {
        Run run(dir);
        run.start();
        QVERIFY2(run.desk.messages.isEmpty(), qPrintable(run.desk.messages.value(0).text));
        QVERIFY(run.mainBoard() && run.mainBoard()->isVisible());
        QVERIFY(run.startExam());
        answerThreeQuestions(run);
        click(run.board()->Command3);
        flush();
        QVERIFY(run.sheet());
        // The exam goes on and is marked; the learner is told once why it could not be kept as it went.
        QCOMPARE(run.desk.messages.size(), 1);
        QVERIFY2(run.desk.messages[0].text.contains(QStringLiteral("“%1”不是本程序的考试记录").arg(table)),
                 qPrintable(run.desk.messages[0].text));
    }
    QCOMPARE(bankValue(dir, QStringLiteral("select count(*) from %1").arg(table)).toInt(), 2);
    QCOMPARE(bankValue(dir, QStringLiteral("select group_concat(da, ',') from %1").arg(table)).toString(),
             QStringLiteral("2,13"));
    QCOMPARE(selnum(dir, 1), doneBefore + 1); // the hand-in's counters are in the bank
}

// Another program holds test.dat for ten seconds of the exam: the board goes on without waiting for
// it (the clock, moving, answering), says once that the record is not being kept, and once the file
// is free the record holds every answer the board shows, the one on the question shown too.
void TestExamResume::lockedBankNeitherStopsNorLosesTheExam()
{
    TestData data;
    data.build(bank());
    const QString dir = data.ctx().dataDir;
    Run run(dir);
    // Far longer than the locked seconds take: a board that waited for the lock even once shows below.
    run.ctx.busyTimeout = 3000;
    Formcsdt* b = run.startExam();
    QVERIFY(b);
    click(b->Label3[1]); // question 1: B, kept at once

    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESUME_CHILD_DIR"), dir);
    env.insert(QStringLiteral("RESUME_CHILD_SCENE"), QStringLiteral("hold-lock"));
    holder.setProcessEnvironment(env);
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(holder.waitForStarted(30000));
    QByteArray said;
    while (!said.contains("LOCKED\n") && holder.state() == QProcess::Running)
        if (holder.waitForReadyRead(30000))
            said += holder.readAllStandardOutput();
    QVERIFY2(said.contains("LOCKED\n"), said.constData());

    // Ten seconds of the exam while the file is held.
    QElapsedTimer held;
    held.start();
    click(b->Command2);
    click(b->Label3[0]); // question 2: A
    run.tick(4);
    click(b->Command2);
    click(b->Check1[0]); // question 3: A and C, and the learner stays on it
    run.tick(3);
    click(b->Check1[2]);
    run.tick(3);
    const qint64 heldFor = held.elapsed();
    QVERIFY2(heldFor < run.ctx.busyTimeout, qPrintable(QString::number(heldFor)));
    QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 2:29:50"));
    QCOMPARE(b->Label2->text(), QStringLiteral("3、第3题题干"));
    QVERIFY(b->Check1[0]->isChecked() && b->Check1[2]->isChecked());
    QCOMPARE(run.desk.messages.size(), 1);
    QVERIFY2(run.desk.messages[0].text.startsWith(QStringLiteral("本次考试的作答没能随时保存到题库")),
             qPrintable(run.desk.messages[0].text));
    QVERIFY(run.desk.messages[0].text.contains(QStringLiteral("考试可以照常进行")));
    QCOMPARE(recordIn(dir)->answers.value(2), QString()); // not kept while the file is held

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);
    run.tick(1);
    const auto r = recordIn(dir);
    QVERIFY(r);
    QCOMPARE(r->answers, (QVector<QString>{QString(), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("13"),
                                           QString(), QString()}));
    QCOMPARE(r->position, 3);
    QCOMPARE(r->remainingSeconds, 8989);
    QCOMPARE(run.desk.messages.size(), 1);
}

// The program runs on the folder in another process, in the middle of a mock exam; a second start on
// the same folder brings it forward, says so, and stops: no resume offered, no record touched. Once the
// first is killed, the next start runs the folder again.
void TestExamResume::secondStartOnARunningFolderTouchesNothing()
{
    TestData data;
    data.build(bank());
    const QString dir = data.ctx().dataDir;
    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESUME_CHILD_DIR"), dir);
    env.insert(QStringLiteral("RESUME_CHILD_SCENE"), QStringLiteral("program"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(first.waitForStarted(30000));
    QByteArray said;
    while (!said.contains("READY\n") && first.state() == QProcess::Running)
        if (first.waitForReadyRead(60000))
            said += first.readAllStandardOutput();
    QVERIFY2(said.contains("READY\n"), said.constData());
    QCOMPARE(recordIn(dir)->answers.value(1), QStringLiteral("2"));

    // The same folder by another spelling.
    const QString sameFolder = QDir(dir).filePath(QStringLiteral("../") + QFileInfo(dir).fileName());
    {
        Run second(sameFolder);
        RunningInstance instance(sameFolder);
        QCOMPARE(startProgram(*second.hub, true, QString(), &instance), std::optional<int>(0));
        QCOMPARE(second.desk.messages.size(), 1);
        QVERIFY2(second.desk.messages[0].text.startsWith(QStringLiteral("程序已经在运行，已把它的窗口调到前面。")),
                 qPrintable(second.desk.messages[0].text));
        QVERIFY(second.desk.messages[0].text.contains(QDir::toNativeSeparators(sameFolder)));
        QCOMPARE(second.desk.messages[0].title, QStringLiteral("程序已在运行"));
        QVERIFY(!second.mainBoard());
        QVERIFY(!second.board());
    }
    said.clear();
    while (!said.contains("FORWARD") && first.state() == QProcess::Running)
        if (first.waitForReadyRead(30000))
            said += first.readAllStandardOutput();
    QVERIFY2(said.startsWith("FORWARD 0"), said.constData());
    const auto r = recordIn(dir);
    QVERIFY(r);
    QCOMPARE(r->answers.value(1), QStringLiteral("2"));
    QCOMPARE(r->phase, int(ExamResumeRecord::Answering));
    QCOMPARE(scoreRows(dir), 0);

    first.kill(); // SIGKILL: its lock stays behind
    QVERIFY(first.waitForFinished(30000));
    RunningInstance next(dir);
    QCOMPARE(next.claim(), RunningInstance::Claim::First);
    RunningInstance another(dir);
    QCOMPARE(another.claim(), RunningInstance::Claim::Running);
}

void TestExamResume::killedProgramLosesNothing_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("handedIn");
    QTest::addColumn<QString>("timeLeft");
    QTest::addColumn<bool>("marked");
    QTest::newRow("killed while answering") << "answering" << false << "2:29:53" << true;
    QTest::newRow("killed on the answer sheet") << "sheet" << true << "" << true;
    QTest::newRow("killed inside the hand-in's transaction") << "marking" << false << "2:29:53" << true;
    // The mark is the bank's own: refused while the file is held, and said so (the box unticked).
    QTest::newRow("killed after answering while test.dat was held") << "locked" << false << "2:29:52" << false;
}

// The program, in a child process, sits the exam and is killed with SIGKILL; the next start on the same
// folder takes it up.
void TestExamResume::killedProgramLosesNothing()
{
    QFETCH(QString, scene);
    QFETCH(bool, handedIn);
    QFETCH(QString, timeLeft);
    QFETCH(bool, marked);
    TestData data;
    data.build(bank());
    const QString dir = data.ctx().dataDir;

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESUME_CHILD_DIR"), dir);
    env.insert(QStringLiteral("RESUME_CHILD_SCENE"), scene);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted(30000));
    if (scene == QLatin1String("marking")) {
        // It kills itself between the counters and their commit.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!child.readAllStandardOutput().contains("READY"));
    } else {
        QByteArray said;
        while (!said.contains("READY\n") && child.state() == QProcess::Running)
            if (child.waitForReadyRead(60000))
                said += child.readAllStandardOutput();
        QVERIFY2(said.contains("READY\n"), said.constData());
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    const int countedOnce = handedIn ? 1 : 0;
    QCOMPARE(selnum(dir, 1), 3 + countedOnce);
    QCOMPARE(selnum(dir, 3), 1 + countedOnce);

    Run after(dir);
    after.desk.answers << MsgAnswer::Yes;
    after.start();
    QCOMPARE(after.desk.messages.size(), 1);
    if (handedIn) {
        Form4* sheet = after.sheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->Label1[6]->text(), QStringLiteral("3"));
        after.chooseItem(1);
    } else {
        QCOMPARE(after.desk.messages[0].text, resumeQuestion.arg(timeLeft));
    }
    Formcsdt* b = after.board();
    QVERIFY(b && b->isVisible());
    b->Timer1->stop();
    if (!handedIn) {
        QCOMPARE(b->Label2->text(), QStringLiteral("3、第3题题干"));
        QVERIFY(b->Check1[0]->isChecked() && b->Check1[2]->isChecked());
        QCOMPARE(b->Label5->text(), QStringLiteral("剩余时间 ") + timeLeft);
        click(b->Command1);
    }
    QCOMPARE(b->Label2->text(), QStringLiteral("2、第2题题干"));
    QVERIFY(b->Option1[1]->isChecked());
    QCOMPARE(b->Check4->isChecked(), marked);
    click(b->Command3);
    QCOMPARE(after.sheet()->Label1[6]->text(), QStringLiteral("3"));
    QCOMPARE(selnum(dir, 1), 4);
    QCOMPARE(selnum(dir, 3), 2);
    QCOMPARE(selnum(dir, 4), 1);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString childDir = qEnvironmentVariable("RESUME_CHILD_DIR");
    if (!childDir.isEmpty())
        return runChild(childDir, qEnvironmentVariable("RESUME_CHILD_SCENE"));
    TestExamResume test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_exam_resume.moc"
