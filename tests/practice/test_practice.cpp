// The practice boards driven through the real hub on small banks: rendering, judging with its
// statistics, navigation, the end of a session with its score row, and the keys.
#include "board/PicturePane.h"
#include "board/QuestionPictures.h"
#include "board/ReadingLabel.h"
#include "board/SessionAssembly.h"
#include "platform/BusyIndicator.h"
#include "platform/FocusMark.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "practice/PracticeLogic.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/ScoreRecord.h"
#include "store/SettingsRecord.h"
#include "store/TextCipher.h"
#include "support/BusyWatch.h"
#include "support/Clicks.h"
#include "support/NamedControls.h"
#include "support/PracticeRig.h"
#include "support/ScriptedDesktop.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Q = SourceQuestion;

// Whether a control stands where the board puts it when it opens: its design place (twips) stretched
// from the board's design canvas (10965 x 8150 twips plain, 12720 x 10408 with the picture pane) to the
// client area it opens with, which is a little lower than the canvas; each edge within a pixel.
bool atOpeningPlace(const QWidget* board, const QWidget* w, const QRect& designTwips)
{
    const bool browser = board->objectName() == QStringLiteral("Formlxdt");
    const double canvasWidth = (browser ? 12720 : 10965) / 15.0;
    const double canvasHeight = (browser ? 10408 : 8150) / 15.0;
    const double sx = board->width() / canvasWidth;
    const double sy = board->height() / canvasHeight;
    const QRect design = twipsRect(designTwips.x(), designTwips.y(), designTwips.width(), designTwips.height());
    const QRect got = w->geometry();
    const auto near = [](double want, int have) { return std::abs(want - have) <= 1.0; };
    return near(design.x() * sx, got.x()) && near(design.y() * sy, got.y()) &&
           near((design.x() + design.width()) * sx, got.x() + got.width()) &&
           near((design.y() + design.height()) * sy, got.y() + got.height());
}

Q q(int id, int tx, const QString& da, int selnum = 1, int rightnum = 1, bool bz = false)
{
    return TestData::q(id, tx, 1, da, selnum, rightnum, bz);
}

Q withE(Q x, const std::optional<QString>& e)
{
    x.E = e;
    return x;
}

const QString bankTitle = PracticeRig::bankTitle;

struct ScoreRow {
    QString mode;
    double first = -1;
    double corrected = -1;
    int total = -1;
    int answered = -1;
    QString elapsed;
    QString bankName;
    QString chapter;
};

// The two practice boards over a built bank (support/PracticeRig.h), with what these tests read back.
struct Rig : PracticeRig {
    using PracticeRig::PracticeRig;

    int stat(int id, const QString& column) { return data.bankValue(id, column).toInt(); }

    QVector<ScoreRow> scoreRows()
    {
        Connection c;
        c.open(ctx().scoreFile(), ctx().keys.databaseKey);
        Recordset rs(c, QStringLiteral("select 练习方式,成绩,订正,题量,已答,用时,考试科目,章节号 from score"),
                     CursorKind::ForwardOnly);
        QVector<ScoreRow> rows;
        for (; !rs.eof(); rs.moveNext()) {
            rows.append({rs.field(0).toString(), rs.field(1).toDouble(), rs.field(2).toDouble(), rs.field(3).toInt(),
                         rs.field(4).toInt(), rs.field(5).toString(), rs.field(6).toString(), rs.field(7).toString()});
        }
        return rows;
    }

    bool boardGone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return board.isNull();
    }
    bool mainBoardShown() const
    {
        QWidget* m = hub->find(QStringLiteral("Mainbd"));
        return m && m->isVisible();
    }
    int position() { return data.ctx().session.SessionPaper->absolutePosition(); }
    qint32 shade(int k) const { return backColour(board->Label3[k]); }
};

QByteArray pngBytes()
{
    return TestData::pngBytes(20, 10, Qt::blue);
}

const QString congratulation = QStringLiteral("恭喜你，已全部正确！");
const QString redoQuestion = QStringLiteral("是否错题重做？");
const QString handInQuestion = QStringLiteral("还没有全部做完或做对，确认交卷？");

} // namespace

class TestPractice : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }

    // Rendering
    void optionRows_data();
    void optionRows();
    void headerLines_data();
    void headerLines();
    void openingCaptionPlacesAndColours();
    void controlPlacesFontsAndTexts_data();
    void controlPlacesFontsAndTexts();
    void marksAreShownAndWrittenOnlyByTheLearner();
    void calculationQuestionOnTheBrowserBoard();
    void browserBoardShowsAndHidesPictures();
    void browserBoardTellsAPictureItCannotShow();
    void textSizeAndWeight();
    void longTextsScrollInsideTheirLabels();

    // Judging
    void singleChoiceRightThenWrong();
    void multiAnswerSubsetIsWrong();
    void multiAnswerWithAForeignOption();
    void confirmingNothingIsAWrongAttemptEachTime();
    void delayedJudging();
    void firstRightRateAfterThreeJudgements();
    void movingBackReshowsWithoutCounting();
    void fiveOptionSingleResetsEveryShade_data();
    void fiveOptionSingleResetsEveryShade();
    void failedWritesAreToldKeptAndWrittenLater();
    void endMessageSaysWhatWasStored_data();
    void endMessageSaysWhatWasStored();
    void analysisLineAfterAJudgement_data();
    void analysisLineAfterAJudgement();

    // Navigation and the end of the session
    void previousOnTheFirstQuestionStays();
    void allRightEndsWithCongratulation();
    void redoPassOfTheWrongAndSkipped();
    void redoPassShowsThatItWorks();
    void handInNoKeepsTheBoardYesStores();
    void closingTheWindowStoresOneRow_data();
    void closingTheWindowStoresOneRow();
    void pageTurnIsArmedByOptionTextAndCancelledByNavigation();
    void delayBoxesWithoutANumberArmNothing();
    void clockRunsAndIsStoredAtTheEnd();
    void editorLinksCalculatorAndColours();
    void keys();
    void keysReturnToTheBoardAfterAnAutomaticPageTurn();
    void everyControlIsNamedAndTheFocusIsSeen_data();
    void everyControlIsNamedAndTheFocusIsSeen();
    void timersAndTextSizeReachTheirHandlers();
    void textsWithABadByteStillShow();
    void scoreFileFailingAtTheEnd_data();
    void scoreFileFailingAtTheEnd();
};

// ---- Rendering ----

void TestPractice::optionRows_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<QVariant>("e"); // null: E stored as null
    QTest::addColumn<int>("options");
    QTest::newRow("single, E null") << 1 << QVariant() << 4;
    QTest::newRow("single, E empty") << 1 << QVariant(QString()) << 4;
    QTest::newRow("single, E filled") << 1 << QVariant(QStringLiteral("选项戊")) << 5;
    QTest::newRow("multi, E null") << 2 << QVariant() << 4;
    QTest::newRow("multi, E empty") << 2 << QVariant(QString()) << 4;
    QTest::newRow("multi, E filled") << 2 << QVariant(QStringLiteral("选项戊")) << 5;
    QTest::newRow("true/false, options filled") << 3 << QVariant(QStringLiteral("选项戊")) << 2;
    QTest::newRow("calculation, E filled") << 5 << QVariant(QStringLiteral("选项戊")) << 5;
    QTest::newRow("comprehensive, E null") << 6 << QVariant() << 4;
}

void TestPractice::optionRows()
{
    QFETCH(int, tx);
    QFETCH(QVariant, e);
    QFETCH(int, options);
    Q x = q(1, tx, tx == 3 ? QStringLiteral("1") : (tx == 1 ? QStringLiteral("2") : QStringLiteral("12")));
    if (tx == 3) {
        x.A = QStringLiteral("不该出现");
        x.B = QStringLiteral("不该出现");
    }
    x.E = e.isNull() ? std::nullopt : std::optional<QString>(e.toString());
    Rig rig({x});
    PracticeBoard* b = rig.start();
    QVERIFY(b);
    QCOMPARE(b->isBrowserBoard(), tx >= 5);
    const bool multi = tx != 1 && tx != 3;
    QCOMPARE(visibleCount(b->Label3), options);
    QCOMPARE(visibleCount(b->Option1), multi ? 0 : options);
    QCOMPARE(visibleCount(b->Check1), multi ? options : 0);
    QCOMPARE(b->Command3->isVisible(), multi);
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
    QVERIFY(b->Label11->isHidden());
    QVERIFY(b->Label12->isHidden());
    QVERIFY(b->Label4->text().isEmpty());
}

void TestPractice::headerLines_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<int>("selnum");
    QTest::addColumn<int>("rightnum");
    QTest::addColumn<QString>("header");
    QTest::newRow("single, done twice, right once")
        << 1 << 3 << 2 << QStringLiteral("单选 (试题号127，已做2次，做对1次)");
    QTest::newRow("never attempted") << 2 << 1 << 1 << QStringLiteral("多选 (试题号127，已做0次，做对0次)");
    QTest::newRow("true/false") << 3 << 5 << 5 << QStringLiteral("判断 (试题号127，已做4次，做对4次)");
    QTest::newRow("calculation") << 5 << 2 << 1 << QStringLiteral("计算 (试题号127，已做1次，做对0次)");
    QTest::newRow("comprehensive") << 6 << 1 << 1 << QStringLiteral("综合 (试题号127，已做0次，做对0次)");
}

