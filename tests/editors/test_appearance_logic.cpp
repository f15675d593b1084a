// The appearance logic without windows: the boards' canvases, participating controls and text sizes,
// the placement arithmetic, the colour schemes and their previews, writing a scheme into the settings
// record, and the question editor's answer, checks and save, on real data files.
#include "board/AnswerText.h"
#include "board/AppContext.h"
#include "board/LayoutGeometry.h"
#include "editors/ColourScheme.h"
#include "editors/QuestionEditing.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/TextCipher.h"
#include "support/StoreFixture.h"
#include "support/TestData.h"

#include <QtTest>

Q_DECLARE_METATYPE(BoardKind)
Q_DECLARE_METATYPE(LayoutMode)
Q_DECLARE_METATYPE(CanvasRect)
Q_DECLARE_METATYPE(ColourElement)

namespace {

const QString table = QStringLiteral("cwkjzt13");

constexpr qint32 rgb(int r, int g, int b)
{
    return qint32(r | (g << 8) | (b << 16));
}

QList<qint32> members(const BoardColours& c)
{
    return {c.TBcolor, c.DDcolor, c.DCcolor, c.YXcolor, c.TMcolor, c.FMcolor,
            c.ColorTz, c.ColorXz, c.ColorJz, c.ColorDz, c.ColorSz};
}

const QStringList colourColumns{QStringLiteral("TBcolor"), QStringLiteral("DDcolor"), QStringLiteral("DCcolor"),
                                QStringLiteral("YXcolor"), QStringLiteral("TMcolor"), QStringLiteral("FMcolor"),
                                QStringLiteral("ColorTz"), QStringLiteral("ColorXz"), QStringLiteral("ColorJz"),
                                QStringLiteral("ColorDz"), QStringLiteral("ColorSz")};

// Colours all different, so a member in the wrong place shows.
BoardColours distinctColours()
{
    return {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
}

// A data folder with a bank and a session cursor over all its questions, as a practice board holds it.
struct EditorRig {
    TestData data;
    // oneTable: the bank as earlier builds kept it, every column in the one table.
    explicit EditorRig(const QVector<SourceQuestion>& questions, CursorKind kind = CursorKind::Keyset,
                       bool oneTable = false)
    {
        data.build(
            TestData::bank({QStringLiteral("第一章"), QStringLiteral("第二章"), QStringLiteral("第三章")}, questions));
        if (oneTable) {
            Connection c;
            c.open(ctx().bankFile(), ctx().keys.databaseKey);
            fixture::makeOneTableLayout(c, QStringLiteral("cwkjzt13"));
        }
        AppContext& c = data.ctx();
        OpenQuestionBankStore(c);
        c.session.SessionPaper = std::make_unique<Recordset>(
            *c.QuestionBankStore, QStringLiteral("select * from cwkjzt13 order by tx,id "), kind);
    }
    ~EditorRig()
    {
        data.ctx().session.SessionPaper.reset();
        CloseQuestionBankStore(data.ctx());
    }
    AppContext& ctx() { return data.ctx(); }
    void moveTo(int position) { ctx().session.SessionPaper->setAbsolutePosition(position); }
    QVariant stored(int id, const QString& column) { return data.bankValue(id, column); }
    // The body table of the bank, empty in the one-table layout.
    QString bodyTable()
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        return bodyTableOf(c, QStringLiteral("cwkjzt13"));
    }
    void run(const QString& sql)
    {
        Connection c;
        c.open(ctx().bankFile(), ctx().keys.databaseKey);
        c.executeRaw(sql);
    }
};

} // namespace

class TestAppearanceLogic : public QObject {
    Q_OBJECT
  private slots:
    // Board layout
    void canvasesAndOpeningSizes_data();
    void canvasesAndOpeningSizes();
    void participatingControls_data();
    void participatingControls();
    void textSizeLists();
    void placement_data();
    void placement();
    void designPlacesBecomeCanvasUnits();

    // Colour scheme
    void builtInSchemes();
    void previewsLoadFromTheScheme();
    void pickingRecoloursTheElementsOfItsRole_data();
    void pickingRecoloursTheElementsOfItsRole();
    void builtInSchemeLeavesTheLowerOptionTexts();
    void savingWritesTheLastRowOnly();
    void aRefusedSaveWritesNothing();

    // Question editor
    void answerMarksAndComposition_data();
    void answerMarksAndComposition();
    void storableAnswers_data();
    void storableAnswers();
    void refusals_data();
    void refusals();
    void chapterDigits_data();
    void chapterDigits();
    void readingTheCurrentQuestion();
    void savingRewritesTheRowAndResetsItsCounters_data();
    void savingRewritesTheRowAndResetsItsCounters();
    void savingInARedoPassShowsTheNewQuestion_data();
    void savingInARedoPassShowsTheNewQuestion();
    void aFailedSaveLeavesTheOldRow_data();
    void aFailedSaveLeavesTheOldRow();
    void answersThatAreNotDigitsAreNeverStored();
    void analysisTheBankCannotHoldIsRefused();
    void optionTheBankCannotHoldIsRefused_data();
    void optionTheBankCannotHoldIsRefused();
    void anUnreadableQuestionTextKeepsItsStoredForm();
    void textLongerThanTheBankTakesIsRefused_data();
    void textLongerThanTheBankTakesIsRefused();
};

// ---- Board layout ----

