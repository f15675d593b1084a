// The bank catalogue, smart selection and practice session assembly, driven through the real hub
// on a small bank stated in a few lines.
#include "board/BankStatements.h"
#include "board/SessionAssembly.h"
#include "exam/ExamAssembly.h"
#include "platform/BusyIndicator.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "platform/WindowHub.h"
#include "selection/Selmnsj.h"
#include "selection/Seltkfg.h"
#include "selection/SmartSelection.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "store/SqlDialect.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "support/BusyWatch.h"
#include "support/FakeBoards.h"
#include "support/ScriptedDesktop.h"
#include "support/StoreFixture.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/TestHub.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Q = SourceQuestion;
Q q(int id, int tx, int th, const QString& da, int selnum, int rightnum, bool bz = false, int havesel = 0)
{
    Q x = TestData::q(id, tx, th, da, selnum, rightnum, bz);
    x.havesel = havesel;
    return x;
}

// Three papers; every type; statistics chosen so that each history filter takes a different set.
// Stored out of chapter and id order on purpose; two stale session flags are left in.
const QStringList chapterCaptions{QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙"), QStringLiteral("模拟卷丙")};
QVector<Q> mainQuestions()
{
    return {
        q(302, 6, 3, QStringLiteral("134"), 2, 2, true, 1),
        q(206, 6, 2, QStringLiteral("234"), 5, 2),
        q(203, 1, 2, QStringLiteral("3"), 3, 2),
        q(101, 1, 1, QStringLiteral("1"), 1, 1, false, 1),
        q(205, 3, 2, QStringLiteral("2"), 2, 1, true),
        q(102, 1, 1, QStringLiteral("2"), 2, 2),
        q(103, 2, 1, QStringLiteral("13"), 3, 1),
        q(301, 2, 3, QStringLiteral("24"), 1, 1),
        q(104, 3, 1, QStringLiteral("1"), 4, 1, true),
        q(201, 1, 2, QStringLiteral("4"), 2, 1),
        q(105, 5, 1, QStringLiteral("12"), 3, 3),
        q(207, 5, 2, QStringLiteral("34"), 1, 1),
        q(204, 2, 2, QStringLiteral("124"), 4, 4),
        q(202, 1, 2, QStringLiteral("1"), 1, 1),
    };
}

SourceSet mainBank()
{
    return TestData::bank(chapterCaptions, mainQuestions());
}

// The catalogue and smart selection over a built bank; the boards are stand-ins that record their
// first question, the main board a plain stand-in.
struct Rig : WindowRig {
    QPointer<FakeBoard> lastBoard;
    QString lastBoardName;
    QPointer<FakeExamBoard> examBoard;

    explicit Rig(const SourceSet& set) : WindowRig(set)
    {
        LoadSettingsRecord(ctx()); // as the main board does before the learner gets here
        hub->registerWindowClass<Seltkfg>(QStringLiteral("Seltkfg"));
        hub->registerWindowClass<Selmnsj>(QStringLiteral("Selmnsj"));
        standIn(QStringLiteral("Mainbd"));
        // What the program wires "全真模式" to.
        hub->assembleExamPaper = [](AppContext& c, int chapter, const QString& title) {
            return AssembleExamPaper(c, chapter, title) == ExamPaperResult::Ready;
        };
        for (const QString& name : {QStringLiteral("Formlxty"), QStringLiteral("Formlxdt")}) {
            hub->registerWindow(name, [this, name](WindowHub& h) {
                lastBoardName = name;
                lastBoard = new FakeBoard(h.context());
                return lastBoard.data();
            });
        }
    }
    void registerExamBoard()
    {
        hub->registerWindow(QStringLiteral("Formcsdt"), [this](WindowHub& h) {
            examBoard = new FakeExamBoard(h.context());
            return examBoard.data();
        });
    }
    Seltkfg* catalogue() { return qobject_cast<Seltkfg*>(hub->find(QStringLiteral("Seltkfg"))); }
    Selmnsj* selection() { return qobject_cast<Selmnsj*>(hub->find(QStringLiteral("Selmnsj"))); }

    // From the catalogue's entry, as the learner gets there.
    Selmnsj* openSelection()
    {
        auto* c = qobject_cast<Seltkfg*>(hub->show(QStringLiteral("Seltkfg")));
        if (!c)
            return nullptr;
        QTest::mouseClick(c->Label4, Qt::LeftButton);
        return selection();
    }

    // ids of the rows flagged for the session, ascending.
    QList<int> flaggedIds()
    {
        Recordset rs(*ctx().QuestionBankStore, QStringLiteral("select id from cwkjzt13 where havesel=1 order by id"),
                     CursorKind::ForwardOnly);
        QList<int> ids;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ids << rs.field(0).toInt();
        return ids;
    }
};

QList<int> sessionIds(AppContext& ctx)
{
    QList<int> ids;
    Recordset& rs = *ctx.session.SessionPaper;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        ids << rs.field(QStringLiteral("id")).toInt();
    rs.moveFirst();
    return ids;
}

// How the bank of a test is kept in its file.
enum class Layout {
    Split,    // the bank table and its body table, as the builder makes it now
    OneTable, // every column in the one table, as earlier builds made it
    Loose     // the one table without constraints, so that a flag may even be null
};

// Leftovers of earlier sessions, odd ones included, made by the same statements in either layout:
// flags of 2, -1, 1.5 and text, two rows flagged (one with a null mark), and in the loose layout a
// null flag; 101 and 302 come flagged from the bank itself. And a second row with the id of 203 and a
// smaller key, stored after it: rows of the same type and id keep their stored order.
void leaveOddFlags(Connection& db, Layout layout)
{
    db.execute(QStringLiteral("insert into cwkjzt13 (id, da, tx, th, zh, havesel, selnum, rightnum, bz) "
                              "select id, '1', tx, th, zh, 1, selnum, rightnum, bz from cwkjzt13 where id=203"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel=2 where id=104"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel=-1 where id=206"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel=1.5 where id=203"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel='x' where id=102"));
    db.execute(QStringLiteral("update cwkjzt13 set bz=null, havesel=1 where id=205"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel=1 where id=207"));
    if (layout == Layout::Loose)
        db.execute(QStringLiteral("update cwkjzt13 set havesel=null where id=201"));
}

// Every row's flag as stored, with its type: "202 integer 0".
QStringList storedFlags(Connection& db)
{
    auto st = db.prepare(QStringLiteral("select id, typeof(havesel), havesel from cwkjzt13 order by rowid"));
    QStringList flags;
    while (st->step())
        flags << st->column(0).toString() + u' ' + st->column(1).toString() + u' ' + st->column(2).toString();
    return flags;
}

// What the statements of the program's statement table, run as they are written, give on a bank of
// the one-table layout: the five type counts, every row's flag, the session's ids and keys.
struct Reference {
    QList<int> typeCounts;
    QStringList flags;
    QList<int> ids;
    QStringList keys;
};

Reference referenceRun(const QString& file, const QByteArray& password, int chapter, int history,
                       const QList<int>& boxes)
{
    const QString table = QStringLiteral("cwkjzt13");
    const QString c = chapter ? QStringLiteral(" and th= %1").arg(chapter) : QString();
    const QString h = SmartSelection::historyFilter(history);
    Connection db;
    db.open(file, password);
    Reference r;
    for (int box = 0; box < SmartSelection::TypeBoxes; ++box)
        r.typeCounts << db.scalar(BankStatements::countType(table, QuestionTypes::code(box), c, h)).toInt();
    int total = 0;
    for (int box : boxes)
        total += r.typeCounts[box];
    if (total == 0)
        return r; // "题目数量不能为零！": nothing is run
    db.execute(BankStatements::clearFlags(table));
    for (int box = 0; box < SmartSelection::TypeBoxes; ++box)
        if (boxes.contains(box) && r.typeCounts[box] > 0)
            db.execute(BankStatements::flagType(table, QuestionTypes::code(box), c, h));
    r.flags = storedFlags(db);
    auto st = db.prepare(toSqliteDialect(BankStatements::openSession(table)));
    int id = -1, da = -1;
    for (int i = 0; i < st->columnCount(); ++i) {
        if (st->columnName(i) == QLatin1String("id"))
            id = i;
        if (st->columnName(i) == QLatin1String("da"))
            da = i;
    }
    while (st->step()) {
        r.ids << st->column(id).toInt();
        r.keys << st->column(da).toString();
    }
    return r;
}

QList<int> counts(int a, int b, int c, int d, int e)
{
    return {a, b, c, d, e};
}

QCheckBox* typeBox(Selmnsj* s, int box)
{
    QCheckBox* const boxes[] = {s->Check1, s->Check2, s->Check3, s->Check4, s->Check5};
    return boxes[box];
}

QString selectedLine(int n)
{
    return QStringLiteral("当前您挑选的试题数为：（%1）").arg(n);
}

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestSelection : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Catalogue
    void catalogueSetsTheBankAndOpensSelection();
    void catalogueBackChangesNoBankValue();
    void selectionThatCannotOpenTheBankLeavesTheCatalogue();

    // Smart selection
    void loadShowsTheBank();
    void loadShowsTheBankTotalNotTheTickedSum();
    void chapterListFollowsZhangOrder();
    void longChapterListScrolls();
    void countsUnderCombinedChoices_data();
    void countsUnderCombinedChoices();
    void markFilterWithoutMarksCountsNothing();
    void typeBoxesAddAndSubtract();
    void absentTypesAreHiddenAndGapsClosed_data();
    void absentTypesAreHiddenAndGapsClosed();
    void mockExamNeedsAPaper_data();
    void mockExamNeedsAPaper();
    void examModeOpensTheWholePaper_data();
    void examModeOpensTheWholePaper();
    void examModeOnAnEmptyPaper();
    void backPictureReturnsToCatalogue();
    void closesFromTheWindowManagerGoBack();

    // Practice session
    void practiceStartsOnTheChosenQuestions();
    void assemblyOrderAndBoard_data();
    void assemblyOrderAndBoard();
    void redoPassKeepsTheFirstPassCount();
    void assemblyLeavesExactlyTheChosenFlags_data();
    void assemblyLeavesExactlyTheChosenFlags();
    void assemblyIsAllOrNothing();
    void damagedBankIsToldAsDamagedAndNothingIsWritten();
    void bankWithoutItsTextsOpensNoBoard();
    void questionsOfAnUnknownTypeAreTold();
    void assemblyMatchesTheReferenceStatements_data();
    void assemblyMatchesTheReferenceStatements();
    void assemblyIsOneTransaction();
    void practiceShowsThatItWorks();
};

// --- Catalogue -----------------------------------------------------------------------------

void TestSelection::catalogueSetsTheBankAndOpensSelection()
{
    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    // An earlier session left its chapter in the title.
    ctx.bank.BankTitle = QStringLiteral("财会真题模拟卷乙");
    ctx.bank.BankName = QStringLiteral("财会真题");
    auto* c = qobject_cast<Seltkfg*>(rig.hub->show(QStringLiteral("Seltkfg")));
    QVERIFY(c);
    QCOMPARE(c->windowTitle(), QStringLiteral("测试工作室--请您选择学习题库！"));
    QCOMPARE(c->Label3->text(), QStringLiteral("2014注税财会Tavrin题库"));
    QCOMPARE(c->Label14->text(), QStringLiteral("不经一番彻骨寒，哪来梅花扑鼻香"));
    QCOMPARE(c->Label4->text(), QStringLiteral("财会历年试卷"));
    QCOMPARE(c->Label4->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(ctx.bank.ChapterKey, QStringLiteral("cwkjztsj"));
    // Image1 sits in the bottom right corner.
    QVERIFY(c->Image1->geometry().right() > c->width() * 3 / 4);
    QVERIFY(c->Image1->geometry().bottom() > c->height() * 3 / 4);

    QTest::mouseClick(c->Label4, Qt::LeftButton);
    QCOMPARE(ctx.bank.BankName, QStringLiteral("财会真题"));
    QCOMPARE(ctx.bank.BankTitle, QStringLiteral("财会真题"));
    QCOMPARE(ctx.bank.BankTable, QStringLiteral("cwkjzt13"));
    QVERIFY(rig.selection());
    QVERIFY(!rig.catalogue());

    // A second choice after a session starts again from the bank's own title.
    QTest::mouseClick(rig.selection()->Label5[2], Qt::LeftButton);
    QTest::mouseClick(rig.selection()->Command2, Qt::LeftButton);
    QCOMPARE(ctx.bank.BankTitle, QStringLiteral("财会真题模拟卷乙"));
    QVERIFY(rig.openSelection());
    QCOMPARE(ctx.bank.BankTitle, QStringLiteral("财会真题"));
}

// The main board's reload of the settings on this return is the main board's test (test_app).
void TestSelection::catalogueBackChangesNoBankValue()
{
    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    ctx.bank.BankTable = QStringLiteral("cwkjzt13");
    ctx.bank.BankName = QStringLiteral("财会真题");
    ctx.bank.BankTitle = QStringLiteral("财会真题模拟卷甲");
    ctx.bank.ChapterFilter = QStringLiteral(" and th= 1");
    ctx.bank.ChapterLabel = QStringLiteral("模拟卷甲");
    auto* c = qobject_cast<Seltkfg*>(rig.hub->show(QStringLiteral("Seltkfg")));
    QVERIFY(c);
    const BankContext before = ctx.bank;

    QTest::mouseClick(c->Image1, Qt::LeftButton);
    QVERIFY(!rig.catalogue());
    QWidget* mainBoard = rig.hub->find(QStringLiteral("Mainbd"));
    QVERIFY(mainBoard);
    QVERIFY(mainBoard->isVisible());
    QCOMPARE(ctx.bank.BankTable, before.BankTable);
    QCOMPARE(ctx.bank.ChapterKey, before.ChapterKey);
    QCOMPARE(ctx.bank.BankName, before.BankName);
    QCOMPARE(ctx.bank.BankTitle, before.BankTitle);
    QCOMPARE(ctx.bank.ChapterFilter, before.ChapterFilter);
    QCOMPARE(ctx.bank.ChapterLabel, before.ChapterLabel);
}

void TestSelection::selectionThatCannotOpenTheBankLeavesTheCatalogue()
{
    // The chapters are there, the bank table is not.
    SourceSet set = mainBank();
    set.banks.insert(QStringLiteral("other13"), set.banks.take(QStringLiteral("cwkjzt13")));
    Rig rig(set);
    QVERIFY(!rig.openSelection());
    QVERIFY(rig.catalogue());
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("Merivan软件工作室"));
    QVERIFY(!rig.desk.messages[0].text.isEmpty());
}

// --- Smart selection -----------------------------------------------------------------------

void TestSelection::loadShowsTheBank()
{
    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    ctx.session.FirstRightCount = 7;
    ctx.session.FirstAttemptCount = 9;
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("财会真题 共14题 已做过10题 已掌握2题 "));
    QCOMPARE(s->Label1->text(), selectedLine(14));
    QCOMPARE(s->Label5[0]->text(), QStringLiteral("全部试题（14）"));
    QCOMPARE(s->Label6[0]->text(), QStringLiteral("左侧所选总题数（14）"));
    QCOMPARE(s->Label6[7]->text(), QStringLiteral("目前还没有掌握"));
    QVERIFY(s->Option2[0]->isChecked());
    QVERIFY(s->Option1[0]->isChecked());
    const QStringList captions{QStringLiteral("单项选择（5）"), QStringLiteral("多项选择（3）"),
                               QStringLiteral("判断选择（2）"), QStringLiteral("计算题（2）"),
                               QStringLiteral("综合题（2）")};
    for (int b = 0; b < 5; ++b) {
        QCOMPARE(typeBox(s, b)->text(), captions[b]);
        QVERIFY(typeBox(s, b)->isChecked());
        QVERIFY(typeBox(s, b)->isVisible());
    }
    QCOMPARE(ctx.session.FirstRightCount, 0);
    QCOMPARE(ctx.session.FirstAttemptCount, 0);
    QVERIFY(ctx.bank.ChapterFilter.isEmpty());
    QVERIFY(ctx.bank.HistoryFilter.isEmpty());
    // All chapters chosen during the load: the entry still read "全部试题" then.
    QCOMPARE(ctx.bank.ChapterLabel, QStringLiteral("全部试题"));
    QCOMPARE(s->selection().SessionTitle, QStringLiteral("财会真题全部试题"));
    QVERIFY(ctx.QuestionBankStore);

    // Chosen again later, it reads with the total.
    QTest::mouseClick(s->Label5[2], Qt::LeftButton);
    QCOMPARE(ctx.bank.ChapterLabel, QStringLiteral("模拟卷乙"));
    QCOMPARE(s->selection().SessionTitle, QStringLiteral("财会真题模拟卷乙"));
    QTest::mouseClick(s->Label5[0], Qt::LeftButton);
    QVERIFY(s->Option2[0]->isChecked());
    QCOMPARE(ctx.bank.ChapterLabel, QStringLiteral("全部试题（14）"));
    QCOMPARE(s->selection().SessionTitle, QStringLiteral("财会真题全部试题（14）"));
    // The caption is not updated later.
    QCOMPARE(s->windowTitle(), QStringLiteral("财会真题 共14题 已做过10题 已掌握2题 "));
}

// The load ends by showing the bank total in Label1, Label5(0) and Label6(0); the ticked sum takes
// over at the first tick. The two differ when the bank holds a row of a type no box counts.
void TestSelection::loadShowsTheBankTotalNotTheTickedSum()
{
    Rig rig(mainBank());
    {
        Connection c;
        c.open(rig.ctx().bankFile(), rig.data.keys().databaseKey);
        // Counted from the bank table alone; its texts (in the body table) play no part.
        c.execute(
            QStringLiteral("insert into cwkjzt13 (id, da, tx, th, zh, havesel, selnum, rightnum, bz) "
                           "select 999, da, 4, th, zh, havesel, selnum, rightnum, bz from cwkjzt13 where id=101"));
    }
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), QStringLiteral("财会真题 共15题 已做过10题 已掌握2题 "));
    QCOMPARE(s->Label1->text(), selectedLine(15));
    QCOMPARE(s->Label5[0]->text(), QStringLiteral("全部试题（15）"));
    QCOMPARE(s->Label6[0]->text(), QStringLiteral("左侧所选总题数（15）"));
    QCOMPARE(s->Check1->text(), QStringLiteral("单项选择（5）"));
    QCOMPARE(s->selection().SelectedCount, 14);
    QTest::mouseClick(s->Check1, Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(9));
    QTest::mouseClick(s->Check1, Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(14));
}