void TestPractice::headerLines()
{
    QFETCH(int, tx);
    QFETCH(int, selnum);
    QFETCH(int, rightnum);
    QFETCH(QString, header);
    Rig rig({q(127, tx, tx == 1 || tx == 3 ? QStringLiteral("1") : QStringLiteral("13"), selnum, rightnum)});
    PracticeBoard* b = rig.start();
    QCOMPARE(b->Label6->text(), header);
    QCOMPARE(b->Label2->text(), QStringLiteral("1、第127题题干"));
    QCOMPARE(rig.ctx().session.CurrentPosition, 1);
}

void TestPractice::openingCaptionPlacesAndColours()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("2")), q(3, 2, QStringLiteral("12"))});
    PracticeBoard* b = rig.start();
    QCOMPARE(b->objectName(), QStringLiteral("Formlxty"));
    QCOMPARE(b->windowTitle(), bankTitle + QStringLiteral("——共3题  ") + rig.ctx().settings.BrandLine);
    QVERIFY(!rig.ctx().settings.BrandLine.isEmpty());
    QCOMPARE(b->size(), QSize(twips(10965), twips(8070)));
    QVERIFY(b->Timer1->isActive());
    QCOMPARE(b->Timer1->interval(), 1000);
    QVERIFY(!b->Timer2->isActive());
    QVERIFY(!b->Timer3->isActive());
    QVERIFY(!b->Check2->isChecked() && !b->Check3->isChecked() && !b->Check5->isChecked());
    QCOMPARE(b->Combo1->currentText(), QStringLiteral("1"));
    QCOMPARE(b->Combo2->currentText(), QStringLiteral("3"));
    QCOMPARE(b->Combo3->currentText(), QStringLiteral("12"));
    QCOMPARE(b->Check2->text(), QStringLiteral("自动翻页       秒"));
    QCOMPARE(b->Check5->text(), QStringLiteral("答题提示音"));
    QCOMPARE(b->Label13->text(), QStringLiteral("答题板自定义颜色"));
    QCOMPARE(b->Label9->text(), QStringLiteral("我来写解析或改错"));
    QVERIFY(b->Label10->text().isEmpty());

    // Design places and names; option rows every 630 twips.
    QVERIFY(atOpeningPlace(b, b->findChild<QWidget*>(QStringLiteral("Label3_2")), {555, 2280 + 1260, 10200, 555}));
    QVERIFY(atOpeningPlace(b, b->findChild<QWidget*>(QStringLiteral("Option1_4")), {150, 2280 + 2520, 255, 255}));
    QVERIFY(atOpeningPlace(b, b->findChild<QWidget*>(QStringLiteral("Command4")), {6480, 5400, 1095, 615}));
    QVERIFY(atOpeningPlace(b, b->findChild<QWidget*>(QStringLiteral("Label4")), {75, 6480, 10815, 1575}));
    QCOMPARE(b->Command1->toolTip(), QStringLiteral("上一题（←）"));
    QCOMPARE(b->Command2->toolTip(), QStringLiteral("下一题（→）"));
    QCOMPARE(b->Command3->toolTip(), QStringLiteral("确定（Enter）"));
    QCOMPARE(b->Label3[0]->toolTip(), QStringLiteral("按 1 或 A 选择"));

    const BoardColours c = TestData::distinctColours();
    QCOMPARE(backColour(b), c.FMcolor);
    QCOMPARE(backColour(b->Label2), c.TMcolor);
    QCOMPARE(backColour(b->Label8), c.TMcolor);
    for (QWidget* w : std::initializer_list<QWidget*>{b->Check2, b->Check3, b->Check4, b->Check5, b->Check6,
                                                      b->Check1[0], b->Option1[4]})
        QCOMPARE(backColour(w), c.FMcolor);
    for (QWidget* w :
         std::initializer_list<QWidget*>{b->Check2, b->Check6, b->Label5, b->Label6, b->Label9, b->Label13})
        QCOMPARE(foreColour(w), c.ColorDz);
    QCOMPARE(foreColour(b->Label10), c.ColorSz);
    QCOMPARE(foreColour(b->Label2), c.ColorTz);
    QCOMPARE(foreColour(b->Label3[3]), c.ColorXz);
    QCOMPARE(foreColour(b->Label4), c.ColorJz);
    QCOMPARE(backColour(b->Command1), qint32(128 | 255 << 8 | 128 << 16));
    QCOMPARE(foreColour(b->Label11), qint32(128 << 8));
    QCOMPARE(foreColour(b->Label12), qint32(255));

    // Shown again (back from the colour editor), the board takes the saved colours.
    rig.ctx().settings.colours.FMcolor = 0x123456;
    rig.ctx().settings.colours.TMcolor = 0x654321;
    b->hide();
    b->show();
    QCOMPARE(backColour(b), 0x123456);
    QCOMPARE(backColour(b->Label2), 0x654321);
}

namespace {

// What a board shows in one control when it opens: its design place in twips, its font, its text and
// the entries of its list.
struct ControlLook {
    const char* control;
    int left, top, width, height;
    const char* family; // empty: the control shows no text of its own
    double points;
    bool bold;
    const char* text; // nullptr: not fixed at opening
    QStringList items;
};

QVector<ControlLook> boardControls(bool browserBoard)
{
    const QStringList delays1{"1", "2", "3", "4"};
    const QStringList delays2{"2", "3", "4"};
    const char* song = "宋体";
    const char* hei = "黑体";
    if (!browserBoard) {
        return {
            {"Label6", 120, 120, 4695, 375, song, 12, false, nullptr, {}},
            {"Label10", 4800, 120, 2535, 375, hei, 15, true, "", {}}, // empty until the first judgement
            {"Label5", 7320, 119, 2175, 375, song, 12, false, "已用时间 0:00:00", {}},
            {"Check4", 9720, 119, 1215, 375, song, 10.5, false, "标记本题", {}},
            {"Label8", 98, 480, 10695, 1695, "", 0, false, nullptr, {}},
            {"Label2", 240, 600, 10515, 1575, song, 12, false, nullptr, {}},
            {"Label11", 5280, 1320, 735, 735, hei, 42, true, "√", {}},
            {"Label12", 5160, 1320, 735, 735, hei, 42, true, "×", {}},
            {"Option1_0", 150, 2280, 255, 255, "", 0, false, nullptr, {}},
            {"Check1_4", 150, 2280 + 4 * 630, 255, 255, "", 0, false, nullptr, {}},
            {"Label3_0", 555, 2280, 10200, 555, song, 12, false, nullptr, {}},
            {"Label3_4", 555, 2280 + 4 * 630, 10200, 555, song, 12, false, nullptr, {}},
            {"Check2", 600, 5400, 2175, 375, song, 10.5, false, "自动翻页       秒", {}},
            {"Combo1", 1800, 5400, 550, 330, song, 10.5, false, "1", delays1},
            {"Check3", 600, 5760, 2175, 375, song, 10.5, false, "多选判断       秒", {}},
            {"Combo2", 1800, 5760, 550, 330, song, 12, false, "3", delays2},
            {"Check5", 600, 6120, 1695, 345, song, 10.5, false, "答题提示音", {}},
            {"Command1", 2760, 5400, 1095, 615, song, 12, false, "上一题", {}},
            {"Command2", 4005, 5400, 1095, 615, song, 12, false, "下一题", {}},
            {"Command3", 5235, 5400, 1095, 615, song, 12, false, "确定", {}},
            {"Command4", 6480, 5400, 1095, 615, song, 12, false, "交卷", {}},
            {"Check6", 7800, 5520, 1335, 366, song, 10.5, false, "文字加粗", {}},
            {"Combo3", 9000, 5520, 735, 360, song, 12, false, "12", {"9", "10", "12", "14", "16", "18", "20", "22"}},
            {"Image1", 9960, 5400, 720, 600, "", 0, false, nullptr, {}},
            {"Label13", 3480, 6120, 2055, 375, song, 12, false, "答题板自定义颜色", {}},
            {"Label9", 5880, 6120, 2055, 375, song, 12, false, "我来写解析或改错", {}},
            {"Label4", 75, 6480, 10815, 1575, song, 12, false, "", {}},
        };
    }
    return {
        {"WebBrowser1", 293, 120, 12135, 2055, "", 0, false, nullptr, {}},
        {"Label14", 1050, 240, 10575, 975, song, 42, false, nullptr, {}},
        {"Label6", 240, 2280, 5295, 375, song, 12, false, nullptr, {}},
        {"Label10", 5640, 2280, 2175, 375, hei, 14.25, true, "", {}},
        {"Label5", 9000, 2280, 2175, 375, song, 12, false, "已用时间 0:00:00", {}},
        {"Check4", 11400, 2280, 1215, 375, song, 10.5, false, "标记本题", {}},
        {"Label8", 240, 2640, 12255, 1695, "", 0, false, nullptr, {}},
        {"Label2", 360, 2760, 12075, 1575, song, 12, false, nullptr, {}},
        {"Label11", 6240, 3120, 1095, 975, hei, 42, true, "√", {}},
        {"Label12", 5880, 3120, 975, 975, hei, 42, true, "×", {}},
        {"Option1_0", 200, 4440, 255, 255, "", 0, false, nullptr, {}},
        {"Check1_4", 200, 4440 + 4 * 630, 255, 255, "", 0, false, nullptr, {}},
        {"Label3_0", 585, 4440, 11880, 555, song, 12, false, nullptr, {}},
        {"Label3_4", 585, 4440 + 4 * 630, 11880, 555, song, 12, false, nullptr, {}},
        {"Check2", 120, 7574, 2415, 375, song, 10.5, false, "自动翻页       秒", {}},
        {"Combo1", 1320, 7560, 550, 330, song, 10.5, false, "1", delays1},
        {"Check3", 120, 7920, 2415, 375, song, 10.5, false, "多选判断       秒", {}},
        {"Combo2", 1320, 7920, 550, 330, song, 12, false, "3", delays2},
        {"Check5", 8040, 7920, 1095, 375, song, 10.5, false, "提示音", {}},
        {"Command1", 2520, 7680, 1095, 615, song, 12, false, "上一题", {}},
        {"Command2", 3840, 7680, 1095, 615, song, 12, false, "下一题", {}},
        {"Command3", 5160, 7680, 1095, 615, song, 12, false, "确定", {}},
        {"Command4", 6480, 7680, 1095, 615, song, 12, false, "交卷", {}},
        {"Check6", 8040, 7574, 1335, 345, song, 10.5, false, "文字加粗", {}},
        {"Combo3", 9240, 7560, 735, 360, song, 12, false, "12", {"9", "10", "12", "14", "16", "18", "20", "24"}},
        {"Image1", 11640, 7680, 720, 600, "", 0, false, nullptr, {}},
        {"Label13", 10320, 7680, 1095, 255, song, 12, false, "自定颜色", {}},
        {"Label9", 10320, 8040, 1095, 255, song, 12, false, "自写解析", {}},
        {"Label4", 120, 8400, 12555, 1935, song, 12, false, "", {}},
    };
}

QString shownText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return QString();
}