void TestAppearanceLogic::canvasesAndOpeningSizes_data()
{
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<int>("canvasWidth");
    QTest::addColumn<int>("canvasHeight");
    QTest::addColumn<QSize>("opening");
    QTest::newRow("Formlxty") << BoardKind::Formlxty << 10965 << 8150 << QSize(10965, 8070);
    QTest::newRow("Formlxdt") << BoardKind::Formlxdt << 12720 << 10408 << QSize(12720, 10305);
    QTest::newRow("Formcsdt") << BoardKind::Formcsdt << 12645 << 10215 << QSize(12645, 10215);
}

void TestAppearanceLogic::canvasesAndOpeningSizes()
{
    QFETCH(BoardKind, kind);
    QFETCH(int, canvasWidth);
    QFETCH(int, canvasHeight);
    QFETCH(QSize, opening);
    QCOMPARE(boardCanvas(kind).width, canvasWidth);
    QCOMPARE(boardCanvas(kind).height, canvasHeight);
    QCOMPARE(boardOpeningClientTwips(kind), opening);
}

void TestAppearanceLogic::participatingControls_data()
{
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<QStringList>("present"); // name=mode
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("count");
    const QStringList common{"Image1=all",      "Label2=all",   "Label8=all",   "Label3_0=all",  "Label3_4=all",
                             "Label4=all",      "Label5=all",   "Label6=all",   "Option1_0=all", "Option1_4=all",
                             "Check1_0=all",    "Check1_4=all", "Check2=all",   "Check3=all",    "Check6=all",
                             "Check4=noheight", "Combo3=place", "Command1=all", "Command2=all",  "Command3=all"};
    const QStringList practice{"Label9=all", "Label10=all",  "Label11=all",  "Label12=all", "Label13=all",
                               "Check5=all", "Combo1=place", "Combo2=place", "Command4=all"};
    // Image1, Label2, Label8, Label3 x5, Label4, Label5, Label6, Option1 x5, Check1 x5, Check2, Check3,
    // Check6, Check4, Combo3, Command1..3: 29 on every board.
    QTest::newRow("Formlxty") << BoardKind::Formlxty << common + practice
                              << QStringList{"WebBrowser1", "Label14", "Command5", "Command6"} << 29 + 9;
    QTest::newRow("Formlxdt") << BoardKind::Formlxdt
                              << common + practice + QStringList{"WebBrowser1=all", "Label14=all"}
                              << QStringList{"Command5", "Command6"} << 29 + 9 + 2;
    QTest::newRow("Formcsdt") << BoardKind::Formcsdt
                              << common + QStringList{"WebBrowser1=all", "Label14=all", "Command5=all", "Command6=all"}
                              << QStringList{"Label9", "Label10", "Label11", "Label12", "Label13",
                                             "Check5", "Combo1",  "Combo2",  "Command4"}
                              << 29 + 4;
}

void TestAppearanceLogic::participatingControls()
{
    QFETCH(BoardKind, kind);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(int, count);
    QHash<QString, LayoutMode> modes;
    for (const LayoutControl& c : layoutControls(kind))
        modes.insert(c.name, c.mode);
    QCOMPARE(int(layoutControls(kind).size()), count);
    QCOMPARE(modes.size(), count); // no name twice
    const QHash<QString, LayoutMode> byWord{
        {"all", LayoutMode::All}, {"place", LayoutMode::Place}, {"noheight", LayoutMode::NoHeight}};
    for (const QString& p : present) {
        const QString name = p.section(u'=', 0, 0);
        QVERIFY2(modes.contains(name), qPrintable(name));
        QCOMPARE(modes.value(name), byWord.value(p.section(u'=', 1)));
    }
    for (const QString& name : absent)
        QVERIFY2(!modes.contains(name), qPrintable(name));
}

void TestAppearanceLogic::textSizeLists()
{
    const QStringList small{"9", "10", "12", "14", "16", "18", "20"};
    QCOMPARE(textSizeEntries(BoardKind::Formlxty), small + QStringList{"22"});
    QCOMPARE(textSizeEntries(BoardKind::Formlxdt), small + QStringList{"24"});
    QCOMPARE(textSizeEntries(BoardKind::Formcsdt), small + QStringList{"24"});
    QCOMPARE(designTextPoints, 12.0);
    QCOMPARE(readingTextNames(),
             (QStringList{"Label2", "Label3_0", "Label3_1", "Label3_2", "Label3_3", "Label3_4", "Label4"}));
}