void TestSelection::chapterListFollowsZhangOrder()
{
    // Captions that contradict their order, with another bank's chapters in between.
    SourceSet set = TestData::bank({}, {q(1, 1, 1, QStringLiteral("1"), 1, 1), q(2, 1, 2, QStringLiteral("1"), 1, 1),
                                        q(3, 2, 2, QStringLiteral("12"), 1, 1), q(4, 1, 3, QStringLiteral("1"), 1, 1)});
    set.chapters = {{QStringLiteral("cwkjztsj"), QStringLiteral("第3章")},
                    {QStringLiteral("qtkjztsj"), QStringLiteral("别的题库")},
                    {QStringLiteral("cwkjztsj"), QStringLiteral("第1章")},
                    {QStringLiteral("cwkjztsj"), QStringLiteral("第2章")}};
    Rig rig(set);
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(s->Option2.size(), 4);
    QCOMPARE(s->Label5[1]->text(), QStringLiteral("第3章"));
    QCOMPARE(s->Label5[2]->text(), QStringLiteral("第1章"));
    QCOMPARE(s->Label5[3]->text(), QStringLiteral("第2章"));
    // Each entry 70 twips below its predecessor.
    for (int k = 1; k < s->Option2.size(); ++k) {
        QCOMPARE(s->Option2[k]->y() - s->Option2[0]->y(), twips(k * (300 + 70)));
        QCOMPARE(s->Label5[k]->y(), s->Option2[k]->y());
        QCOMPARE(s->Option2[k]->objectName(), QStringLiteral("Option2_%1").arg(k));
        QVERIFY(s->Label5[k]->isVisible());
    }

    // Chapter 2 is the second row of this bank, the one captioned "第1章".
    QTest::mouseClick(s->Label5[2], Qt::LeftButton);
    QVERIFY(s->Option2[2]->isChecked());
    QCOMPARE(rig.ctx().bank.ChapterFilter, QStringLiteral(" and th= 2"));
    QCOMPARE(s->Label6[0]->text(), QStringLiteral("左侧所选总题数（2）"));
    QCOMPARE(s->Check1->text(), QStringLiteral("单项选择（1）"));
    QCOMPARE(s->Check2->text(), QStringLiteral("多项选择（1）"));
    QCOMPARE(rig.ctx().bank.ChapterLabel, QStringLiteral("第1章"));
}