// "Combo2: font 10.5 pt, expected 12 pt" style differences of one control, empty when it looks right.
QStringList lookDifferences(const QWidget* board, const QWidget* w, const ControlLook& want)
{
    QStringList d;
    if (!atOpeningPlace(board, w, {want.left, want.top, want.width, want.height}))
        d << QStringLiteral("place");
    const QString family = QString::fromUtf8(want.family);
    if (!family.isEmpty()) {
        const QFont f = w->font();
        if (f.family() != family)
            d << QStringLiteral("family %1").arg(f.family());
        if (f.pointSizeF() != want.points)
            d << QStringLiteral("font %1 pt, expected %2 pt").arg(f.pointSizeF()).arg(want.points);
        if (f.bold() != want.bold)
            d << QStringLiteral("weight");
    }
    if (want.text && shownText(w) != QString::fromUtf8(want.text))
        d << QStringLiteral("text [%1]").arg(shownText(w));
    if (!want.items.isEmpty()) {
        auto* combo = qobject_cast<const QComboBox*>(w);
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items << combo->itemText(i);
        if (!combo || !combo->isEditable() || items != want.items)
            d << QStringLiteral("list [%1]").arg(items.join(u','));
    }
    return d;
}

} // namespace

void TestPractice::controlPlacesFontsAndTexts_data()
{
    QTest::addColumn<bool>("browserBoard");
    QTest::newRow("Formlxty") << false;
    QTest::newRow("Formlxdt") << true;
}