void TestAppearanceLogic::placement_data()
{
    QTest::addColumn<CanvasRect>("snapshot");
    QTest::addColumn<LayoutMode>("mode");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("current");
    QTest::addColumn<QRect>("expected");

    const QSize exam(12645, 10215);
    // The exam board at its opening size: one unit is one twip, 15 to the pixel.
    QTest::newRow("design size") << CanvasRect{360, 2760, 12015, 1455} << LayoutMode::All << exam << QSize(843, 681)
                                 << QSize(1, 1) << QRect(24, 184, 801, 97);
    // Twice as wide, as high as designed: the two directions are independent.
    QTest::newRow("wider") << CanvasRect{360, 2760, 12015, 1455} << LayoutMode::All << exam << QSize(1686, 681)
                           << QSize(1, 1) << QRect(48, 184, 1602, 97);
    QTest::newRow("higher") << CanvasRect{360, 2760, 12015, 1455} << LayoutMode::All << exam << QSize(843, 1362)
                            << QSize(1, 1) << QRect(24, 368, 801, 194);
    // Half the size.
    QTest::newRow("shrunk") << CanvasRect{600, 4320, 11775, 555} << LayoutMode::All << exam << QSize(421, 340)
                            << QSize(1, 1) << QRect(20, 144, 392, 18);
    // Combo boxes move but keep their size.
    QTest::newRow("place") << CanvasRect{10560, 7680, 735, 360} << LayoutMode::Place << exam << QSize(1686, 1362)
                           << QSize(49, 24) << QRect(1408, 1024, 49, 24);
    // "标记本题" moves and widens, and keeps its height.
    QTest::newRow("no height") << CanvasRect{11280, 2280, 1215, 255} << LayoutMode::NoHeight << exam
                               << QSize(1686, 1362) << QSize(81, 17) << QRect(1504, 304, 162, 17);
    // The plain board opens 8070 twips high on a canvas of 8150 units: a little flatter.
    QTest::newRow("plain board opening") << CanvasRect{75, 6480, 10815, 1575} << LayoutMode::All << QSize(10965, 8150)
                                         << QSize(731, 538) << QSize(1, 1) << QRect(5, 428, 721, 104);
    // Edges are rounded, not sizes: two rows that touch on the canvas still touch.
    QTest::newRow("touching rows, upper") << CanvasRect{0, 100, 10, 7} << LayoutMode::All << QSize(100, 1000)
                                          << QSize(100, 333) << QSize(1, 1) << QRect(0, 33, 10, 3);
    QTest::newRow("touching rows, lower") << CanvasRect{0, 107, 10, 7} << LayoutMode::All << QSize(100, 1000)
                                          << QSize(100, 333) << QSize(1, 1) << QRect(0, 36, 10, 2);
}

void TestAppearanceLogic::placement()
{
    QFETCH(CanvasRect, snapshot);
    QFETCH(LayoutMode, mode);
    QFETCH(QSize, canvas);
    QFETCH(QSize, client);
    QFETCH(QSize, current);
    QFETCH(QRect, expected);
    QCOMPARE(placeInClient(snapshot, mode, {canvas.width(), canvas.height()}, client, current), expected);
}

void TestAppearanceLogic::designPlacesBecomeCanvasUnits()
{
    // 15 twips to the pixel: the pixel place of a control at design size gives its canvas place.
    QCOMPARE(canvasRectOfDesignPlace(QRect(8, 184, 801, 97)), (CanvasRect{120, 2760, 12015, 1455}));
    // And back: at a client of exactly canvas / 15 the place is the pixel place again.
    const CanvasRect r = canvasRectOfDesignPlace(QRect(37, 152, 81, 25));
    QCOMPARE(placeInClient(r, LayoutMode::All, {12645, 10215}, QSize(843, 681), QSize()), QRect(37, 152, 81, 25));
}

// ---- Colour scheme ----

void TestAppearanceLogic::builtInSchemes()
{
    // The two columns of the scheme table, TBcolor to ColorSz.
    QCOMPARE(members(BuiltInScheme(1)), (QList<qint32>{16761087, 65280, 255, 16777152, 16761024, 8421504, 5197647,
                                                       5197647, 16777215, 65280, 8454143}));
    QCOMPARE(members(BuiltInScheme(2)), (QList<qint32>{15724527, 65280, 16744703, 16777152, 12384766, 16777215, 5197647,
                                                       5197647, 8388672, 16711680, 4227327}));
    // The same values as RGB: scheme 1 is a mid-grey board, scheme 2 a white one with a pale yellow panel.
    QCOMPARE(BuiltInScheme(1).FMcolor, rgb(128, 128, 128));
    QCOMPARE(BuiltInScheme(2).TMcolor, rgb(254, 249, 188));
    QCOMPARE(BuiltInScheme(2).DCcolor, rgb(255, 128, 255));
    QCOMPARE(BuiltInScheme(2).ColorSz, rgb(255, 128, 64));
}

void TestAppearanceLogic::previewsLoadFromTheScheme()
{
    ColourPreviews p;
    // The design look before the load.
    QCOMPARE(p.window, rgb(128, 128, 128));
    QCOMPARE(p.back[5], rgb(192, 192, 255));
    QCOMPARE(p.back[1], rgb(224, 224, 224));
    QCOMPARE(p.text[11], rgb(255, 255, 255));

    p.load(distinctColours());
    QCOMPARE(p.back[1], 101);
    QCOMPARE(p.back[7], 101);
    QCOMPARE(p.back[2], 102);
    QCOMPARE(p.back[3], 103);
    QCOMPARE(p.back[4], 104);
    QCOMPARE(p.back[5], 105);
    QCOMPARE(p.back[8], 105);
    QCOMPARE(p.window, 106);
    QCOMPARE(p.text[8], 107);
    QCOMPARE(p.text[7], 108);
    QCOMPARE(p.text[9], 109);
    QCOMPARE(p.text[11], 110);
    QCOMPARE(p.text[12], 111);
    // The load gives the question panel's left part no text colour of its own.
    QCOMPARE(p.text[5], 0);
    QCOMPARE(members(p.scheme()), members(distinctColours()));
}