void TestSelection::longChapterListScrolls()
{
    QStringList captions;
    QVector<Q> questions;
    for (int k = 1; k <= 16; ++k) {
        captions << QStringLiteral("%1年真题").arg(1999 + k);
        questions << q(k, 1, k, QStringLiteral("1"), 1, 1);
    }
    Rig rig(TestData::bank(captions, questions));
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(s->Label5.size(), 17);
    QWidget* list = s->ChapterPane->widget();
    QVERIFY(list->height() >= s->Label5[16]->geometry().bottom());
    QVERIFY(s->ChapterPane->verticalScrollBar()->maximum() > 0);
    // The last chapter is reached by scrolling and chosen like any other.
    QTest::mouseClick(s->Label5[16], Qt::LeftButton);
    QCOMPARE(rig.ctx().bank.ChapterFilter, QStringLiteral(" and th= 16"));
    QCOMPARE(s->Label6[0]->text(), QStringLiteral("左侧所选总题数（1）"));
}

void TestSelection::countsUnderCombinedChoices_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("history");
    QTest::addColumn<bool>("historyFirst");
    QTest::addColumn<int>("chapterTotal");
    QTest::addColumn<QList<int>>("typeCounts"); // types 1, 2, 3, 5, 6

    QTest::newRow("all, 0 no filter") << 0 << 0 << false << 14 << counts(5, 3, 2, 2, 2);
    QTest::newRow("all, 1 done before") << 0 << 1 << false << 14 << counts(3, 2, 2, 1, 2);
    QTest::newRow("all, 2 never done") << 0 << 2 << false << 14 << counts(2, 1, 0, 1, 0);
    QTest::newRow("all, 3 never wrong") << 0 << 3 << false << 14 << counts(1, 1, 0, 1, 1);
    QTest::newRow("all, 4 wrong once or more") << 0 << 4 << false << 14 << counts(2, 1, 2, 0, 1);
    QTest::newRow("all, 5 wrong twice or more") << 0 << 5 << false << 14 << counts(0, 1, 1, 0, 1);
    QTest::newRow("all, 6 wrong three times or more") << 0 << 6 << false << 14 << counts(0, 0, 1, 0, 1);
    QTest::newRow("all, 7 not mastered") << 0 << 7 << false << 14 << counts(5, 2, 2, 1, 2);
    QTest::newRow("all, 8 marked") << 0 << 8 << false << 14 << counts(0, 0, 2, 0, 1);
    QTest::newRow("chapter 2, 0") << 2 << 0 << false << 7 << counts(3, 1, 1, 1, 1);
    QTest::newRow("chapter 2, then 4") << 2 << 4 << false << 7 << counts(2, 0, 1, 0, 1);
    QTest::newRow("4, then chapter 2") << 2 << 4 << true << 7 << counts(2, 0, 1, 0, 1);
    QTest::newRow("chapter 2, 2") << 2 << 2 << false << 7 << counts(1, 0, 0, 1, 0);
    QTest::newRow("chapter 2, 7") << 2 << 7 << false << 7 << counts(3, 0, 1, 1, 1);
    QTest::newRow("chapter 1, 2 takes selnum=1") << 1 << 2 << false << 5 << counts(1, 0, 0, 0, 0);
    QTest::newRow("chapter 1, 7 takes selnum=1") << 1 << 7 << true << 5 << counts(2, 1, 1, 0, 0);
    QTest::newRow("chapter 1, 3") << 1 << 3 << false << 5 << counts(1, 0, 0, 1, 0);
    QTest::newRow("chapter 3, 8") << 3 << 8 << false << 2 << counts(0, 0, 0, 0, 1);
}