void TestPractice::controlPlacesFontsAndTexts()
{
    QFETCH(bool, browserBoard);
    // A calculation question puts the session on the browser board.
    Rig rig({q(1, browserBoard ? 5 : 2, QStringLiteral("12"))});
    PracticeBoard* b = rig.start();
    QCOMPARE(b->isBrowserBoard(), browserBoard);
    QCOMPARE(b->findChild<QWidget*>(QStringLiteral("WebBrowser1")) != nullptr, browserBoard);
    QCOMPARE(b->findChild<QWidget*>(QStringLiteral("Label14")) != nullptr, browserBoard);
    QStringList differences;
    for (const ControlLook& want : boardControls(browserBoard)) {
        const QString name = QString::fromLatin1(want.control);
        const QWidget* w = b->findChild<QWidget*>(name);
        const QStringList d = w ? lookDifferences(b, w, want) : QStringList{QStringLiteral("missing")};
        if (!d.isEmpty())
            differences << name + QStringLiteral(": ") + d.join(QStringLiteral("; "));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

void TestPractice::marksAreShownAndWrittenOnlyByTheLearner()
{
    Rig rig({q(1, 1, QStringLiteral("1"), 1, 1, true), q(2, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QVERIFY(b->Check4->isChecked());
    click(b->Command2);
    QVERIFY(!b->Check4->isChecked());
    QCOMPARE(rig.stat(1, QStringLiteral("bz")), 1);
    QCOMPARE(rig.stat(2, QStringLiteral("bz")), 0);

    // The learner's tick is stored at once; shown again, the box is ticked.
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QVERIFY(b->Check4->isChecked());
    QCOMPARE(rig.stat(2, QStringLiteral("bz")), 1);
    click(b->Command1);
    QVERIFY(b->Check4->isChecked());
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QCOMPARE(rig.stat(1, QStringLiteral("bz")), 0);
    click(b->Command2);
    QVERIFY(b->Check4->isChecked());
    QCOMPARE(rig.stat(2, QStringLiteral("bz")), 1);
}

void TestPractice::calculationQuestionOnTheBrowserBoard()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(7, 5, QStringLiteral("13"), 2, 2)});
    PracticeBoard* b = rig.start();
    QVERIFY(b->isBrowserBoard());
    QCOMPARE(b->objectName(), QStringLiteral("Formlxdt"));
    QCOMPARE(b->size(), QSize(twips(12720), twips(10305)));
    QCOMPARE(b->Label14->text(), rig.ctx().settings.BrandLine);
    QCOMPARE(b->Check5->text(), QStringLiteral("提示音"));
    QCOMPARE(b->Label13->text(), QStringLiteral("自定颜色"));
    QCOMPARE(b->Label9->text(), QStringLiteral("自写解析"));
    QVERIFY(atOpeningPlace(b, b->WebBrowser1, {293, 120, 12135, 2055}));
    QVERIFY(atOpeningPlace(b, b->Label3[1], {585, 4440 + 630, 11880, 555}));
    QCOMPARE(b->Combo3->itemText(b->Combo3->count() - 1), QStringLiteral("24"));

    click(b->Command2);
    QCOMPARE(b->Label6->text(), QStringLiteral("计算 (试题号7，已做1次，做对1次)"));
    QCOMPARE(visibleCount(b->Check1), 4);
    QCOMPARE(visibleCount(b->Option1), 0);
    QVERIFY(b->Command3->isVisible());
    click(b->Label3[0]);
    click(b->Label3[2]);
    click(b->Command3);
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(rig.stat(7, QStringLiteral("rightnum")), 3);
    QCOMPARE(rig.stat(7, QStringLiteral("havesel")), 0);
}

void TestPractice::browserBoardShowsAndHidesPictures()
{
    Q withPicture = q(2, 5, QStringLiteral("12"));
    withPicture.pic = pngBytes();
    Rig rig({q(1, 5, QStringLiteral("12")), withPicture, q(3, 6, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QVERIFY(b->WebBrowser1->isHidden());
    click(b->Command2);
    QVERIFY(b->WebBrowser1->isVisible());
    QVERIFY(b->WebBrowser1->hasPicture());
    QCOMPARE(b->WebBrowser1->contextMenuPolicy(), Qt::PreventContextMenu);
    QFile file(pictureFilePath(rig.ctx()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), *withPicture.pic);
    click(b->Command2);
    QVERIFY(b->WebBrowser1->isHidden());
    QCOMPARE(b->Label6->text().left(2), QStringLiteral("综合"));
}

// A picture that cannot be written to its file is said on the board: in the pane, in place of the
// picture, and once in a message; the question is shown all the same.
void TestPractice::browserBoardTellsAPictureItCannotShow()
{
    Q first = q(1, 5, QStringLiteral("12"));
    first.pic = pngBytes();
    Q second = q(2, 5, QStringLiteral("12"));
    second.pic = pngBytes();
    Rig rig({first, second});
    rig.ctx().pictureDir = QDir(rig.data.dir()).filePath(QStringLiteral("no/such/folder"));
    PracticeBoard* b = rig.start();
    QVERIFY(b);
    QVERIFY(b->WebBrowser1->isVisible());
    QVERIFY(!b->WebBrowser1->hasPicture());
    QVERIFY2(b->WebBrowser1->notice().startsWith(QStringLiteral("本题的图片无法显示")),
             qPrintable(b->WebBrowser1->notice()));
    QCOMPARE(rig.desk.messages.size(), 1);
    QCOMPARE(rig.desk.messages[0].text, b->WebBrowser1->notice());
    QVERIFY(b->Label2->text().startsWith(QStringLiteral("1、")));
    click(b->Command2);
    QVERIFY(b->WebBrowser1->isVisible());
    QVERIFY(!b->WebBrowser1->notice().isEmpty());
    QCOMPARE(rig.desk.messages.size(), 1); // told once per board
    QVERIFY(b->Label2->text().startsWith(QStringLiteral("2、")));
}

void TestPractice::textSizeAndWeight()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    const double headerSize = b->Label6->font().pointSizeF();
    // Picked from the list with the down key: "14", then "16".
    b->Combo3->setFocus();
    QTest::keyClick(b->Combo3, Qt::Key_Down);
    QTest::keyClick(b->Combo3, Qt::Key_Down);
    QCOMPARE(b->Combo3->currentText(), QStringLiteral("16"));
    QCOMPARE(b->Label2->font().pointSizeF(), 16.0);
    QCOMPARE(b->Label3[4]->font().pointSizeF(), 16.0);
    QCOMPARE(b->Label4->font().pointSizeF(), 16.0);
    QCOMPARE(b->Label6->font().pointSizeF(), headerSize);
    // Typed, not picked from the list: nothing changes.
    b->Combo3->lineEdit()->selectAll();
    QTest::keyClicks(b->Combo3->lineEdit(), QStringLiteral("30"));
    QCOMPARE(b->Combo3->currentText(), QStringLiteral("30"));
    QCOMPARE(b->Label2->font().pointSizeF(), 16.0);
    click(b->Check6);
    QVERIFY(b->Check6->isChecked());
    QVERIFY(b->Label2->font().bold() && b->Label3[0]->font().bold() && b->Label4->font().bold());
    QVERIFY(!b->Label6->font().bold());
    QCOMPARE(b->Label3[0]->font().pointSizeF(), 16.0);
    click(b->Check6);
    QVERIFY(!b->Label2->font().bold());
}

void TestPractice::longTextsScrollInsideTheirLabels()
{
    const QString sentence = QStringLiteral("甲公司生产所需A材料全年需要量为36000千克，每次订货的变动成本为160元。");
    Q longOne = q(1, 1, QStringLiteral("1"));
    longOne.tm = sentence.repeated(12);
    longOne.jx = sentence.repeated(10);
    longOne.B = sentence + sentence.left(20); // two lines: fits its row
    Rig rig({longOne, q(2, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    auto* question = qobject_cast<ReadingLabel*>(b->Label2);
    auto* analysis = qobject_cast<ReadingLabel*>(b->Label4);
    auto* optionB = qobject_cast<ReadingLabel*>(b->Label3[1]);
    QVERIFY(question && analysis && optionB);
    b->grab();
    QCOMPARE(b->Label2->text(), QStringLiteral("1、") + longOne.tm);
    QVERIFY(question->textHeight() > question->height());
    QVERIFY(question->scrollBar()->isVisible());
    QVERIFY(!optionB->scrollBar()->isVisible());
    QVERIFY(optionB->textHeight() > optionB->lineStep());

    // The wheel reaches the rest of the text.
    QWheelEvent wheel(QPointF(20, 20), b->Label2->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(b->Label2, &wheel);
    QVERIFY(question->scrollBar()->value() > 0);

    click(b->Label3[0]);
    b->grab();
    QVERIFY(analysis->scrollBar()->isVisible());
    QVERIFY(b->Label4->text().endsWith(longOne.jx + longOne.zsd));

    // The next, short question starts at its top without a bar.
    click(b->Command2);
    b->grab();
    QVERIFY(!question->scrollBar()->isVisible());
    QCOMPARE(question->scrollBar()->value(), 0);
    QVERIFY(!analysis->scrollBar()->isVisible());
}

// ---- Judging ----

void TestPractice::singleChoiceRightThenWrong()
{
    Rig rig({q(1, 1, QStringLiteral("2"), 3, 2)});
    PracticeBoard* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    b->Check5->setChecked(true);

    click(b->Option1[1]);
    QVERIFY(b->Label11->isVisible());
    QVERIFY(b->Label12->isHidden());
    QCOMPARE(rig.shade(1), c.DDcolor);
    QCOMPARE(rig.desk.sounds, QStringList{rig.ctx().soundFile(true)});
    QVERIFY(rig.desk.sounds.first().endsWith(QStringLiteral("mc2.wav")));
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 4);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 3);
    QCOMPARE(rig.stat(1, QStringLiteral("havesel")), 0);
    QCOMPARE(b->Label4->text(), QStringLiteral("  【正确答案：B】 第1题解析知识点1"));
    QCOMPARE(b->Label10->text(), QStringLiteral("首正率：100%"));
    QCOMPARE(rig.ctx().session.GivenAnswers[1], QStringLiteral("2"));
    QCOMPARE(rig.ctx().score.AnsweredCount, 1);

    click(b->Option1[2]);
    QCOMPARE(rig.shade(2), c.DCcolor);
    QCOMPARE(rig.shade(1), c.TBcolor);
    QVERIFY(b->Option1[2]->isChecked());
    QVERIFY(!b->Option1[1]->isChecked());
    QVERIFY(b->Label12->isVisible());
    QVERIFY(b->Label11->isHidden());
    QCOMPARE(rig.desk.sounds.size(), 1);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 4);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 3);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 1);
    QCOMPARE(rig.ctx().score.AnsweredCount, 1);
    QCOMPARE(b->Label10->text(), QStringLiteral("首正率：100%"));
}

void TestPractice::multiAnswerSubsetIsWrong()
{
    Rig rig({q(1, 2, QStringLiteral("134"), 2, 2)});
    PracticeBoard* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    b->Check5->setChecked(true);
    click(b->Label3[0]);
    click(b->Label3[2]);
    QVERIFY(b->Check1[0]->isChecked() && b->Check1[2]->isChecked());
    QCOMPARE(rig.shade(0), c.YXcolor);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2); // nothing judged before "确定"
    // Ticking the small box itself only recolours.
    QTest::mouseClick(b->Check1[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(rig.shade(1), c.YXcolor);
    QTest::mouseClick(b->Check1[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(rig.shade(1), c.TBcolor);

    click(b->Command3);
    QVERIFY(b->Label12->isVisible());
    QVERIFY(b->Label11->isHidden());
    QCOMPARE(rig.shade(0), c.DDcolor);
    QCOMPARE(rig.shade(2), c.DDcolor);
    QCOMPARE(rig.shade(3), c.TBcolor);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 3);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("havesel")), 1);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 1);
    QCOMPARE(rig.ctx().session.FirstRightCount, 0);
    QCOMPARE(rig.desk.sounds, QStringList{rig.ctx().soundFile(false)});
    QVERIFY(b->Label4->text().startsWith(QStringLiteral("  【正确答案：ACD】 ")));

    // Judged again right: the sound plays, nothing is counted.
    click(b->Label3[3]);
    click(b->Command3);
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(rig.desk.sounds.size(), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 3);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 1);
}

void TestPractice::multiAnswerWithAForeignOption()
{
    Rig rig({q(1, 2, QStringLiteral("134"))});
    PracticeBoard* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    for (int k : {0, 1, 3})
        click(b->Label3[k]);
    click(b->Command3);
    QCOMPARE(rig.shade(1), c.DCcolor);
    QCOMPARE(rig.shade(0), c.DDcolor);
    QCOMPARE(rig.shade(3), c.DDcolor);
    QCOMPARE(rig.shade(2), c.TBcolor);
    QVERIFY(b->Label12->isVisible());
    QCOMPARE(rig.ctx().session.GivenAnswers[1], QStringLiteral("124"));
}

void TestPractice::confirmingNothingIsAWrongAttemptEachTime()
{
    Rig rig({q(1, 2, QStringLiteral("12"))});
    PracticeBoard* b = rig.start();
    click(b->Command3);
    QVERIFY(b->Label12->isVisible());
    QVERIFY(rig.ctx().session.GivenAnswers[1].isEmpty());
    click(b->Command3);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 3);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 1);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 2);
    QCOMPARE(b->Label10->text(), QStringLiteral("首正率：0%"));
}

void TestPractice::delayedJudging()
{
    Rig rig({q(1, 2, QStringLiteral("1")), q(2, 2, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    b->Check3->setChecked(true);
    click(b->Label3[0]);
    QVERIFY(b->Timer3->isActive());
    QCOMPARE(b->Timer3->interval(), 3000);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 1);
    b->Timer3_Timer();
    QVERIFY(!b->Timer3->isActive());
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);

    // "确定" before the delay runs out switches it off: judged once.
    click(b->Command2);
    click(b->Label3[0]);
    click(b->Label3[1]);
    QVERIFY(b->Timer3->isActive());
    click(b->Command3);
    QVERIFY(!b->Timer3->isActive());
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 2);

    // The small box never starts the delay.
    click(b->Command1);
    QTest::mouseClick(b->Check1[2], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!b->Timer3->isActive());
}

void TestPractice::firstRightRateAfterThreeJudgements()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1")), q(3, 3, QStringLiteral("2"))});
    PracticeBoard* b = rig.start();
    click(b->Label3[0]);
    click(b->Command2);
    click(b->Label3[1]);
    click(b->Command2);
    click(b->Label3[1]);
    QCOMPARE(b->Label10->text(), QStringLiteral("首正率：66%"));
    QCOMPARE(b->firstRightRate(), 66);
}