void TestAppearanceLogic::pickingRecoloursTheElementsOfItsRole_data()
{
    QTest::addColumn<ColourElement>("element");
    QTest::addColumn<QList<int>>("backs"); // labels whose background takes the colour (0: the window)
    QTest::addColumn<QList<int>>("texts");
    QTest::addColumn<int>("member"); // index into TBcolor..ColorSz, -1 for none
    QTest::newRow("提示文字颜色") << ColourElement::PromptText << QList<int>{} << QList<int>{11} << 9;
    QTest::newRow("首正率 文字颜色") << ColourElement::RateText << QList<int>{} << QList<int>{12} << 10;
    QTest::newRow("题目背景颜色") << ColourElement::QuestionBack << QList<int>{5, 8} << QList<int>{} << 4;
    QTest::newRow("题目文字颜色") << ColourElement::QuestionText << QList<int>{} << QList<int>{8, 5} << 6;
    QTest::newRow("末选背景颜色") << ColourElement::OptionBack << QList<int>{1, 7} << QList<int>{} << 0;
    QTest::newRow("选项文字颜色") << ColourElement::OptionText << QList<int>{} << QList<int>{7, 1, 2, 3, 4} << 7;
    QTest::newRow("答对背景颜色") << ColourElement::RightBack << QList<int>{2} << QList<int>{} << 1;
    QTest::newRow("答错背景颜色") << ColourElement::WrongBack << QList<int>{3} << QList<int>{} << 2;
    QTest::newRow("选中背景颜色") << ColourElement::ChosenBack << QList<int>{4} << QList<int>{} << 3;
    QTest::newRow("解析 文字颜色") << ColourElement::AnalysisText << QList<int>{} << QList<int>{9} << 8;
    QTest::newRow("底色") << ColourElement::WindowBack << QList<int>{0} << QList<int>{} << 5;
}

void TestAppearanceLogic::pickingRecoloursTheElementsOfItsRole()
{
    QFETCH(ColourElement, element);
    QFETCH(QList<int>, backs);
    QFETCH(QList<int>, texts);
    QFETCH(int, member);
    ColourPreviews p;
    p.load(distinctColours());
    const ColourPreviews before = p;
    const qint32 chosen = rgb(1, 2, 3);
    p.pick(element, chosen);
    QCOMPARE(p.colourOf(element), chosen);
    for (int i = 1; i < ColourPreviews::labels; ++i) {
        QCOMPARE(p.back[i], backs.contains(i) ? chosen : before.back[i]);
        QCOMPARE(p.text[i], texts.contains(i) ? chosen : before.text[i]);
    }
    QCOMPARE(p.window, backs.contains(0) ? chosen : before.window);
    QList<qint32> expected = members(distinctColours());
    expected[member] = chosen;
    QCOMPARE(members(p.scheme()), expected);
}

void TestAppearanceLogic::builtInSchemeLeavesTheLowerOptionTexts()
{
    ColourPreviews p;
    p.load(distinctColours());
    p.pick(ColourElement::OptionText, rgb(9, 9, 9));
    p.loadScheme(BuiltInScheme(2));
    QCOMPARE(p.text[7], 5197647);
    for (int i : {1, 2, 3, 4})
        QCOMPARE(p.text[i], rgb(9, 9, 9));
    QCOMPARE(p.text[5], 5197647); // the question panel's text takes ColorTz
    QCOMPARE(members(p.scheme()), members(BuiltInScheme(2)));
}

void TestAppearanceLogic::savingWritesTheLastRowOnly()
{
    TestData data;
    SourceSet set = TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, QStringLiteral("1"))});
    SettingsRow first;
    first.MyTel = QStringLiteral("第一行");
    SettingsRow last;
    last.MyTel = QStringLiteral("最后一行");
    last.TBcolor = 7;
    set.settings = {first, last};
    data.build(set);
    AppContext& c = data.ctx();
    OpenScoreStore(c);
    {
        Recordset regid(*c.ScoreStore, QStringLiteral("regid"), CursorKind::Keyset);
        regid.moveLast();
        SaveColourScheme(regid, BuiltInScheme(2));
    }
    CloseScoreStore(c);
    Connection db;
    db.open(c.scoreFile(), c.keys.databaseKey);
    Recordset rows(db, QStringLiteral("regid"), CursorKind::Static);
    QCOMPARE(rows.recordCount(), 2);
    QList<qint32> stored;
    for (const QString& column : colourColumns)
        stored << rows.field(column).toInt();
    // The first row keeps the colours it was made with.
    QCOMPARE(stored, (QList<qint32>{16761087, 65280, 255, 16777152, 16761024, 8421504, 5197647, 5197647, 16777215,
                                    65280, 8454143}));
    rows.moveLast();
    stored.clear();
    for (const QString& column : colourColumns)
        stored << rows.field(column).toInt();
    QCOMPARE(stored, members(BuiltInScheme(2)));
    QCOMPARE(rows.field(QStringLiteral("Tt")).toInt(), 150); // the other columns as they were
}

void TestAppearanceLogic::aRefusedSaveWritesNothing()
{
    TestData data;
    data.build(TestData::bank({QStringLiteral("第一章")}, {TestData::q(1, 1, 1, QStringLiteral("1"))}));
    AppContext& c = data.ctx();
    {
        // The last of the eleven columns is refused: a save column by column would leave ten written.
        Connection other;
        other.open(c.scoreFile(), c.keys.databaseKey);
        other.executeRaw(QStringLiteral(
            "create trigger refuse before update of ColorSz on regid begin select raise(abort, 'refused'); end"));
    }
    OpenScoreStore(c);
    {
        Recordset regid(*c.ScoreStore, QStringLiteral("regid"), CursorKind::Keyset);
        regid.moveLast();
        QVERIFY_THROWS_EXCEPTION(StoreError, SaveColourScheme(regid, BuiltInScheme(2)));
        // Nothing is left waiting on the cursor to be written later.
        QCOMPARE(regid.field(QStringLiteral("TBcolor")).toInt(), 16761087);
    }
    CloseScoreStore(c);
    for (int i = 0; i < colourColumns.size(); ++i)
        QCOMPARE(data.scoreValue(QStringLiteral("select ") + colourColumns[i] + QStringLiteral(" from regid")).toInt(),
                 members(BuiltInScheme(1))[i]);
}