void TestSelection::countsUnderCombinedChoices()
{
    QFETCH(int, chapter);
    QFETCH(int, history);
    QFETCH(bool, historyFirst);
    QFETCH(int, chapterTotal);
    QFETCH(QList<int>, typeCounts);

    Rig rig(mainBank());
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    if (historyFirst) {
        QTest::mouseClick(s->Label6[history], Qt::LeftButton);
        QTest::mouseClick(s->Label5[chapter], Qt::LeftButton);
    } else {
        QTest::mouseClick(s->Label5[chapter], Qt::LeftButton);
        QTest::mouseClick(s->Label6[history], Qt::LeftButton);
    }
    QVERIFY(s->Option2[chapter]->isChecked());
    QVERIFY(s->Option1[history]->isChecked());

    // Label6(0) shows the chapter's total without the history filter.
    QCOMPARE(s->Label6[0]->text(), QStringLiteral("左侧所选总题数（%1）").arg(chapterTotal));
    int sum = 0;
    for (int b = 0; b < 5; ++b) {
        QCOMPARE(typeBox(s, b)->text(), QuestionTypes::name(b) + QStringLiteral("（%1）").arg(typeCounts[b]));
        sum += typeCounts[b];
    }
    QCOMPARE(s->Label1->text(), selectedLine(sum));
    QCOMPARE(rig.ctx().bank.ChapterFilter, chapter ? QStringLiteral(" and th= %1").arg(chapter) : QString());
    QCOMPARE(rig.ctx().bank.HistoryFilter, SmartSelection::historyFilter(history));
    QCOMPARE(s->selection().ChosenChapter, chapter);
}

void TestSelection::markFilterWithoutMarksCountsNothing()
{
    Rig rig(TestData::bank({QStringLiteral("模拟卷甲")},
                           {q(1, 1, 1, QStringLiteral("1"), 1, 1), q(2, 2, 1, QStringLiteral("12"), 3, 2),
                            q(3, 3, 1, QStringLiteral("2"), 2, 1), q(4, 5, 1, QStringLiteral("23"), 1, 1),
                            q(5, 6, 1, QStringLiteral("14"), 2, 2)}));
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Label6[8], Qt::LeftButton);
    QCOMPARE(rig.ctx().bank.HistoryFilter, QStringLiteral(" and bz=true "));
    for (int b = 0; b < 5; ++b)
        QVERIFY2(typeBox(s, b)->text().endsWith(QStringLiteral("（0）")), qPrintable(typeBox(s, b)->text()));
    QCOMPARE(s->Label1->text(), selectedLine(0));
}

void TestSelection::typeBoxesAddAndSubtract()
{
    Rig rig(mainBank());
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Check1, Qt::LeftButton);
    QVERIFY(!s->Check1->isChecked());
    QCOMPARE(s->Label1->text(), selectedLine(9));
    QTest::mouseClick(s->Check3, Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(7));
    QTest::mouseClick(s->Check1, Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(12));
    // A new chapter counts only the ticked boxes: 3 + 1 + 1 + 1 of chapter 2 without true/false.
    QTest::mouseClick(s->Label5[2], Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(6));
    QCOMPARE(s->Check3->text(), QStringLiteral("判断选择（1）"));

    for (QCheckBox* c : {s->Check1, s->Check2, s->Check4, s->Check5})
        QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(0));
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].text, QStringLiteral("题目数量不能为零！"));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("Merivan软件工作室"));
    QCOMPARE(rig.desk.messages[0].buttons, MsgButtons::Ok);
    QCOMPARE(rig.selection(), s);
    QVERIFY(!rig.lastBoard);
    QVERIFY(!rig.ctx().session.SessionPaper);

    // The refused start does not make chapter captions pile up on the title.
    QTest::mouseClick(s->Label5[1], Qt::LeftButton);
    QTest::mouseClick(s->Label5[2], Qt::LeftButton);
    QCOMPARE(rig.ctx().bank.ChapterLabel, s->Label5[2]->text());
    for (QCheckBox* c : {s->Check1, s->Check2, s->Check3, s->Check4, s->Check5})
        QTest::mouseClick(c, Qt::LeftButton);
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QCOMPARE(rig.ctx().bank.BankTitle, QStringLiteral("财会真题") + s->Label5[2]->text());
}

void TestSelection::absentTypesAreHiddenAndGapsClosed_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("places"); // per box: its slot (0 = Check1's top), -1 hidden

    QTest::newRow("all types") << QList<int>{1, 2, 3, 5, 6} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("no true/false, no calculation") << QList<int>{1, 2, 6} << QList<int>{0, 1, -1, -1, 2};
    QTest::newRow("no true/false") << QList<int>{1, 2, 5, 6} << QList<int>{0, 1, -1, 2, 3};
    QTest::newRow("no calculation") << QList<int>{1, 2, 3, 6} << QList<int>{0, 1, 2, -1, 3};
    QTest::newRow("no comprehensive") << QList<int>{1, 2, 3, 5} << QList<int>{0, 1, 2, 3, -1};
    QTest::newRow("choices only") << QList<int>{1, 2} << QList<int>{0, 1, -1, -1, -1};
}

void TestSelection::absentTypesAreHiddenAndGapsClosed()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, places);
    const QString keys[] = {QString(), QStringLiteral("1"),  QStringLiteral("12"), QStringLiteral("1"),
                            QString(), QStringLiteral("13"), QStringLiteral("24")};
    QVector<Q> questions;
    int id = 1;
    for (int tx : types)
        questions << q(id++, tx, 1, keys[tx], 1, 1);
    Rig rig(TestData::bank({QStringLiteral("模拟卷甲")}, questions));
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    const int top0 = s->Check1->y();
    const int step = s->Check2->y() - s->Check1->y();
    QVERIFY(step > 0);
    for (int b = 0; b < 5; ++b) {
        QCheckBox* c = typeBox(s, b);
        if (places[b] < 0) {
            QVERIFY2(!c->isVisible(), qPrintable(c->objectName()));
        } else {
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
            QCOMPARE(c->y(), top0 + places[b] * step);
        }
    }
}