void TestPractice::movingBackReshowsWithoutCounting()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 2, QStringLiteral("134")), q(3, 3, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    b->Check5->setChecked(true);
    click(b->Label3[1]);
    click(b->Command2);
    click(b->Label3[0]);
    click(b->Label3[2]);
    click(b->Command3);
    click(b->Command2);
    click(b->Label3[1]);
    const int sounds = rig.desk.sounds.size();
    const QString rate = b->Label10->text();

    click(b->Command1); // the multi answer 13 against 134
    QVERIFY(b->Label12->isVisible());
    QVERIFY(b->Check1[0]->isChecked() && b->Check1[2]->isChecked() && !b->Check1[3]->isChecked());
    QCOMPARE(rig.shade(0), c.DDcolor);
    QCOMPARE(rig.shade(2), c.DDcolor);
    QCOMPARE(rig.shade(3), c.TBcolor);
    QVERIFY(b->Label4->text().startsWith(QStringLiteral("  【正确答案：ACD】 ")));
    click(b->Command1); // the single answer B, right
    QVERIFY(b->Option1[1]->isChecked());
    QCOMPARE(rig.shade(1), c.DDcolor);
    QVERIFY(b->Label11->isVisible());
    QVERIFY(b->Label4->text().startsWith(QStringLiteral("  【正确答案：B】 ")));
    click(b->Command2);
    click(b->Command2); // true/false answered 错误 against 正确
    QVERIFY(b->Option1[1]->isChecked());
    QCOMPARE(rig.shade(1), c.DCcolor);
    QVERIFY(b->Label12->isVisible());

    QCOMPARE(rig.desk.sounds.size(), sounds);
    QCOMPARE(b->Label10->text(), rate);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 3);
    QCOMPARE(rig.ctx().score.AnsweredCount, 3);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(3, QStringLiteral("selnum")), 2);
}

void TestPractice::fiveOptionSingleResetsEveryShade_data()
{
    QTest::addColumn<bool>("browserBoard");
    QTest::newRow("Formlxty") << false;
    QTest::newRow("Formlxdt") << true;
}

void TestPractice::fiveOptionSingleResetsEveryShade()
{
    QFETCH(bool, browserBoard);
    QVector<Q> questions{withE(q(1, 1, QStringLiteral("1")), QStringLiteral("选项戊"))};
    if (browserBoard)
        questions << q(2, 5, QStringLiteral("12")); // shown after the single-choice question
    Rig rig(questions);
    PracticeBoard* b = rig.start();
    QCOMPARE(b->isBrowserBoard(), browserBoard);
    QCOMPARE(rig.position(), 1);
    const BoardColours c = TestData::distinctColours();
    click(b->Label3[4]);
    QCOMPARE(rig.shade(4), c.DCcolor);
    click(b->Label3[0]);
    QCOMPARE(rig.shade(4), c.TBcolor);
    QCOMPARE(rig.shade(0), c.DDcolor);
    QVERIFY(!b->Option1[4]->isChecked());
}

void TestPractice::analysisLineAfterAJudgement_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("jx");
    QTest::addColumn<QString>("analysis"); // the knowledge point is always "知识点乙"
    QTest::newRow("single, analysis then knowledge point")
        << 1 << QStringLiteral("2") << QStringLiteral("解析甲") << QStringLiteral("  【正确答案：B】 解析甲知识点乙");
    QTest::newRow("single, no analysis: the answer line alone")
        << 1 << QStringLiteral("2") << QString() << QStringLiteral("  【正确答案：B】 ");
    QTest::newRow("multi, analysis then knowledge point") << 2 << QStringLiteral("134") << QStringLiteral("解析甲")
                                                          << QStringLiteral("  【正确答案：ACD】 解析甲知识点乙");
    QTest::newRow("multi, no analysis: the answer line alone")
        << 2 << QStringLiteral("134") << QString() << QStringLiteral("  【正确答案：ACD】 ");
}

void TestPractice::analysisLineAfterAJudgement()
{
    QFETCH(int, tx);
    QFETCH(QString, key);
    QFETCH(QString, jx);
    QFETCH(QString, analysis);
    Q x = q(1, tx, key);
    x.jx = jx;
    x.zsd = QStringLiteral("知识点乙");
    Rig rig({x});
    PracticeBoard* b = rig.start();
    QVERIFY(b->Label4->text().isEmpty());
    if (tx == 1)
        click(b->Label3[0]);
    else
        click(b->Command3);
    QCOMPARE(b->Label4->text(), analysis);
}

// Another program holds the bank's write lock: every judgement that cannot be written is told and
// kept, and written with the next write once the lock is gone. The judgements stand on the board.
void TestPractice::failedWritesAreToldKeptAndWrittenLater()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1")), q(3, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    Connection holder;
    holder.open(rig.ctx().bankFile(), rig.data.keys().databaseKey);
    holder.begin();

    click(b->Label3[0]);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY(rig.desk.messages[0].text.startsWith(QStringLiteral("做题记录没能写入题库")));
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("占用")));
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("有1次判定还没有保存")));
    QCOMPARE(rig.desk.messages[0].title, rig.ctx().settings.BrandLine);
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(b->Label10->text(), QStringLiteral("首正率：100%"));
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 1);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 1);

    // A later failure is told too, and nothing is dropped.
    click(b->Command2);
    click(b->Label3[1]);
    QCOMPARE(rig.desk.messages.size(), 2);
    QVERIFY(rig.desk.messages[1].text.contains(QStringLiteral("有2次判定还没有保存")));
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QVERIFY(!b->Check4->isChecked()); // the box shows what the bank holds
    QCOMPARE(rig.desk.messages.size(), 3);
    QVERIFY(rig.desk.messages[2].text.startsWith(QStringLiteral("标记没能写入题库")));
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 2);
    QCOMPARE(rig.ctx().score.AnsweredCount, 2);

    // The lock goes; the next judgement writes all three.
    holder.rollback();
    click(b->Command2);
    QCOMPARE(b->Label2->text(), QStringLiteral("3、第3题题干"));
    click(b->Label3[1]);
    QCOMPARE(rig.desk.messages.size(), 3);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("havesel")), 0);
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(2, QStringLiteral("rightnum")), 1);
    QCOMPARE(rig.stat(3, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(3, QStringLiteral("havesel")), 1);
    // And the mark, asked again, is written.
    QTest::mouseClick(b->Check4, Qt::LeftButton, {}, QPoint(4, b->Check4->height() / 2));
    QCOMPARE(rig.stat(3, QStringLiteral("bz")), 1);
}

void TestPractice::endMessageSaysWhatWasStored_data()
{
    QTest::addColumn<bool>("lockedToTheEnd");
    QTest::addColumn<bool>("scoreFileGone");
    QTest::addColumn<QStringList>("messageHas");
    QTest::addColumn<QStringList>("messageLacks");
    QTest::newRow("everything stored") << false << false << QStringList() << QStringList();
    QTest::newRow("judgements stored, score row not")
        << false << true << QStringList{QStringLiteral("本次练习的成绩没能保存"), QStringLiteral("已经保存在题库中")}
        << QStringList{QStringLiteral("没能写入题库")};
    QTest::newRow("nothing stored") << true << true
                                    << QStringList{QStringLiteral("本次练习的成绩没能保存"),
                                                   QStringLiteral("有3次判定没能写入题库")}
                                    << QStringList{QStringLiteral("已经保存在题库中"), QStringLiteral("成绩已经保存")};
    QTest::newRow("score row stored, judgements not")
        << true << false << QStringList{QStringLiteral("有3次判定没能写入题库"), QStringLiteral("成绩已经保存")}
        << QStringList{QStringLiteral("没能保存："), QStringLiteral("已经保存在题库中")};
}

// The closing message says what is true: which of the score row and the judgements were stored.
void TestPractice::endMessageSaysWhatWasStored()
{
    QFETCH(bool, lockedToTheEnd);
    QFETCH(bool, scoreFileGone);
    QFETCH(QStringList, messageHas);
    QFETCH(QStringList, messageLacks);
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1")), q(3, 1, QStringLiteral("2"))});
    PracticeBoard* b = rig.start();
    Connection holder;
    holder.open(rig.ctx().bankFile(), rig.data.keys().databaseKey);
    holder.begin();
    click(b->Label3[0]);
    click(b->Command2);
    click(b->Label3[0]);
    click(b->Command2);
    click(b->Label3[0]);                   // wrong: the pass ends with the offer of a redo
    QCOMPARE(rig.desk.messages.size(), 3); // three failed writes
    if (!lockedToTheEnd)
        holder.rollback();
    if (scoreFileGone)
        QVERIFY(QFile::remove(rig.ctx().scoreFile()));
    rig.desk.messages.clear();
    rig.desk.answers << MsgAnswer::No;
    click(b->Command2);
    QCOMPARE(rig.desk.messages.value(0).text, redoQuestion);
    rig.desk.messages.removeFirst();
    QVERIFY(rig.mainBoardShown());
    holder.rollback();
    if (messageHas.isEmpty()) {
        QVERIFY(rig.desk.messages.isEmpty());
    } else {
        QCOMPARE(rig.desk.messages.size(), 1);
        const QString text = rig.desk.messages[0].text;
        for (const QString& part : messageHas)
            QVERIFY2(text.contains(part), qPrintable(text));
        for (const QString& part : messageLacks)
            QVERIFY2(!text.contains(part), qPrintable(text));
    }
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), lockedToTheEnd ? 1 : 2);
    QCOMPARE(rig.stat(3, QStringLiteral("selnum")), lockedToTheEnd ? 1 : 2);
    if (scoreFileGone)
        QVERIFY(!QFile::exists(rig.ctx().scoreFile())); // none is made in its place
    else
        QCOMPARE(rig.scoreRows().size(), 1);
}