// ---- Question editor ----

void TestAppearanceLogic::answerMarksAndComposition_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("tx");
    QTest::addColumn<QString>("marks"); // the boxes/buttons set, as letters
    QTest::addColumn<QString>("composed");
    QTest::newRow("multi 134") << "134" << 2 << "ACD"
                               << "134";
    QTest::newRow("multi out of order") << "31" << 2 << "AC"
                                        << "13";
    QTest::newRow("calculation") << "25" << 5 << "BE"
                                 << "25";
    QTest::newRow("comprehensive") << "12345" << 6 << "ABCDE"
                                   << "12345";
    QTest::newRow("multi with a digit out of range") << "17" << 2 << "A"
                                                     << "1";
    QTest::newRow("single 3") << "3" << 1 << "C"
                              << "3";
    QTest::newRow("true/false 2") << "2" << 3 << "B"
                                  << "2";
    QTest::newRow("single with two digits") << "13" << 1 << ""
                                            << "";
    QTest::newRow("single 9") << "9" << 1 << ""
                              << "";
    QTest::newRow("empty") << "" << 2 << ""
                           << "";
    QTest::newRow("not digits") << "答案" << 1 << ""
                                << "";
}

void TestAppearanceLogic::answerMarksAndComposition()
{
    QFETCH(QString, stored);
    QFETCH(int, tx);
    QFETCH(QString, marks);
    QFETCH(QString, composed);
    const std::array<bool, 5> m = answerMarks(stored, tx);
    QString letters;
    for (int k = 0; k < 5; ++k)
        if (m[k])
            letters += QChar(u'A' + k);
    QCOMPARE(letters, marks);
    QCOMPARE(answerDigits(m), composed);
}

void TestAppearanceLogic::storableAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("tx");
    QTest::addColumn<bool>("storable");
    QTest::newRow("single") << "5" << 1 << true;
    QTest::newRow("single of two") << "12" << 1 << false;
    QTest::newRow("true/false") << "1" << 3 << true;
    QTest::newRow("multi") << "134" << 2 << true;
    QTest::newRow("multi of one") << "4" << 6 << true;
    QTest::newRow("multi out of order") << "31" << 2 << false;
    QTest::newRow("multi twice") << "113" << 5 << false;
    QTest::newRow("empty") << "" << 2 << false;
    QTest::newRow("caption") << "答案" << 1 << false;
    QTest::newRow("zero") << "0" << 1 << false;
    QTest::newRow("six") << "126" << 2 << false;
}

void TestAppearanceLogic::storableAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, tx);
    QFETCH(bool, storable);
    QCOMPARE(isStorableAnswer(answer, tx), storable);
}

void TestAppearanceLogic::refusals_data()
{
    QTest::addColumn<QString>("empty"); // which text is emptied: "tm", "A".."E", or ""
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tx");
    QTest::addColumn<QString>("filler"); // what the emptied text holds instead; empty when not given
    const QString incomplete = QStringLiteral("题目和ABCD选项请填写完整！");
    const QString noAnswer = QStringLiteral("请选择正确答案！");
    const QString answerWithoutE = QStringLiteral("正确答案中有E，但E选项没有内容：请填写E选项，或另选正确答案！");
    const QString trueFalse = QStringLiteral("判断题的正确答案只能是A（正确）或B（错误）！");
    QTest::newRow("complete") << ""
                              << "13"
                              << "" << 2 << "";
    QTest::newRow("no question text") << "tm"
                                      << "13" << incomplete << 2 << "";
    QTest::newRow("no A") << "A"
                          << "13" << incomplete << 2 << "";
    QTest::newRow("no D") << "D"
                          << "13" << incomplete << 2 << "";
    QTest::newRow("no E is fine") << "E"
                                  << "13"
                                  << "" << 2 << "";
    QTest::newRow("no answer") << ""
                               << "" << noAnswer << 2 << "";
    QTest::newRow("texts before the answer") << "B"
                                             << "" << incomplete << 2 << "";
    // The boards show no option E without its text: an answer with E could never be given.
    QTest::newRow("several answers with an empty E") << "E"
                                                     << "135" << answerWithoutE << 2 << "";
    QTest::newRow("several answers with E") << ""
                                            << "135"
                                            << "" << 2 << "";
    QTest::newRow("single answer E, empty E") << "E"
                                              << "5" << answerWithoutE << 1 << "";
    QTest::newRow("single answer E") << ""
                                     << "5"
                                     << "" << 1 << "";
    QTest::newRow("calculation answer E, empty E") << "E"
                                                   << "25" << answerWithoutE << 5 << "";
    // A true/false question shows only A (正确) and B (错误), whatever its option texts hold.
    QTest::newRow("true/false A") << "E"
                                  << "1"
                                  << "" << 3 << "";
    QTest::newRow("true/false B") << ""
                                  << "2"
                                  << "" << 3 << "";
    QTest::newRow("true/false C") << ""
                                  << "3" << trueFalse << 3 << "";
    QTest::newRow("true/false E") << ""
                                  << "5" << trueFalse << 3 << "";
    // Blanks alone are no text: the bank's own check refuses such a question, so an exported bank could
    // not be built again.
    QTest::newRow("blank question text") << "tm"
                                         << "13" << incomplete << 2 << "  ";
    QTest::newRow("blank A") << "A"
                             << "13" << incomplete << 2 << " ";
    QTest::newRow("blank D, line break") << "D"
                                         << "13" << incomplete << 1 << "\n";
    QTest::newRow("blank E is fine") << "E"
                                     << "13"
                                     << "" << 2 << " ";
    QTest::newRow("answer E, blank E") << "E"
                                       << "5" << answerWithoutE << 1 << "　";
}