void TestSelection::mockExamNeedsAPaper_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<bool>("examBoard");
    QTest::addColumn<QString>("message");
    QTest::newRow("all chapters") << 0 << true << QStringLiteral("请选择一套试卷");
    // An exam board that could not open has said why itself: nothing more is said here.
    QTest::newRow("a paper, the exam board does not open") << 1 << false << QString();
    QTest::newRow("a paper and an exam board") << 1 << true << QString();
}

void TestSelection::mockExamNeedsAPaper()
{
    QFETCH(int, chapter);
    QFETCH(bool, examBoard);
    QFETCH(QString, message);
    Rig rig(mainBank());
    if (examBoard)
        rig.registerExamBoard();
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Label5[chapter], Qt::LeftButton);
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    if (message.isEmpty() && examBoard) {
        QVERIFY(rig.desk.messages.isEmpty());
        QVERIFY(rig.hub->find(QStringLiteral("Formcsdt")));
        QVERIFY(!rig.selection());
    } else if (message.isEmpty()) {
        QVERIFY(rig.desk.messages.isEmpty());
        QCOMPARE(rig.selection(), s);
        // No exam is left open behind the board that did not open.
        QVERIFY(!rig.ctx().session.SessionPaper);
    } else {
        QCOMPARE(rig.desk.messages.size(), 1);
        QCOMPARE(rig.desk.messages[0].text, message);
        QCOMPARE(rig.desk.messages[0].title, QStringLiteral("Merivan软件工作室"));
        QCOMPARE(rig.selection(), s);
        QVERIFY(!rig.hub->find(QStringLiteral("Formcsdt")));
        // No exam is left open behind the message.
        QVERIFY(!rig.ctx().session.SessionPaper);
    }
}

// "全真模式" opens the whole chapter, ordered by type and id, whatever the history filter and the type
// boxes show; ExamComposition counts the paper's own type blocks, which marking scores by.
void TestSelection::examModeOpensTheWholePaper_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("history");         // Label6 index
    QTest::addColumn<QList<int>>("unticked"); // type boxes
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("composition");

    QTest::newRow("paper 1") << 1 << 0 << QList<int>{} << QList<int>{101, 102, 103, 104, 105} << counts(2, 1, 1, 1, 0);
    // Smart selection counts two single choices here; the paper holds three.
    QTest::newRow("paper 2 under a history filter")
        << 2 << 4 << QList<int>{} << QList<int>{201, 202, 203, 204, 205, 207, 206} << counts(3, 1, 1, 1, 1);
    QTest::newRow("paper 3 with every type box unticked")
        << 3 << 0 << QList<int>{0, 1, 2, 3, 4} << QList<int>{301, 302} << counts(0, 1, 0, 0, 1);
    QTest::newRow("a history filter that excludes the whole paper")
        << 3 << 6 << QList<int>{} << QList<int>{301, 302} << counts(0, 1, 0, 0, 1);
}

void TestSelection::examModeOpensTheWholePaper()
{
    QFETCH(int, chapter);
    QFETCH(int, history);
    QFETCH(QList<int>, unticked);
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, composition);
    Rig rig(mainBank());
    rig.registerExamBoard();
    AppContext& ctx = rig.ctx();
    ctx.session.ExamMarked = true;   // left over from an exam that was never ended
    ctx.settings.ExamTimeLimit = 90; // as a stored limit other than the exam's own
    ctx.settings.points = {};
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Label5[chapter], Qt::LeftButton);
    QTest::mouseClick(s->Label6[history], Qt::LeftButton);
    for (int box : unticked)
        QTest::mouseClick(typeBox(s, box), Qt::LeftButton);
    QTest::mouseClick(s->Command1, Qt::LeftButton);

    QVERIFY(rig.desk.messages.isEmpty());
    QCOMPARE(ctx.settings.ExamTimeLimit, qint16(150));
    const ExamPoints& p = ctx.settings.points;
    QCOMPARE(QList<float>({p.DFdaixt, p.DFduoxt, p.DFpaixt, p.DFbudxt, p.DFalixt}), QList<float>({1, 2, 1, 2, 2}));
    QCOMPARE(ctx.session.SessionMode, QStringLiteral("全真模式"));
    QCOMPARE(ctx.bank.BankTitle, QStringLiteral("财会真题") + chapterCaptions[chapter - 1]);
    const ExamComposition& m = ctx.settings.composition;
    QCOMPARE(QList<int>({m.MNdaixt, m.MNduoxt, m.MNpaixt, m.MNbudxt, m.MNalixt}), composition);
    QCOMPARE(ctx.session.QuestionCount, ids.size());
    QCOMPARE(ctx.score.SessionQuestionTotal, ids.size());
    QVERIFY(!ctx.session.ExamMarked);

    // The board was shown first, then asked for the first question; smart selection is gone.
    QVERIFY(rig.examBoard);
    QVERIFY(rig.examBoard->isVisible());
    QCOMPARE(rig.examBoard->shows, 1);
    QCOMPARE(rig.examBoard->positionAtShow, 1);
    QVERIFY(!rig.selection());

    QCOMPARE(sessionIds(ctx), ids);
    QMap<int, QString> keyOf;
    for (const Q& x : mainQuestions())
        keyOf.insert(x.id, x.da);
    QCOMPARE(ctx.session.AnswerKey.size(), ids.size() + 1);
    QCOMPARE(ctx.session.GivenAnswers.size(), ids.size() + 1);
    for (int i = 1; i <= ids.size(); ++i) {
        QCOMPARE(ctx.session.AnswerKey[i], keyOf.value(ids[i - 1]));
        QVERIFY(ctx.session.GivenAnswers[i].isEmpty());
    }
    // An exam leaves the practice flags alone.
    QCOMPARE(rig.flaggedIds(), QList<int>({101, 302}));
}

void TestSelection::examModeOnAnEmptyPaper()
{
    SourceSet set = TestData::bank(chapterCaptions + QStringList{QStringLiteral("模拟卷丁")}, mainQuestions());
    Rig rig(set);
    rig.registerExamBoard();
    AppContext& ctx = rig.ctx();
    ctx.settings.ExamTimeLimit = 90;
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Label5[4], Qt::LeftButton);
    QTest::mouseClick(s->Command1, Qt::LeftButton);

    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].text, QStringLiteral("题目数量不能为零！"));
    QCOMPARE(rig.desk.messages[0].title, QStringLiteral("Merivan软件工作室"));
    QCOMPARE(rig.desk.messages[0].buttons, MsgButtons::Ok);
    QCOMPARE(rig.selection(), s);
    QVERIFY(!rig.examBoard);
    QVERIFY(!ctx.session.SessionPaper);
    // The exam's parameters stay set, as the paper was asked for.
    QCOMPARE(ctx.settings.ExamTimeLimit, qint16(150));
    QCOMPARE(ctx.session.SessionMode, QStringLiteral("全真模式"));
    QCOMPARE(ctx.settings.composition.total(), 0);
    QCOMPARE(ctx.score.SessionQuestionTotal, 0);
}