// ---- Navigation and the end of the session ----

void TestPractice::previousOnTheFirstQuestionStays()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Command1);
    QCOMPARE(rig.position(), 1);
    QCOMPARE(b->Label2->text(), QStringLiteral("1、第1题题干"));
    click(b->Command2);
    click(b->Command1);
    click(b->Command1);
    QCOMPARE(rig.position(), 1);
    QCOMPARE(rig.desk.messages.size(), 0);
}

void TestPractice::allRightEndsWithCongratulation()
{
    QVector<Q> qs;
    for (int id = 1; id <= 5; ++id)
        qs << q(id, 1, QStringLiteral("1"));
    Rig rig(qs);
    PracticeBoard* b = rig.start();
    for (int i = 0; i < 5; ++i) {
        click(b->Label3[0]);
        click(b->Command2);
    }
    QCOMPARE(rig.desk.messageTexts(), QStringList{congratulation});
    QCOMPARE(rig.desk.messages.first().title, rig.ctx().settings.BrandLine);
    const auto rows = rig.scoreRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].mode, QStringLiteral("练习模式"));
    QCOMPARE(rows[0].first, 100.0);
    QCOMPARE(rows[0].corrected, 0.0);
    QCOMPARE(rows[0].total, 5);
    QCOMPARE(rows[0].answered, 5);
    QCOMPARE(rows[0].bankName, QStringLiteral("财务与会计"));
    QCOMPARE(rows[0].chapter, QStringLiteral("全部试题"));
    QVERIFY(rig.mainBoardShown());
    QVERIFY(rig.boardGone());
    QVERIFY(!rig.ctx().session.SessionPaper);
    QVERIFY(!rig.ctx().QuestionBankStore);
    QCOMPARE(rig.ctx().score.AnsweredCount, 0);
    QCOMPARE(rig.ctx().score.FirstScore, 0.0f);
    for (int id = 1; id <= 5; ++id)
        QCOMPARE(rig.stat(id, QStringLiteral("rightnum")), 2);
}

// Reopening the session for the redo pass shows that it works (thresholds at nought): the busy
// cursor, and the progress line painted on the board; both gone once the pass is open.
void TestPractice::redoPassShowsThatItWorks()
{
    QVector<Q> qs;
    for (int id = 1; id <= 3; ++id)
        qs << q(id, 1, QStringLiteral("1"));
    Rig rig(qs);
    rig.hub->busyTiming = BusyTiming{0, 0, 0};
    PracticeBoard* b = rig.start();
    QVERIFY(b);
    click(b->Label3[1]); // wrong
    click(b->Command2);
    click(b->Command2);
    BusyWatch watch(b);
    rig.desk.answers << MsgAnswer::Yes;
    click(b->Command2); // past the last: "是否错题重做？" Yes
    watch.stop();

    QCOMPARE(rig.desk.messageTexts(), QStringList{redoQuestion});
    QCOMPARE(rig.ctx().session.SessionPaper->recordCount(), 3);
    QVERIFY(watch.painted);
    QVERIFY(watch.busyCursor);
    QCOMPARE(watch.text, QStringLiteral("正在准备错题重做，请稍候……"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!b->findChild<QWidget*>(QStringLiteral("BusyPanel")));
}

void TestPractice::redoPassOfTheWrongAndSkipped()
{
    QVector<Q> qs;
    for (int id = 1; id <= 5; ++id)
        qs << q(id, 1, QStringLiteral("1"));
    Rig rig(qs);
    PracticeBoard* b = rig.start();
    const QString caption = b->windowTitle();
    for (int i = 0; i < 3; ++i) {
        click(b->Label3[0]);
        click(b->Command2);
    }
    click(b->Label3[1]); // question 4 wrong
    click(b->Command2);
    b->Timer1_Timer();
    b->Timer1_Timer();
    rig.desk.answers << MsgAnswer::Yes;
    click(b->Command2); // question 5 skipped, past the last
    QCOMPARE(rig.desk.messageTexts(), QStringList{redoQuestion});
    QCOMPARE(rig.desk.messages.first().buttons, MsgButtons::YesNo);
    QVERIFY(rig.desk.messages.first().information);

    // The redo pass: the wrong and the skipped question, numbered afresh, nothing answered.
    QVERIFY(!b->sessionEnded());
    QCOMPARE(rig.ctx().session.SessionPaper->recordCount(), 2);
    QCOMPARE(rig.ctx().session.QuestionCount, 5);
    QCOMPARE(b->Label2->text(), QStringLiteral("1、第4题题干"));
    QCOMPARE(b->Label6->text(), QStringLiteral("单选 (试题号4，已做1次，做对0次)"));
    QVERIFY(b->Label11->isHidden() && b->Label12->isHidden());
    QVERIFY(!b->Option1[0]->isChecked() && !b->Option1[1]->isChecked());
    QCOMPARE(b->windowTitle(), caption);
    b->Timer1_Timer();
    QCOMPARE(b->elapsedSeconds(), 3);

    click(b->Label3[0]);
    click(b->Command2);
    QCOMPARE(b->Label2->text(), QStringLiteral("2、第5题题干"));
    click(b->Label3[0]);
    click(b->Command2);
    QCOMPARE(rig.desk.messageTexts(), (QStringList{redoQuestion, congratulation}));
    const auto rows = rig.scoreRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].answered, 6);
    QCOMPARE(rows[0].first, 83.0);
    QCOMPARE(rows[0].elapsed, QStringLiteral("0:00:03"));
    QVERIFY(rig.mainBoardShown());
    QVERIFY(rig.boardGone());
    QCOMPARE(rig.stat(4, QStringLiteral("selnum")), 3);
    QCOMPARE(rig.stat(4, QStringLiteral("rightnum")), 2);
    QCOMPARE(rig.stat(4, QStringLiteral("havesel")), 0);
}

void TestPractice::handInNoKeepsTheBoardYesStores()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Command2);
    rig.desk.answers << MsgAnswer::No;
    click(b->Command4);
    QCOMPARE(rig.desk.messageTexts(), QStringList{handInQuestion});
    QCOMPARE(rig.desk.messages.first().buttons, MsgButtons::YesNo);
    QVERIFY(!rig.boardGone());
    QCOMPARE(rig.position(), 2);
    QCOMPARE(rig.scoreRows().size(), 0);
    // Answering goes on after No.
    click(b->Label3[0]);
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 2);

    rig.desk.answers << MsgAnswer::Yes;
    click(b->Command4);
    const auto rows = rig.scoreRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].answered, 1);
    QCOMPARE(rows[0].first, 100.0);
    QVERIFY(rig.mainBoardShown());
    QVERIFY(rig.boardGone());
}

void TestPractice::closingTheWindowStoresOneRow_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("in the first pass") << QString();
    QTest::newRow("after 交卷 and No") << QStringLiteral("handInNo");
    QTest::newRow("in a redo pass") << QStringLiteral("redo");
}

void TestPractice::closingTheWindowStoresOneRow()
{
    QFETCH(QString, before);
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Label3[1]);
    if (before == QStringLiteral("handInNo")) {
        rig.desk.answers << MsgAnswer::No;
        click(b->Command4);
    } else if (before == QStringLiteral("redo")) {
        click(b->Command2);
        rig.desk.answers << MsgAnswer::Yes;
        click(b->Command2);
        QCOMPARE(rig.ctx().session.SessionPaper->recordCount(), 2);
    }
    QVERIFY(b->close());
    QCOMPARE(rig.scoreRows().size(), 1);
    QCOMPARE(rig.scoreRows().first().answered, 1);
    QVERIFY(rig.mainBoardShown());
    QVERIFY(rig.boardGone());
    QVERIFY(!rig.ctx().QuestionBankStore);
}