void TestAppearanceLogic::refusals()
{
    QFETCH(QString, empty);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(int, tx);
    QFETCH(QString, filler);
    EditorQuestion q;
    q.type = tx;
    q.questionText = QStringLiteral("题干");
    q.options = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                 QStringLiteral("戊")};
    q.answer = answer;
    if (empty == QLatin1String("tm"))
        q.questionText = filler;
    else if (!empty.isEmpty())
        q.options[empty.at(0).unicode() - u'A'] = filler;
    QCOMPARE(EditorRefusal(q).value_or(QString()), message);
}

void TestAppearanceLogic::chapterDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("digits") << "12"
                            << "12";
    QTest::newRow("letters") << "a1b2"
                             << "12";
    QTest::newRow("blank") << " 3 "
                           << "3";
    QTest::newRow("full-width digits") << "１２"
                                       << "";
    QTest::newRow("Chinese") << "第三章"
                             << "";
    QTest::newRow("sign") << "-4"
                          << "4";
}

void TestAppearanceLogic::chapterDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(::chapterDigits(text), digits);
}

void TestAppearanceLogic::readingTheCurrentQuestion()
{
    SourceQuestion multi = TestData::q(7, 2, 3, QStringLiteral("134"), 4, 3, true);
    multi.E = QStringLiteral("选项戊");
    multi.zh = QStringLiteral("3");
    SourceQuestion noAnalysis = TestData::q(8, 5, 1, QStringLiteral("2"));
    noAnalysis.jx.clear();
    EditorRig rig({TestData::q(5, 1, 1, QStringLiteral("3")), multi, noAnalysis});
    rig.moveTo(2);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    QCOMPARE(q.position, 2);
    QCOMPARE(q.type, 2);
    QCOMPARE(q.questionText, QStringLiteral("第7题题干"));
    QCOMPARE(q.options[0], QStringLiteral("选项甲"));
    QCOMPARE(q.options[3], QStringLiteral("选项丁"));
    QCOMPARE(q.options[4], QStringLiteral("选项戊"));
    QCOMPARE(q.chapter, QStringLiteral("3"));
    QCOMPARE(q.answer, QStringLiteral("134"));
    QCOMPARE(q.analysis, QStringLiteral("第7题解析"));

    rig.moveTo(3);
    q = ReadEditorQuestion(rig.ctx());
    QCOMPARE(q.analysis, QString());
    QCOMPARE(q.options[4], QString()); // E null
    QCOMPARE(q.chapter, QStringLiteral("1"));

    rig.ctx().session.SessionPaper->moveLast();
    rig.ctx().session.SessionPaper->moveNext();
    QVERIFY_THROWS_EXCEPTION(StoreError, ReadEditorQuestion(rig.ctx()));
}

// The editor's save goes to a bank of either layout: the texts to the body table when the bank has
// one, everything to the one table of a file of an earlier build (which keeps its layout).
static void bankLayouts()
{
    QTest::addColumn<bool>("oneTable");
    QTest::newRow("bank and body table") << false;
    QTest::newRow("one-table bank of an earlier build") << true;
}

void TestAppearanceLogic::savingRewritesTheRowAndResetsItsCounters_data()
{
    bankLayouts();
}

void TestAppearanceLogic::savingRewritesTheRowAndResetsItsCounters()
{
    QFETCH(bool, oneTable);
    EditorRig rig({TestData::q(5, 1, 1, QStringLiteral("3")), TestData::q(7, 2, 3, QStringLiteral("134"), 4, 3, true)},
                  CursorKind::Keyset, oneTable);
    rig.run(QStringLiteral("update cwkjzt13 set havesel=1 where id=7"));
    const QString storedTm = rig.stored(7, QStringLiteral("tm")).toString();
    rig.moveTo(2);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    q.options[1] = QStringLiteral("改过的乙");
    q.options[4].clear();
    q.chapter = QStringLiteral("12");
    q.answer = QStringLiteral("14");
    q.analysis = QStringLiteral("新的解析");
    SaveEditedQuestion(rig.ctx(), q);

    QCOMPARE(rig.stored(7, QStringLiteral("B")).toString(), QStringLiteral("改过的乙"));
    QCOMPARE(rig.stored(7, QStringLiteral("E")), QVariant(QStringLiteral(""))); // empty text, not null
    QCOMPARE(rig.stored(7, QStringLiteral("zh")).toString(), QStringLiteral("12"));
    QCOMPARE(rig.stored(7, QStringLiteral("da")).toString(), QStringLiteral("14"));
    QCOMPARE(rig.stored(7, QStringLiteral("tx")).toInt(), 2);
    QCOMPARE(DecipherText(rig.stored(7, QStringLiteral("jx")).toString(), rig.ctx().BankCipherAlphabet),
             QStringLiteral("新的解析"));
    // The question text is the same, enciphered afresh.
    const QString tm = rig.stored(7, QStringLiteral("tm")).toString();
    QCOMPARE(DecipherText(tm, rig.ctx().BankCipherAlphabet), QStringLiteral("第7题题干"));
    QCOMPARE(rig.stored(7, QStringLiteral("selnum")).toInt(), 1);
    QCOMPARE(rig.stored(7, QStringLiteral("rightnum")).toInt(), 1);
    // Untouched: the session flag, the mark, the paper chapter, the id.
    QCOMPARE(rig.stored(7, QStringLiteral("havesel")).toInt(), 1);
    QCOMPARE(rig.stored(7, QStringLiteral("bz")).toInt(), 1);
    QCOMPARE(rig.stored(7, QStringLiteral("th")).toInt(), 3);
    QVERIFY(!storedTm.isEmpty());
    // The other question is as it was.
    QCOMPARE(rig.stored(5, QStringLiteral("da")).toString(), QStringLiteral("3"));

    // An empty analysis is stored as the empty text.
    q.analysis.clear();
    SaveEditedQuestion(rig.ctx(), q);
    QCOMPARE(rig.stored(7, QStringLiteral("jx")), QVariant(QStringLiteral("")));
    QCOMPARE(rig.bodyTable().isEmpty(), oneTable);
}