void TestSelection::backPictureReturnsToCatalogue()
{
    Rig rig(mainBank());
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Image1, Qt::LeftButton);
    QVERIFY(!rig.selection());
    QVERIFY(rig.catalogue());
    QCOMPARE(rig.ctx().bank.BankTitle, QStringLiteral("财会真题"));
    // The bank connection stays open until the next smart selection replaces it.
    QVERIFY(rig.ctx().QuestionBankStore);
}

// --- Practice session ----------------------------------------------------------------------

void TestSelection::practiceStartsOnTheChosenQuestions()
{
    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Label5[2], Qt::LeftButton);
    QTest::mouseClick(s->Label6[4], Qt::LeftButton);
    for (QCheckBox* c : {s->Check2, s->Check3, s->Check4, s->Check5})
        QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(s->Label1->text(), selectedLine(2));
    QTest::mouseClick(s->Command2, Qt::LeftButton);

    QVERIFY(rig.desk.messages.isEmpty());
    QCOMPARE(ctx.session.SessionMode, QStringLiteral("练习模式"));
    QCOMPARE(ctx.bank.BankTitle, QStringLiteral("财会真题模拟卷乙"));
    const ExamComposition& m = ctx.settings.composition;
    QCOMPARE(QList<int>({m.MNdaixt, m.MNduoxt, m.MNpaixt, m.MNbudxt, m.MNalixt}), counts(2, 0, 0, 0, 0));
    QCOMPARE(ctx.score.SessionQuestionTotal, 2);
    // Exactly the single choices of paper 2 answered wrong at least once; the stale flags are gone.
    QCOMPARE(rig.flaggedIds(), QList<int>({201, 203}));
    QCOMPARE(ctx.session.QuestionCount, 2);
    QCOMPARE(rig.lastBoardName, QStringLiteral("Formlxty"));
    QVERIFY(rig.lastBoard);
    QCOMPARE(rig.lastBoard->shows, 1);
    QCOMPARE(rig.lastBoard->positionAtShow, 1);
    QVERIFY(rig.lastBoard->isVisible());
    QVERIFY(!rig.selection());
}

void TestSelection::assemblyOrderAndBoard_data()
{
    QTest::addColumn<QString>("chapterFilter");
    QTest::addColumn<QString>("historyFilter");
    QTest::addColumn<QList<int>>("composition");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("board");

    QTest::newRow("whole bank, by type then id")
        << QString() << QString() << counts(5, 3, 2, 2, 2)
        << QList<int>{101, 102, 201, 202, 203, 103, 204, 301, 104, 205, 105, 207, 206, 302} << "Formlxdt";
    QTest::newRow("types 1 to 3") << QString() << QString() << counts(5, 3, 2, 0, 0)
                                  << QList<int>{101, 102, 201, 202, 203, 103, 204, 301, 104, 205} << "Formlxty";
    QTest::newRow("one calculation question") << QStringLiteral(" and th= 1") << QStringLiteral(" and selnum>1 ")
                                              << counts(1, 1, 1, 1, 0) << QList<int>{102, 103, 104, 105} << "Formlxdt";
    QTest::newRow("comprehensive only, not mastered")
        << QString() << QStringLiteral(" and (rightnum-1)/selnum*100<=50 ") << counts(0, 0, 0, 0, 2)
        << QList<int>{206, 302} << "Formlxdt";
    QTest::newRow("marked true/false") << QString() << QStringLiteral(" and bz=true ") << counts(0, 0, 2, 0, 0)
                                       << QList<int>{104, 205} << "Formlxty";
}

void TestSelection::assemblyOrderAndBoard()
{
    QFETCH(QString, chapterFilter);
    QFETCH(QString, historyFilter);
    QFETCH(QList<int>, composition);
    QFETCH(QList<int>, ids);
    QFETCH(QString, board);

    TestData data;
    data.build(mainBank());
    AppContext& ctx = data.ctx();
    OpenQuestionBankStore(ctx);
    ctx.bank.BankTable = QStringLiteral("cwkjzt13");
    ctx.bank.ChapterFilter = chapterFilter;
    ctx.bank.HistoryFilter = historyFilter;
    ctx.settings.composition = {composition[0], composition[1], composition[2], composition[3], composition[4]};
    ctx.session.FirstRightCount = 5;

    QCOMPARE(AssemblePracticeSession(ctx), board);
    QCOMPARE(ctx.session.BrowserBoardActive, board == QStringLiteral("Formlxdt"));
    QCOMPARE(ctx.session.FirstRightCount, 0);
    QCOMPARE(ctx.session.QuestionCount, ids.size());
    QCOMPARE(ctx.session.SessionPaper->absolutePosition(), 1);
    QCOMPARE(sessionIds(ctx), ids);

    // Keys by position, answers all empty.
    QMap<int, QString> keyOf;
    for (const Q& x : mainQuestions())
        keyOf.insert(x.id, x.da);
    QCOMPARE(ctx.session.AnswerKey.size(), ids.size() + 1);
    QCOMPARE(ctx.session.GivenAnswers.size(), ids.size() + 1);
    for (int i = 1; i <= ids.size(); ++i) {
        QCOMPARE(ctx.session.AnswerKey[i], keyOf.value(ids[i - 1]));
        QVERIFY(ctx.session.GivenAnswers[i].isEmpty());
    }
    ctx.session.SessionPaper.reset();
}

void TestSelection::redoPassKeepsTheFirstPassCount()
{
    QVector<Q> questions;
    for (int id = 1; id <= 20; ++id)
        questions << q(id, id <= 12 ? 1 : 2, 1 + id % 2, id <= 12 ? QStringLiteral("2") : QStringLiteral("23"), 1, 1);
    TestData data;
    data.build(TestData::bank({QStringLiteral("模拟卷甲"), QStringLiteral("模拟卷乙")}, questions));
    AppContext& ctx = data.ctx();
    OpenQuestionBankStore(ctx);
    ctx.bank.BankTable = QStringLiteral("cwkjzt13");
    ctx.settings.composition = {12, 8, 0, 0, 0};
    QCOMPARE(AssemblePracticeSession(ctx), QStringLiteral("Formlxty"));
    QCOMPARE(ctx.session.QuestionCount, 20);

    // The first pass: 17 answered right at their first judgement lose their flag; 7 was answered
    // wrong and 12 and 18 were skipped, so they keep it.
    const QList<int> remaining{7, 12, 18};
    Recordset& rs = *ctx.session.SessionPaper;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (remaining.contains(rs.field(QStringLiteral("id")).toInt()))
            continue;
        rs.setField(QStringLiteral("havesel"), 0);
        rs.update();
    }
    ctx.session.GivenAnswers[1] = QStringLiteral("2");
    ctx.session.SessionPaper.reset();

    QCOMPARE(StartRedoPass(ctx), QStringLiteral("Formlxty"));
    QCOMPARE(ctx.session.QuestionCount, 20);
    QCOMPARE(ctx.session.SessionPaper->recordCount(), 3);
    QCOMPARE(ctx.session.AnswerKey.size(), 4);
    QCOMPARE(ctx.session.GivenAnswers.size(), 4);
    QCOMPARE(ctx.session.AnswerKey[1], QStringLiteral("2"));
    QCOMPARE(ctx.session.AnswerKey[3], QStringLiteral("23"));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(ctx.session.GivenAnswers[i].isEmpty());
    Recordset& redo = *ctx.session.SessionPaper;
    QCOMPARE(redo.absolutePosition(), 1);
    QList<int> ids;
    QList<int> positions;
    for (; !redo.eof(); redo.moveNext()) {
        ids << redo.field(QStringLiteral("id")).toInt();
        positions << redo.absolutePosition();
    }
    QCOMPARE(ids, remaining);
    QCOMPARE(positions, QList<int>({1, 2, 3}));
    ctx.session.SessionPaper.reset();
}