void TestPractice::pageTurnIsArmedByOptionTextAndCancelledByNavigation()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 2, QStringLiteral("12"))});
    PracticeBoard* b = rig.start();
    b->Check2->setChecked(true);
    b->Combo1->setCurrentIndex(b->Combo1->findText(QStringLiteral("2")));

    // The small option button judges but does not turn the page.
    click(b->Option1[0]);
    QVERIFY(b->Label11->isVisible());
    QVERIFY(!b->Timer2->isActive());
    click(b->Label3[0]);
    QVERIFY(b->Timer2->isActive());
    QCOMPARE(b->Timer2->interval(), 2000);
    click(b->Command1);
    QVERIFY(!b->Timer2->isActive());
    QCOMPARE(rig.position(), 1);

    click(b->Label3[0]);
    b->Timer2_Timer();
    QVERIFY(!b->Timer2->isActive());
    QCOMPARE(rig.position(), 2);

    // Ticking a multi answer turns no page; its judgement does.
    click(b->Label3[0]);
    QVERIFY(!b->Timer2->isActive());
    click(b->Command3);
    QVERIFY(b->Label12->isVisible());
    QVERIFY(b->Timer2->isActive());
    // "交卷" holds the pending turn while it asks; "否" runs it again.
    rig.desk.answers << MsgAnswer::No;
    bool heldWhileAsking = false;
    rig.desk.duringMessage = [&] { heldWhileAsking = !b->Timer2->isActive() && !b->Timer3->isActive(); };
    click(b->Command4);
    rig.desk.duringMessage = nullptr;
    QVERIFY(heldWhileAsking);
    QVERIFY(b->Timer2->isActive());
    QCOMPARE(b->Timer2->interval(), 2000);
    QCOMPARE(rig.position(), 2);
    // A box that loses its number holds the turn; a number typed again runs it with the new time.
    b->Combo1->setEditText(QStringLiteral("x"));
    QVERIFY(!b->Timer2->isActive());
    b->Combo1->setEditText(QStringLiteral("3"));
    QVERIFY(b->Timer2->isActive());
    QCOMPARE(b->Timer2->interval(), 3000);
    // Once the page has turned nothing is held any more.
    b->Timer2_Timer();
    b->Combo1->setEditText(QStringLiteral("4"));
    QVERIFY(!b->Timer2->isActive());
}

void TestPractice::delayBoxesWithoutANumberArmNothing()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 2, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    // A number typed before any judgement does not start the judging delay.
    b->Combo2->setEditText(QStringLiteral("2"));
    QVERIFY(!b->Timer3->isActive());

    b->Check2->setChecked(true);
    b->Combo1->setEditText(QStringLiteral("一"));
    click(b->Label3[0]);
    QVERIFY(!b->Timer2->isActive());
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);

    click(b->Command2);
    b->Check3->setChecked(true);
    b->Combo2->setEditText(QStringLiteral("abc"));
    click(b->Label3[0]);
    QVERIFY(b->Check1[0]->isChecked());
    QVERIFY(!b->Timer3->isActive());
    // A running delay stops when its box loses its number.
    b->Combo2->setEditText(QStringLiteral("4"));
    click(b->Label3[1]);
    QVERIFY(b->Timer3->isActive());
    QCOMPARE(b->Timer3->interval(), 4000);
    b->Combo2->setEditText(QStringLiteral("x"));
    QVERIFY(!b->Timer3->isActive());
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 1);
    // A number typed again runs the held delay with the new time.
    b->Combo2->setEditText(QStringLiteral("5"));
    QVERIFY(b->Timer3->isActive());
    QCOMPARE(b->Timer3->interval(), 5000);
    // "交卷" and "否" leave it running as well.
    rig.desk.answers << MsgAnswer::No;
    click(b->Command4);
    QVERIFY(b->Timer3->isActive());
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 1);
}

void TestPractice::clockRunsAndIsStoredAtTheEnd()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QCOMPARE(b->Label5->text(), QStringLiteral("已用时间 0:00:00"));
    for (int i = 0; i < 3725; ++i)
        b->Timer1_Timer();
    QCOMPARE(b->Label5->text(), QStringLiteral("已用时间 1:02:05"));
    click(b->Label3[0]);
    click(b->Command2);
    QCOMPARE(rig.scoreRows().first().elapsed, QStringLiteral("1:02:05"));
    QCOMPARE(rig.scoreRows().first().answered, 1);
}

void TestPractice::editorLinksCalculatorAndColours()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    rig.ctx().session.BrowserBoardActive = true;

    // Editors not available: the board stays; the colour editor says so.
    click(b->Label9);
    QVERIFY(b->isVisible());
    QCOMPARE(rig.desk.messages.size(), 0);
    click(b->Label13);
    QVERIFY(b->isVisible());
    QCOMPARE(rig.desk.messageTexts(), QStringList{QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！")});
    QCOMPARE(rig.desk.messages.first().title, rig.ctx().settings.BrandLine);
    QCOMPARE(rig.ctx().session.BrowserBoardActive, false);

    // With the editor there, the board hides and keeps its clock.
    rig.standIn(QStringLiteral("FormUp"));
    click(b->Label9);
    QVERIFY(rig.hub->find(QStringLiteral("FormUp"))->isVisible());
    QVERIFY(b->isHidden());
    QVERIFY(b->Timer1->isActive());
    b->show();

    rig.desk.calculatorWorks = false;
    click(b->Image1);
    QCOMPARE(rig.desk.calculatorStarts, 1);
    QCOMPARE(rig.desk.messages.size(), 2);
    QCOMPARE(rig.desk.messages.last().text, QStringLiteral("无法启动计算器：这台电脑上没有找到能启动的计算器程序。"));
    rig.desk.calculatorWorks = true;
    click(b->Image1);
    QCOMPARE(rig.desk.messages.size(), 2);
}

void TestPractice::keys()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 2, QStringLiteral("13")), q(3, 3, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    const BoardColours c = TestData::distinctColours();
    QVERIFY(QTest::qWaitForWindowActive(b)); // the keys are the board window's own

    QTest::keyClick(b->Command4, Qt::Key_5); // option E is not on this question
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 0);
    QTest::keyClick(b->Check5, Qt::Key_B);
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(rig.shade(1), c.DDcolor);
    QTest::keyClick(b, Qt::Key_Right);
    QCOMPARE(rig.position(), 2);

    QTest::keyClick(b->Check4, Qt::Key_1);
    QTest::keyClick(b->Command1, Qt::Key_C);
    QVERIFY(b->Check1[0]->isChecked() && b->Check1[2]->isChecked());
    QCOMPARE(rig.stat(2, QStringLiteral("selnum")), 1);
    QTest::keyClick(b->Command2, Qt::Key_Return);
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(rig.stat(2, QStringLiteral("rightnum")), 2);

    // Typing into a delay box stays typing.
    b->Combo1->setEditText(QString());
    QTest::keyClicks(b->Combo1->lineEdit(), QStringLiteral("3"));
    QCOMPARE(b->Combo1->currentText(), QStringLiteral("3"));
    QVERIFY(b->Check1[2]->isChecked()); // "3" did not act on option C
    QCOMPARE(rig.position(), 2);
    QTest::keyClick(b->Combo1->lineEdit(), Qt::Key_Right);
    QCOMPARE(rig.position(), 2);

    // Judged: Enter presses the focused button, "下一题", and judges nothing again.
    const int sounds = int(rig.desk.sounds.size());
    b->Command2->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(rig.position(), 3);
    QCOMPARE(rig.desk.sounds.size(), sounds);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 2);
    QTest::keyClick(b, Qt::Key_C); // true/false shows two options only
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 2);
    QTest::keyClick(b, Qt::Key_1, Qt::KeypadModifier);
    QVERIFY(b->Label11->isVisible());
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 3);
    QTest::keyClick(b, Qt::Key_Left);
    QCOMPARE(rig.position(), 2);
    QTest::keyClick(b, Qt::Key_Right);
    QCOMPARE(rig.position(), 3);
    QTest::keyClick(b, Qt::Key_Left);
    QCOMPARE(rig.position(), 2);
    // Back on the judged multi-answer question Enter is no "确定" either: the focused "上一题" goes back.
    const int soundsNow = int(rig.desk.sounds.size());
    b->Command1->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(rig.position(), 1);
    QCOMPARE(rig.desk.sounds.size(), soundsNow);
    QCOMPARE(rig.ctx().session.FirstAttemptCount, 3);
}

// The other tests call the tick handlers directly for the arithmetic; here each connection is driven
// once through its signal: the three timers' timeouts and a text size picked in Combo3.
// The learner types a number of seconds into the page-turn box and answers with the mouse: after the
// automatic page turn the keys are the board's again, not the box's.
// Both practice boards, on a question of every kind: each control is named, each option button and
// tick box by its letter and text; the control the keys act on is framed where the learner sees it.
void TestPractice::everyControlIsNamedAndTheFocusIsSeen_data()
{
    QTest::addColumn<bool>("browser");
    QTest::newRow("plain board") << false;
    QTest::newRow("browser board") << true;
}