void TestAppearanceLogic::savingInARedoPassShowsTheNewQuestion_data()
{
    bankLayouts();
}

void TestAppearanceLogic::savingInARedoPassShowsTheNewQuestion()
{
    QFETCH(bool, oneTable);
    // A static cursor holds its rows in memory: what it shows next must be what was saved.
    EditorRig rig({TestData::q(5, 1, 1, QStringLiteral("3")), TestData::q(7, 1, 1, QStringLiteral("2"), 3, 1)},
                  CursorKind::Static, oneTable);
    rig.moveTo(2);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    q.options[2] = QStringLiteral("新丙");
    q.answer = QStringLiteral("3");
    SaveEditedQuestion(rig.ctx(), q);
    rig.moveTo(1);
    rig.moveTo(2);
    const EditorQuestion again = ReadEditorQuestion(rig.ctx());
    QCOMPARE(again.options[2], QStringLiteral("新丙"));
    QCOMPARE(again.answer, QStringLiteral("3"));
    QCOMPARE(rig.ctx().session.SessionPaper->field(QStringLiteral("selnum")).toInt(), 1);
    QCOMPARE(rig.stored(7, QStringLiteral("C")).toString(), QStringLiteral("新丙"));
    QCOMPARE(rig.stored(7, QStringLiteral("selnum")).toInt(), 1);
}

void TestAppearanceLogic::aFailedSaveLeavesTheOldRow_data()
{
    bankLayouts();
}

void TestAppearanceLogic::aFailedSaveLeavesTheOldRow()
{
    QFETCH(bool, oneTable);
    EditorRig rig({TestData::q(7, 2, 3, QStringLiteral("134"), 4, 3)}, CursorKind::Keyset, oneTable);
    // The bank refuses the last column the save writes; a save column by column would leave the rest.
    rig.run(QStringLiteral(
        "create trigger refuse before update of selnum on cwkjzt13 begin select raise(abort, 'refused'); end"));
    rig.moveTo(1);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    q.options[0] = QStringLiteral("新甲");
    q.answer = QStringLiteral("2");
    q.analysis = QStringLiteral("新解析");
    QVERIFY_THROWS_EXCEPTION(StoreError, SaveEditedQuestion(rig.ctx(), q));
    QCOMPARE(rig.stored(7, QStringLiteral("A")).toString(), QStringLiteral("选项甲"));
    QCOMPARE(rig.stored(7, QStringLiteral("da")).toString(), QStringLiteral("134"));
    QCOMPARE(DecipherText(rig.stored(7, QStringLiteral("jx")).toString(), rig.ctx().BankCipherAlphabet),
             QStringLiteral("第7题解析"));
    QCOMPARE(rig.stored(7, QStringLiteral("selnum")).toInt(), 4);
    QCOMPARE(rig.stored(7, QStringLiteral("rightnum")).toInt(), 3);
    // Nothing waits on the cursor to be written by its next move.
    rig.run(QStringLiteral("drop trigger refuse"));
    rig.ctx().session.SessionPaper->moveFirst();
    QCOMPARE(rig.stored(7, QStringLiteral("A")).toString(), QStringLiteral("选项甲"));
}

void TestAppearanceLogic::answersThatAreNotDigitsAreNeverStored()
{
    EditorRig rig({TestData::q(7, 1, 1, QStringLiteral("2"))});
    rig.run(QStringLiteral("update cwkjzt13 set da=''"));
    rig.moveTo(1);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    QCOMPARE(q.answer, QString());
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("答案"), QStringLiteral("23"), QStringLiteral("x")}) {
        q.answer = bad;
        QVERIFY_THROWS_EXCEPTION(DrillError, SaveEditedQuestion(rig.ctx(), q));
        QCOMPARE(rig.stored(7, QStringLiteral("da")).toString(), QString());
    }
    q.answer = QStringLiteral("4");
    q.chapter = QStringLiteral("1a");
    QVERIFY_THROWS_EXCEPTION(DrillError, SaveEditedQuestion(rig.ctx(), q));
    q.chapter = QStringLiteral("1");
    SaveEditedQuestion(rig.ctx(), q);
    QCOMPARE(rig.stored(7, QStringLiteral("da")).toString(), QStringLiteral("4"));
}