// The assembly writes only the rows whose flag changes; the flags must still end exactly as after
// clearing every row and flagging the chosen ones: odd leftover values and a filter column that
// is null included.
void TestSelection::assemblyLeavesExactlyTheChosenFlags_data()
{
    QTest::addColumn<QString>("chapterFilter");
    QTest::addColumn<QString>("historyFilter");
    QTest::addColumn<QList<int>>("composition");
    QTest::addColumn<QList<int>>("flagged");

    QTest::newRow("marked true/false") << QString() << QStringLiteral(" and bz=true ") << counts(0, 0, 2, 0, 0)
                                       << QList<int>{104};
    QTest::newRow("comprehensive of paper 2")
        << QStringLiteral(" and th= 2") << QString() << counts(0, 0, 0, 0, 1) << QList<int>{206};
    QTest::newRow("true/false and comprehensive")
        << QString() << QString() << counts(0, 0, 2, 0, 2) << QList<int>{104, 205, 206, 302};
}

void TestSelection::assemblyLeavesExactlyTheChosenFlags()
{
    QFETCH(QString, chapterFilter);
    QFETCH(QString, historyFilter);
    QFETCH(QList<int>, composition);
    QFETCH(QList<int>, flagged);

    TestData data;
    data.build(mainBank()); // 101 and 302 are left flagged
    AppContext& ctx = data.ctx();
    OpenQuestionBankStore(ctx);
    Connection& db = *ctx.QuestionBankStore;
    db.execute(QStringLiteral("update cwkjzt13 set bz=null, havesel=1 where id=205"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel=2 where id=104"));
    db.execute(QStringLiteral("update cwkjzt13 set havesel=-1 where id=206"));
    ctx.bank.BankTable = QStringLiteral("cwkjzt13");
    ctx.bank.ChapterFilter = chapterFilter;
    ctx.bank.HistoryFilter = historyFilter;
    ctx.settings.composition = {composition[0], composition[1], composition[2], composition[3], composition[4]};

    AssemblePracticeSession(ctx);
    ctx.session.SessionPaper.reset();
    Recordset rs(db, QStringLiteral("select id, havesel from cwkjzt13 where havesel<>0 order by id"),
                 CursorKind::ForwardOnly);
    QList<int> ids;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ids << rs.field(0).toInt();
        QCOMPARE(rs.field(1).toInt(), 1);
    }
    QCOMPARE(ids, flagged);
}

// Neither window has a close button; a close from the window manager goes back as the back picture
// does, so no process is left without a window (and smart selection leaves with nothing chosen).
void TestSelection::closesFromTheWindowManagerGoBack()
{
    Rig rig(mainBank());
    QPointer<Selmnsj> s = rig.openSelection();
    QVERIFY(s);
    QVERIFY(!s->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.isNull());
    QPointer<Seltkfg> c = rig.catalogue();
    QVERIFY(c);
    QVERIFY(c->isVisible());
    QVERIFY(!rig.lastBoard);

    QVERIFY(!c->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(c.isNull());
    QWidget* mainBoard = rig.hub->find(QStringLiteral("Mainbd"));
    QVERIFY(mainBoard);
    QVERIFY(mainBoard->isVisible());
    QVERIFY(rig.desk.messages.isEmpty());
}

// A write that fails halfway through the flagging leaves every flag as it was: the flagging is one
// transaction.
void TestSelection::assemblyIsAllOrNothing()
{
    TestData data;
    data.build(mainBank()); // 101 and 302 are left flagged
    AppContext& ctx = data.ctx();
    OpenQuestionBankStore(ctx);
    Connection& db = *ctx.QuestionBankStore;
    const auto flags = [&db] {
        QList<int> ids;
        Recordset rs(db, QStringLiteral("select id from cwkjzt13 where havesel<>0 order by id"),
                     CursorKind::ForwardOnly);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ids << rs.field(0).toInt();
        return ids;
    };
    const QList<int> before = flags();
    QCOMPARE(before, QList<int>({101, 302}));
    // The comprehensive question 206 refuses its flag: the types before it are flagged by then.
    db.executeRaw(QStringLiteral("create trigger refuse206 before update of havesel on cwkjzt13 "
                                 "when new.id = 206 and new.havesel = 1 begin select raise(abort, 'refused'); end"));
    ctx.bank.BankTable = QStringLiteral("cwkjzt13");
    ctx.settings.composition = {5, 3, 2, 2, 2};
    QVERIFY_THROWS_EXCEPTION(StoreError, AssemblePracticeSession(ctx));
    QCOMPARE(flags(), before);
    db.executeRaw(QStringLiteral("drop trigger refuse206"));
    AssemblePracticeSession(ctx);
    ctx.session.SessionPaper.reset();
    QCOMPARE(flags().size(), 14);
}

// Noise in the middle of test.dat passes the load and is found when "练习模式" reads the rows: the
// learner is told the file is damaged, by name, and nothing is written.
void TestSelection::damagedBankIsToldAsDamagedAndNothingIsWritten()
{
    QVector<Q> questions;
    for (int id = 1; id <= 300; ++id) {
        Q x = q(id, 1 + id % 3, 1, id % 3 == 1 ? QStringLiteral("12") : QStringLiteral("1"), 1, 1);
        x.tm = QStringLiteral("第%1题：").arg(id) + QStringLiteral("资产负债表日后调整事项").repeated(60);
        questions << x;
    }
    Rig rig(TestData::bank({QStringLiteral("模拟卷甲")}, questions));
    const QString file = rig.ctx().bankFile();
    {
        // In the one table of earlier builds the middle of the file holds rows the flagging reads;
        // with the texts apart it would hold texts no statement of "练习模式" touches.
        Connection c;
        c.open(file, rig.ctx().keys.databaseKey);
        fixture::makeOneTableLayout(c, QStringLiteral("cwkjzt13"));
        c.executeRaw(QStringLiteral("VACUUM"));
    }
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() / 2));
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 131 + 7) % 251);
        f.write(noise);
    }
    const QByteArray before = fileBytes(file);
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QVERIFY(rig.desk.messages.isEmpty());
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QCOMPARE(rig.desk.messages.size(), 1);
    const QString text = rig.desk.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("数据文件已损坏")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())), qPrintable(text));
    QVERIFY(!rig.lastBoard);
    QVERIFY(rig.selection());
    rig.ctx().session.SessionPaper.reset();
    CloseQuestionBankStore(rig.ctx());
    QCOMPARE(fileBytes(file), before);
}

// A bank whose body table is gone would show empty questions on a board whose clock runs: the file
// and the missing table are named, and no board opens.
void TestSelection::bankWithoutItsTextsOpensNoBoard()
{
    Rig rig(TestData::bank({QStringLiteral("模拟卷甲")}, {q(1, 1, 1, QStringLiteral("1"), 1, 1)}));
    const QString file = rig.ctx().bankFile();
    {
        Connection c;
        c.open(file, rig.ctx().keys.databaseKey);
        c.executeRaw(QStringLiteral("drop table cwkjzt13_body"));
    }
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QCOMPARE(rig.desk.messages.size(), 1);
    const QString text = rig.desk.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("数据文件已损坏")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("“cwkjzt13_body”不见了")), qPrintable(text));
    QVERIFY(!rig.lastBoard);
    QVERIFY(rig.selection());
}