void TestPractice::everyControlIsNamedAndTheFocusIsSeen()
{
    QFETCH(bool, browser);
    QVector<Q> questions{q(1, 1, QStringLiteral("2")), q(2, 2, QStringLiteral("13")), q(3, 3, QStringLiteral("1"))};
    if (browser)
        questions << q(4, 5, QStringLiteral("12"));
    Rig rig(questions);
    PracticeBoard* b = rig.start();
    QVERIFY(b);
    QCOMPARE(b->objectName(), browser ? QStringLiteral("Formlxdt") : QStringLiteral("Formlxty"));
    QVERIFY(QTest::qWaitForWindowActive(b));
    for (int shown = 1; shown <= questions.size(); ++shown) {
        QCOMPARE(rig.position(), shown);
        const QStringList unnamed = unnamedControls(b);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        QCOMPARE(accessibleName(b->Option1[0]), b->Label3[0]->text());
        QVERIFY(b->Label3[0]->text().startsWith(QStringLiteral("A、")));
        if (shown < questions.size())
            click(b->Command2);
    }

    auto* mark = b->findChild<FocusMark*>();
    QVERIFY(mark);
    b->Command1->setFocus(Qt::TabFocusReason);
    QCOMPARE(mark->target(), b->Command1);
    QVERIFY(mark->isVisible());
    QVERIFY(mark->geometry().contains(b->Command1->geometry()));
    QTest::keyClick(b->Command1, Qt::Key_Tab);
    QWidget* next = b->focusWidget();
    QVERIFY(next && next != b->Command1);
    QCOMPARE(mark->target(), next->parentWidget() == b ? next : next->parentWidget());
    QVERIFY(mark->geometry().contains(mark->target()->geometry()));
    // Resized, the frame follows its control.
    b->resize(b->width() + 200, b->height() + 100);
    QTRY_VERIFY(mark->geometry().contains(mark->target()->geometry()));
}

void TestPractice::keysReturnToTheBoardAfterAnAutomaticPageTurn()
{
    Rig rig({q(1, 1, QStringLiteral("2")), q(2, 1, QStringLiteral("1")), q(3, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QVERIFY(QTest::qWaitForWindowActive(b));
    click(b->Check2);
    QVERIFY(b->Check2->isChecked());
    b->Combo1->lineEdit()->setFocus();
    b->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(b->Combo1->lineEdit(), QStringLiteral("2"));
    QCOMPARE(b->Combo1->currentText(), QStringLiteral("2"));
    QVERIFY(b->Combo1->lineEdit()->hasFocus());
    click(b->Label3[1]); // answered with the mouse: the focus stays in the box
    QVERIFY(b->Timer2->isActive());
    b->Timer2->setInterval(5);
    QTRY_COMPARE(rig.position(), 2);
    QVERIFY(!b->Combo1->hasFocus());
    QCOMPARE(b->focusWidget(), b->Command2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QVERIFY(b->Label11->isVisible()); // "A" answered question 2
    QCOMPARE(b->Combo1->currentText(), QStringLiteral("2"));
}

void TestPractice::timersAndTextSizeReachTheirHandlers()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1")), q(3, 2, QStringLiteral("12"))});
    PracticeBoard* b = rig.start();

    b->Timer1->setInterval(5);
    QTRY_VERIFY(b->elapsedSeconds() >= 2);
    b->Timer1->stop();
    QCOMPARE(b->Label5->text(), ClockText(b->elapsedSeconds()));

    b->Check2->setChecked(true);
    click(b->Label3[0]);
    QVERIFY(b->Timer2->isActive());
    b->Timer2->setInterval(5);
    QTRY_COMPARE(rig.position(), 2);

    click(b->Command2);
    QCOMPARE(rig.position(), 3);
    b->Check3->setChecked(true);
    click(b->Label3[0]);
    QVERIFY(b->Timer3->isActive());
    b->Timer3->setInterval(5);
    QTRY_VERIFY(b->Label12->isVisible()); // judged by the delay: A alone is wrong
    QCOMPARE(rig.stat(3, QStringLiteral("selnum")), 2);

    QVERIFY(QTest::qWaitForWindowActive(b));
    b->Combo3->lineEdit()->setFocus();
    b->Combo3->setEditText(QString());
    QTest::keyClicks(b->Combo3->lineEdit(), QStringLiteral("16"));
    QTest::keyClick(b->Combo3->lineEdit(), Qt::Key_Return);
    QCOMPARE(b->Label2->font().pointSizeF(), 16.0);
    QCOMPARE(b->Label4->font().pointSizeF(), 16.0);
}

// A stored text with a byte that is no GBK character shows with the replacement character there, not
// as a blank board.
void TestPractice::textsWithABadByteStillShow()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    const QString alphabet = rig.data.keys().bankAlphabet;
    // The pair (52, 24) is the lone byte 0xB0 (52 + 24 / 12 * 62 = 176, key 24 % 12 = 0).
    const QString badByte = QString(alphabet[52]) + alphabet[24];
    {
        Connection c;
        c.open(rig.ctx().bankFile(), rig.data.keys().databaseKey);
        c.execute(
            QStringLiteral("update cwkjzt13_body set tm=?, jx=? where qid=(select rowid from cwkjzt13 where id=1)"),
            {EncipherText(QStringLiteral("第1题题干"), alphabet) + badByte,
             EncipherText(QStringLiteral("第1题解析"), alphabet) + badByte});
    }
    PracticeBoard* b = rig.start();
    QCOMPARE(b->Label2->text(), QStringLiteral("1、第1题题干\uFFFD"));
    click(b->Label3[0]);
    QVERIFY(b->Label4->text().contains(QStringLiteral("第1题解析\uFFFD")));
}

// The hand-in words a failure by its cause, as the main board does: a held score file is not damaged.
void TestPractice::scoreFileFailingAtTheEnd_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("cause");
    // Two questions, one answered: "交卷" asks first, then the row cannot be stored.
    QTest::newRow("score file removed") << false << QStringLiteral("找不到数据文件");
    // The one question answered right: the congratulation, then the end, with another program holding
    // the file.
    QTest::newRow("score file held") << true << QStringLiteral("正被其他程序占用");
}

// The session ends as ever when its score row cannot be stored: the learner is told why, with the file,
// the judgements already in the bank, and is back on the main board.
void TestPractice::scoreFileFailingAtTheEnd()
{
    QFETCH(bool, held);
    QFETCH(QString, cause);
    QVector<Q> questions{q(1, 1, QStringLiteral("1"))};
    if (!held)
        questions << q(2, 1, QStringLiteral("1"));
    Rig rig(questions);
    PracticeBoard* b = rig.start();
    click(b->Label3[0]);
    Connection holder;
    if (held) {
        holder.open(rig.ctx().scoreFile(), rig.data.keys().databaseKey);
        holder.executeRaw(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        holder.executeRaw(QStringLiteral("BEGIN EXCLUSIVE"));
    } else {
        QVERIFY(QFile::rename(rig.ctx().scoreFile(), rig.ctx().scoreFile() + QStringLiteral(".aside")));
        rig.desk.answers << MsgAnswer::Yes; // "还没有全部做完或做对，确认交卷？"
    }
    click(b->Command4);
    QCOMPARE(rig.desk.messages.size(), 2);
    QCOMPARE(rig.desk.messages[0].text, held ? congratulation : handInQuestion);
    const QString text = rig.desk.messages[1].text;
    QVERIFY2(text.startsWith(QStringLiteral("本次练习的成绩没能保存")), qPrintable(text));
    QVERIFY2(text.contains(cause), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("score.dat")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("损坏")));
    QVERIFY(text.contains(QStringLiteral("做过的题目记录已经保存在题库中")));
    QCOMPARE(rig.desk.messages[1].title, rig.ctx().settings.BrandLine);
    QVERIFY(rig.mainBoardShown());
    QVERIFY(rig.boardGone());
    QCOMPARE(rig.ctx().score.AnsweredCount, 0);
    QCOMPARE(rig.stat(1, QStringLiteral("selnum")), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("rightnum")), 2);
    QCOMPARE(rig.stat(1, QStringLiteral("havesel")), 0);

    // The row is not thrown away: it waits in the bank, as the mock exam's does, and is stored at the
    // next start once score.dat takes it again (and only once).
    QVERIFY2(text.contains(QStringLiteral("下次启动程序时会再保存一次")), qPrintable(text));
    {
        Connection bank;
        bank.open(rig.ctx().bankFile(), rig.data.keys().databaseKey);
        const QVector<KeptScoreRow> kept = readKeptScoreRows(bank);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].mode, QStringLiteral("练习模式"));
        QCOMPARE(kept[0].answeredCount, 1);
    }
    if (held) {
        holder.rollback();
        holder.close();
    } else {
        QCOMPARE(StoreKeptScoreRows(rig.ctx()).left, 1); // still gone: kept for the start after
        QVERIFY(QFile::rename(rig.ctx().scoreFile() + QStringLiteral(".aside"), rig.ctx().scoreFile()));
    }
    const KeptRowsResult first = StoreKeptScoreRows(rig.ctx());
    QCOMPARE(first.stored, 1);
    QCOMPARE(first.left, 0);
    QCOMPARE(first.message(), QStringLiteral("上次没能保存的1条成绩记录，现已补存到成绩记录。"));
    QCOMPARE(rig.data.scoreValue(QStringLiteral("select count(*) from score")).toInt(), 1);
    QCOMPARE(rig.data.scoreValue(QStringLiteral("select 练习方式 from score")).toString(), QStringLiteral("练习模式"));
    QCOMPARE(rig.data.scoreValue(QStringLiteral("select 已答 from score")).toInt(), 1);
    const KeptRowsResult again = StoreKeptScoreRows(rig.ctx());
    QCOMPARE(again.stored, 0);
    QVERIFY(again.message().isEmpty());
    QCOMPARE(rig.data.scoreValue(QStringLiteral("select count(*) from score")).toInt(), 1);
}

QTEST_MAIN(TestPractice)
#include "test_practice.moc"