void TestAppearanceLogic::analysisTheBankCannotHoldIsRefused()
{
    EditorRig rig({TestData::q(7, 1, 1, QStringLiteral("2"), 3, 2)});
    rig.moveTo(1);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    q.analysis = QStringLiteral("见图😀");
    q.answer = QStringLiteral("3");
    try {
        SaveEditedQuestion(rig.ctx(), q);
        QFAIL("saved an analysis the code page cannot hold");
    } catch (const DrillError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("😀")), qPrintable(e.message()));
    }
    QCOMPARE(DecipherText(rig.stored(7, QStringLiteral("jx")).toString(), rig.ctx().BankCipherAlphabet),
             QStringLiteral("第7题解析"));
    QCOMPARE(rig.stored(7, QStringLiteral("da")).toString(), QStringLiteral("2"));
    QCOMPARE(rig.stored(7, QStringLiteral("selnum")).toInt(), 3);
}

void TestAppearanceLogic::optionTheBankCannotHoldIsRefused_data()
{
    QTest::addColumn<int>("option");
    QTest::newRow("A") << 0;
    QTest::newRow("E") << 4;
}

// Options are stored as plain code page 936 text like every other text of the bank; one it cannot hold
// would be refused by the bank's own check, and the bank could not be built from its export again.
void TestAppearanceLogic::optionTheBankCannotHoldIsRefused()
{
    QFETCH(int, option);
    EditorRig rig({TestData::q(7, 2, 1, QStringLiteral("12"), 3, 2)});
    rig.moveTo(1);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    q.options[size_t(option)] = QStringLiteral("增长😀");
    q.analysis = QStringLiteral("新解析");
    try {
        SaveEditedQuestion(rig.ctx(), q);
        QFAIL("saved an option the code page cannot hold");
    } catch (const DrillError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("😀")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("选项") + QChar(u'A' + option)), qPrintable(e.message()));
    }
    const char* const column = option == 0 ? "A" : "E";
    QCOMPARE(rig.stored(7, QLatin1String(column)).toString(), option == 0 ? QStringLiteral("选项甲") : QString());
    QCOMPARE(DecipherText(rig.stored(7, QStringLiteral("jx")).toString(), rig.ctx().BankCipherAlphabet),
             QStringLiteral("第7题解析"));
    QCOMPARE(rig.stored(7, QStringLiteral("selnum")).toInt(), 3);
}

void TestAppearanceLogic::textLongerThanTheBankTakesIsRefused_data()
{
    QTest::addColumn<QString>("field"); // an option letter, or jx
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("saved");
    // Each of these characters takes two bytes: 32,768 of them are exactly 64 KB.
    QTest::newRow("option A at the limit") << "A" << 32768 << true;
    QTest::newRow("option A one character over") << "A" << 32769 << false;
    QTest::newRow("option E over") << "E" << 40000 << false;
    QTest::newRow("analysis at the limit") << "jx" << 32768 << true;
    QTest::newRow("analysis over") << "jx" << 32769 << false;
}

// The bank's own check refuses a text over 64 KB: an edited bank must still export and build again.
void TestAppearanceLogic::textLongerThanTheBankTakesIsRefused()
{
    QFETCH(QString, field);
    QFETCH(int, characters);
    QFETCH(bool, saved);
    EditorRig rig({TestData::q(7, 2, 1, QStringLiteral("12"), 3, 2)});
    rig.moveTo(1);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    const QString longText = QStringLiteral("长").repeated(characters);
    if (field == u"jx")
        q.analysis = longText;
    else
        q.options[size_t(field[0].unicode() - u'A')] = longText;
    try {
        SaveEditedQuestion(rig.ctx(), q);
        QVERIFY2(saved, "saved a text longer than the bank takes");
    } catch (const DrillError& e) {
        QVERIFY2(!saved, qPrintable(e.message()));
        const QString what = field == u"jx" ? QStringLiteral("解析") : QStringLiteral("选项") + field;
        QVERIFY2(e.message().startsWith(what + QStringLiteral("太长（%1字节").arg(characters * 2)),
                 qPrintable(e.message()));
    }
    const QString stored =
        field == u"jx" ? DecipherText(rig.stored(7, QStringLiteral("jx")).toString(), rig.ctx().BankCipherAlphabet)
                       : rig.stored(7, field).toString();
    QCOMPARE(stored == longText, saved);
    QCOMPARE(rig.stored(7, QStringLiteral("selnum")).toInt(), saved ? 1 : 3);
}

void TestAppearanceLogic::anUnreadableQuestionTextKeepsItsStoredForm()
{
    EditorRig rig({TestData::q(7, 1, 1, QStringLiteral("2"))});
    // A text shown with a replacement character cannot be enciphered again.
    rig.moveTo(1);
    EditorQuestion q = ReadEditorQuestion(rig.ctx());
    const QString stored = rig.stored(7, QStringLiteral("tm")).toString();
    q.questionText = QStringLiteral("第7题") + QChar(0xFFFD);
    q.answer = QStringLiteral("1");
    SaveEditedQuestion(rig.ctx(), q);
    QCOMPARE(rig.stored(7, QStringLiteral("tm")).toString(), stored);
    QCOMPARE(rig.stored(7, QStringLiteral("da")).toString(), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestAppearanceLogic)
#include "test_appearance_logic.moc"