// A question whose type the program does not know counts in the bank's total but is never drawn: the
// window says so once when it opens; the counts it shows stay those of the bank.
void TestSelection::questionsOfAnUnknownTypeAreTold()
{
    Rig rig(TestData::bank({QStringLiteral("模拟卷甲")},
                           {q(1, 1, 1, QStringLiteral("1"), 1, 1), q(2, 1, 1, QStringLiteral("2"), 1, 1),
                            q(3, 3, 1, QStringLiteral("1"), 1, 1)}));
    {
        Connection c;
        c.open(rig.ctx().bankFile(), rig.ctx().keys.databaseKey);
        c.executeRaw(QStringLiteral("update cwkjzt13 set tx = 4 where id = 2"));
    }
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.startsWith(QStringLiteral("题库中有1道题的题型不是本程序认识的")),
             qPrintable(rig.desk.messages[0].text));
    QVERIFY(s->windowTitle().contains(QStringLiteral("共3题")));
    QCOMPARE(s->Label1->text(), SmartSelection::selectedCountLine(3));
}

// Counts, flags, the session's order and its keys are those the statements of the statement table
// give when run as written on a bank of the one-table layout, from leftovers of every kind, for a
// bank of either layout; the same choice taken up again writes no row and keeps the order.
void TestSelection::assemblyMatchesTheReferenceStatements_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("history");
    QTest::addColumn<QList<int>>("boxes");

    const QList<QList<int>> boxSets{{0, 1, 2, 3, 4}, {0}, {1, 3}, {2, 4}, {0, 1, 2}};
    const struct {
        Layout layout;
        const char* name;
    } layouts[] = {{Layout::Split, "split"}, {Layout::OneTable, "one table"}, {Layout::Loose, "loose"}};
    for (const auto& l : layouts) {
        for (int history = 0; history < SmartSelection::HistoryFilters; ++history) {
            const int chapter = history % 4;
            const QList<int>& boxes = boxSets[history % boxSets.size()];
            QTest::addRow("%s, chapter %d, filter %d, %d boxes", l.name, chapter, history, int(boxes.size()))
                << l.layout << chapter << history << boxes;
        }
    }
}

void TestSelection::assemblyMatchesTheReferenceStatements()
{
    QFETCH(Layout, layout);
    QFETCH(int, chapter);
    QFETCH(int, history);
    QFETCH(QList<int>, boxes);

    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    const QString table = QStringLiteral("cwkjzt13");
    const QByteArray password = rig.data.keys().databaseKey;
    {
        Connection c;
        c.open(ctx.bankFile(), password);
        if (layout != Layout::Split)
            fixture::makeOneTableLayout(
                c, table, layout == Layout::Loose ? fixture::OneTableLayout::Loose : fixture::OneTableLayout::AsBuilt);
        leaveOddFlags(c, layout);
    }
    // The reference runs on a copy in the one-table layout.
    QTemporaryDir dir;
    const QString referenceFile = dir.filePath(QStringLiteral("reference.dat"));
    QVERIFY(QFile::copy(ctx.bankFile(), referenceFile));
    if (layout == Layout::Split) {
        Connection c;
        c.open(referenceFile, password);
        fixture::makeOneTableLayout(c, table);
    }
    const Reference ref = referenceRun(referenceFile, password, chapter, history, boxes);

    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QTest::mouseClick(s->Label5[chapter], Qt::LeftButton);
    QTest::mouseClick(s->Label6[history], Qt::LeftButton);
    for (int box = 0; box < SmartSelection::TypeBoxes; ++box)
        if (!boxes.contains(box))
            QTest::mouseClick(typeBox(s, box), Qt::LeftButton);
    QCOMPARE(QList<int>(s->selection().TypeCounts.begin(), s->selection().TypeCounts.end()), ref.typeCounts);
    Connection& db = *ctx.QuestionBankStore;
    const QStringList before = storedFlags(db);
    QTest::mouseClick(s->Command2, Qt::LeftButton);

    if (ref.ids.isEmpty() && ref.flags.isEmpty()) {
        QCOMPARE(rig.desk.messageTexts(), QStringList{QStringLiteral("题目数量不能为零！")});
        QCOMPARE(storedFlags(db), before);
        return;
    }
    QVERIFY2(rig.desk.messages.isEmpty(), qPrintable(rig.desk.messageTexts().join(u'\n')));
    QCOMPARE(storedFlags(db), ref.flags);
    QCOMPARE(ctx.session.QuestionCount, ref.ids.size());
    QCOMPARE(sessionIds(ctx), ref.ids);
    QCOMPARE(QStringList(ctx.session.AnswerKey.begin() + 1, ctx.session.AnswerKey.end()), ref.keys);

    // The same choice again: no row is written, the session is the same.
    ctx.session.SessionPaper.reset();
    AssemblePracticeSession(ctx);
    QCOMPARE(db.changes(), 0);
    QCOMPARE(storedFlags(db), ref.flags);
    QCOMPARE(sessionIds(ctx), ref.ids);
}

// The flags of a session are written in one transaction: a row that cannot be written leaves every
// flag as it was, and the learner is told why.
void TestSelection::assemblyIsOneTransaction()
{
    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    {
        Connection c;
        c.open(ctx.bankFile(), rig.data.keys().databaseKey);
        // Question 301 comes late in the file: rows before it have been written when it fails.
        c.executeRaw(QStringLiteral("create trigger refuse before update of havesel on cwkjzt13 when old.id=301 "
                                    "begin select raise(abort, 'locked'); end"));
    }
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    Connection& db = *ctx.QuestionBankStore;
    const QStringList before = storedFlags(db);
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.contains(QStringLiteral("locked")), qPrintable(rig.desk.messages[0].text));
    QCOMPARE(storedFlags(db), before);
    QVERIFY(!ctx.session.SessionPaper);
    QVERIFY(!rig.lastBoard);
    // Still in smart selection, where the learner can try again.
    QVERIFY(rig.selection());
}

// "练习模式" shows that it works: with the thresholds at nought the busy cursor is on and the progress
// line is in the window (and painted) while the session is assembled, and the window goes on
// handling its events while the flag statement runs over a bank of 20,000 questions; the cursor and
// the line are gone afterwards.
void TestSelection::practiceShowsThatItWorks()
{
    Rig rig(mainBank());
    AppContext& ctx = rig.ctx();
    {
        Connection c;
        c.open(ctx.bankFile(), rig.data.keys().databaseKey);
        c.execute(QStringLiteral("insert into cwkjzt13 (id, da, tx, th) with recursive n(i) as (select 1000 union "
                                 "all select i+1 from n where i<20999) select i, '1', 1, 1 from n"));
    }
    rig.hub->busyTiming = BusyTiming{0, 0, 0};
    Selmnsj* s = rig.openSelection();
    QVERIFY(s);
    QPointer<Selmnsj> window = s;
    // A timer of no interval ticks at every pass of the window's events: counted while the line is up
    // and the session's cursor not yet open, that is while the flags are written.
    int passesWhileFlagging = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        if (window && window->findChild<QWidget*>(QStringLiteral("BusyPanel")) && !ctx.session.SessionPaper)
            ++passesWhileFlagging;
    });
    pass.start();
    BusyWatch watch(s); // watched from the paint of the progress line
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    watch.stop();
    pass.stop();

    QVERIFY(rig.desk.messages.isEmpty());
    QVERIFY(rig.lastBoard);
    QCOMPARE(ctx.session.QuestionCount, 20014);
    QVERIFY(watch.painted);
    QVERIFY(watch.busyCursor);
    QCOMPARE(watch.text, QStringLiteral("正在准备练习题，请稍候……"));
    QVERIFY2(passesWhileFlagging > 1, qPrintable(QString::number(passesWhileFlagging)));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!window || !window->findChild<QWidget*>(QStringLiteral("BusyPanel")));
}

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
