// Board scaling, the colour scheme editor and the question editor, driven through the real practice
// boards and the hub: layout at several sizes, minimise and restore, text size and weight; the colour
// editor's previews, built-in schemes, dialog, save and return; the question editor's answer, checks,
// save with its statistics reset, and the board shown again with the corrected key.
#include "board/BoardLayout.h"
#include "board/SessionAssembly.h"
#include "editors/ChapterBox.h"
#include "editors/Form2.h"
#include "editors/FormUp.h"
#include "exam/ExamAssembly.h"
#include "exam/Formcsdt.h"
#include "platform/Twips.h"
#include "platform/Widgets.h"
#include "practice/PracticeBoard.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/SettingsRecord.h"
#include "store/TextCipher.h"
#include "support/Clicks.h"
#include "support/PracticeRig.h"
#include "support/TestData.h"
#include "support/TestHub.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cmath>

Q_DECLARE_METATYPE(BoardKind)

namespace {

using Q = SourceQuestion;

constexpr qint32 rgb(int r, int g, int b)
{
    return qint32(r | (g << 8) | (b << 16));
}

Q q(int id, int tx, const QString& da, int selnum = 1, int rightnum = 1, bool bz = false)
{
    return TestData::q(id, tx, 1, da, selnum, rightnum, bz);
}

const QStringList colourColumns{QStringLiteral("TBcolor"), QStringLiteral("DDcolor"), QStringLiteral("DCcolor"),
                                QStringLiteral("YXcolor"), QStringLiteral("TMcolor"), QStringLiteral("FMcolor"),
                                QStringLiteral("ColorTz"), QStringLiteral("ColorXz"), QStringLiteral("ColorJz"),
                                QStringLiteral("ColorDz"), QStringLiteral("ColorSz")};

QList<qint32> members(const BoardColours& c)
{
    return {c.TBcolor, c.DDcolor, c.DCcolor, c.YXcolor, c.TMcolor, c.FMcolor,
            c.ColorTz, c.ColorXz, c.ColorJz, c.ColorDz, c.ColorSz};
}

// The two built-in schemes as the colour editor's table gives them, TBcolor to ColorSz.
const QList<qint32> schemeOne{16761087, 65280,   255,      16777152, 16761024, 8421504,
                              5197647,  5197647, 16777215, 65280,    8454143};
const QList<qint32> schemeTwo{15724527, 65280,   16744703, 16777152, 12384766, 16777215,
                              5197647,  5197647, 8388672,  16711680, 4227327};

// Types a text as a learner does: Latin keys as key presses, Chinese through the input method.
void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(w, QString(c));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(w, &commit);
    }
}

// The practice boards (support/PracticeRig.h), both editors and the exam board over a built bank.
struct Rig : PracticeRig {
    explicit Rig(const QVector<Q>& questions) : PracticeRig(questions)
    {
        hub->registerWindowClass<Form2>(QStringLiteral("Form2"));
        hub->registerWindowClass<FormUp>(QStringLiteral("FormUp"));
        hub->registerWindowClass<Formcsdt>(QStringLiteral("Formcsdt"));
        standIn(QStringLiteral("Form4"));
    }

    // "全真模式" on chapter 1: the exam board on the paper's first question, its countdown stopped.
    QWidget* startExam()
    {
        AppContext& c = ctx();
        OpenQuestionBankStore(c);
        if (AssembleExamPaper(c, 1, QStringLiteral("模拟卷")) != ExamPaperResult::Ready)
            return nullptr;
        auto* exam = qobject_cast<Formcsdt*>(hub->show(QStringLiteral("Formcsdt")));
        if (!exam)
            return nullptr;
        c.session.SessionPaper->moveFirst();
        exam->ShowExamQuestion();
        exam->Timer1->stop();
        return exam;
    }
    QWidget* open(BoardKind kind) { return kind == BoardKind::Formcsdt ? startExam() : start(); }

    template <typename W> W* window(const char* name) const { return qobject_cast<W*>(hub->find(QLatin1String(name))); }
    Form2* colourEditor() const { return window<Form2>("Form2"); }
    FormUp* questionEditor() const { return window<FormUp>("FormUp"); }
    bool gone(const char* name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !hub->find(QLatin1String(name));
    }

    QVariant stored(int id, const QString& column) { return data.bankValue(id, column); }
    QList<qint32> storedColours(bool lastRow = true)
    {
        Connection c;
        c.open(ctx().scoreFile(), ctx().keys.databaseKey);
        Recordset rs(c, QStringLiteral("regid"), CursorKind::Static);
        if (lastRow)
            rs.moveLast();
        QList<qint32> colours;
        for (const QString& column : colourColumns)
            colours << rs.field(column).toInt();
        return colours;
    }
    void onFile(const QString& file, const QString& sql)
    {
        Connection c;
        c.open(file, ctx().keys.databaseKey);
        c.executeRaw(sql);
    }
};

// The layout the board carries from its load, for the board of that kind.
const BoardLayout* layoutOf(QWidget* b, BoardKind kind)
{
    auto* board = qobject_cast<AnswerBoard*>(b);
    const BoardLayout* layout = board ? &board->boardLayout() : nullptr;
    return layout && layout->kind() == kind && layout->isCaptured() ? layout : nullptr;
}

// Resizes a shown board as a learner dragging its border does, and lets the resize arrive.
void resizeBoard(QWidget* b, QSize size)
{
    b->resize(size);
    QCoreApplication::processEvents();
}

QHash<QString, QRect> placesOf(const BoardLayout& layout)
{
    QHash<QString, QRect> places;
    for (const BoardLayout::Entry& e : layout.snapshot())
        places.insert(e.name, e.control->geometry());
    return places;
}

struct DesignPlace {
    const char* name;
    int left, top, width, height; // twips; a width or height of 0 is not checked (kept by the control)
};

// Places from the boards' design, as canvas positions; Label2 first.
// clang-format off
const std::vector<DesignPlace> plainPlaces{
    {"Label2", 240, 600, 10515, 1575}, {"Label8", 98, 480, 10695, 1695}, {"Label3_4", 555, 4800, 10200, 555},
    {"Option1_2", 150, 3540, 255, 255}, {"Label4", 75, 6480, 10815, 1575}, {"Command4", 6480, 5400, 1095, 615},
    {"Image1", 9960, 5400, 720, 600}, {"Label13", 3480, 6120, 2055, 375}, {"Check4", 9720, 119, 1215, 0},
    {"Combo3", 9000, 5520, 0, 0}, {"Combo1", 1800, 5400, 0, 0}};
const std::vector<DesignPlace> browserPlaces{
    {"Label2", 360, 2760, 12075, 1575}, {"WebBrowser1", 293, 120, 12135, 2055}, {"Label14", 1050, 240, 10575, 975},
    {"Label3_4", 585, 6960, 11880, 555}, {"Check1_0", 200, 4440, 255, 255}, {"Label4", 120, 8400, 12555, 1935},
    {"Label9", 10320, 8040, 1095, 255}, {"Check4", 11400, 2280, 1215, 0}, {"Combo3", 9240, 7560, 0, 0},
    {"Combo2", 1320, 7920, 0, 0}};
const std::vector<DesignPlace> examPlaces{
    {"Label2", 360, 2760, 12015, 1455}, {"WebBrowser1", 270, 120, 12015, 2055}, {"Label14", 540, 480, 11415, 975},
    {"Label3_4", 600, 6915, 11775, 555}, {"Option1_1", 220, 4965, 255, 255}, {"Label4", 135, 8280, 12375, 1935},
    {"Command5", 6720, 7560, 1095, 615}, {"Command1", 4320, 7575, 1095, 605}, {"Check3", 720, 7680, 1095, 375},
    {"Check4", 11280, 2280, 1215, 0}, {"Combo3", 10560, 7680, 0, 0}};
// clang-format on

const std::vector<DesignPlace>& designPlaces(BoardKind kind)
{
    return kind == BoardKind::Formlxty ? plainPlaces : kind == BoardKind::Formlxdt ? browserPlaces : examPlaces;
}

// A session that opens the board: a multiple choice for the plain board, a calculation question for
// the browser board, a paper for the exam board.
QVector<Q> boardQuestions(BoardKind kind)
{
    return {q(1, kind == BoardKind::Formlxty ? 2 : 5, QStringLiteral("13"))};
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT
  private slots:
    void init() { installFontSubstitutes(); }

    // Board layout
    void everyControlOfTheBoardTakesPart_data();
    void everyControlOfTheBoardTakesPart();
    void boardsStretchWithTheirWindow_data();
    void boardsStretchWithTheirWindow();
    void maximisingThenRestoringComesBack_data();
    void maximisingThenRestoringComesBack();
    void nothingMovesWhileMinimised_data();
    void nothingMovesWhileMinimised();
    void textSizeAndWeightTouchOnlyTheReadingTexts_data();
    void textSizeAndWeightTouchOnlyTheReadingTexts();

    // The links from the practice boards to the editors
    void editorLinksOnBothBoards_data();
    void editorLinksOnBothBoards();
    void maximisedBoardComesBackMaximised_data();
    void maximisedBoardComesBackMaximised();

    // Colour scheme editor
    void colourEditorWindow();
    void secondSchemeSavedAndShownOnTheBoard();
    void browserBoardGetsItsColoursBack();
    void builtInSchemeWithoutSavingChangesNothing();
    void pickingThroughTheColourDialog();
    void optionTextColourRecoloursAllFiveRows();
    void cancelledDialogKeepsTheColour();
    void windowBackgroundFromTheBareWindow();
    void failedSaveWritesNothingAndStaysOpen();
    void unreadableSettingsKeepTheBoard();
    void closingTheColourEditorReturns();

    // Question editor
    void questionEditorWindow();
    void multiAnswerComposition();
    void singleAnswerChoice();
    void answerControlsByType_data();
    void answerControlsByType();
    void trueFalseNeedsFourOptionTexts();
    void chapterBoxTakesDigitsOnly();
    void savingResetsTheCountersAndRedrawsTheBoard();
    void earlierAnswerIsJudgedAgainstTheCorrectedKey();
    void returningWithoutSavingWritesNothing();
    void failedSaveKeepsTheEditorAndTheOldRow();
    void questionWithoutAStoredAnswer();
    void questionEditorCannotBeClosedAway();
};

// ---- Board layout ----

// One row for each of the three boards.
static void everyBoardKind()
{
    QTest::addColumn<BoardKind>("kind");
    QTest::newRow("Formlxty") << BoardKind::Formlxty;
    QTest::newRow("Formlxdt") << BoardKind::Formlxdt;
    QTest::newRow("Formcsdt") << BoardKind::Formcsdt;
}

void TestAppearance::everyControlOfTheBoardTakesPart_data()
{
    everyBoardKind();
}

void TestAppearance::everyControlOfTheBoardTakesPart()
{
    QFETCH(BoardKind, kind);
    Rig rig(boardQuestions(kind));
    QWidget* b = rig.open(kind);
    QVERIFY(b);
    QVERIFY(layoutOf(b, kind));
    const BoardLayout& layout = *layoutOf(b, kind);
    QStringList missing;
    QSet<QString> found;
    for (const BoardLayout::Entry& e : layout.snapshot())
        found.insert(e.name);
    for (const LayoutControl& c : layoutControls(kind))
        if (!found.contains(c.name))
            missing << c.name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    auto* combo3 = b->findChild<QComboBox*>(QStringLiteral("Combo3"));
    QVERIFY(layout.sizeBox() == combo3);
    QVERIFY(layout.boldBox() == b->findChild<QCheckBox*>(QStringLiteral("Check6")));
    QCOMPARE(combo3->count(), int(textSizeEntries(kind).size()));
    for (int i = 0; i < combo3->count(); ++i)
        QCOMPARE(combo3->itemText(i), textSizeEntries(kind).at(i));
    QCOMPARE(combo3->currentText(), QStringLiteral("12"));
}

void TestAppearance::boardsStretchWithTheirWindow_data()
{
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<QSize>("client");
    const std::pair<BoardKind, const char*> boards[] = {
        {BoardKind::Formlxty, "Formlxty"}, {BoardKind::Formlxdt, "Formlxdt"}, {BoardKind::Formcsdt, "Formcsdt"}};
    for (const auto& [kind, name] : boards) {
        QTest::addRow("%s maximised on a wide screen", name) << kind << QSize(1600, 860);
        QTest::addRow("%s wide and low", name) << kind << QSize(1200, 500);
        QTest::addRow("%s small", name) << kind << QSize(420, 330);
        QTest::addRow("%s narrow and high", name) << kind << QSize(600, 900);
    }
}

void TestAppearance::boardsStretchWithTheirWindow()
{
    QFETCH(BoardKind, kind);
    QFETCH(QSize, client);
    Rig rig(boardQuestions(kind));
    QWidget* b = rig.open(kind);
    QVERIFY(b);
    QVERIFY(layoutOf(b, kind));
    const BoardLayout& layout = *layoutOf(b, kind);
    const CanvasSize canvas = kind == BoardKind::Formlxty   ? CanvasSize{10965, 8150}
                              : kind == BoardKind::Formlxdt ? CanvasSize{12720, 10408}
                                                            : CanvasSize{12645, 10215};
    QHash<QString, QSize> sizes;
    for (const BoardLayout::Entry& e : layout.snapshot())
        sizes.insert(e.name, e.control->size());

    resizeBoard(b, client);
    QCOMPARE(b->size(), client);
    const double sx = double(client.width()) / canvas.width;
    const double sy = double(client.height()) / canvas.height;
    QStringList wrong;
    for (const DesignPlace& p : designPlaces(kind)) {
        const QWidget* w = b->findChild<QWidget*>(QLatin1String(p.name));
        QVERIFY2(w, p.name);
        const QRect r = w->geometry();
        // The design place times the two ratios, to within the pixel the edges are rounded to (and the
        // pixel the design place itself was rounded to).
        const auto near = [](double want, int got) { return std::abs(want - got) <= 1.5; };
        bool ok = near(p.left * sx, r.left()) && near(p.top * sy, r.top());
        ok = ok && (p.width ? near((p.left + p.width) * sx, r.left() + r.width()) : r.width() == sizes[p.name].width());
        ok = ok &&
             (p.height ? near((p.top + p.height) * sy, r.top() + r.height()) : r.height() == sizes[p.name].height());
        if (!ok)
            wrong << QStringLiteral("%1 at %2,%3 %4x%5")
                         .arg(QLatin1String(p.name))
                         .arg(r.left())
                         .arg(r.top())
                         .arg(r.width())
                         .arg(r.height());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));

    // The option rows stay evenly spaced (the exam board's rows were designed unevenly).
    const auto row = [b](int k) { return b->findChild<QWidget*>(QStringLiteral("Label3_%1").arg(k))->y(); };
    if (kind != BoardKind::Formcsdt) {
        const int step = row(1) - row(0);
        for (int k = 1; k < 5; ++k)
            QVERIFY(std::abs(row(k) - row(k - 1) - step) <= 1);
    }
    // Text sizes do not follow the window.
    QCOMPARE(b->findChild<QWidget*>(QStringLiteral("Label2"))->font().pointSizeF(), 12.0);
    QCOMPARE(b->findChild<QWidget*>(QStringLiteral("Command2"))->font().pointSizeF(), 12.0);
}

void TestAppearance::maximisingThenRestoringComesBack_data()
{
    everyControlOfTheBoardTakesPart_data();
}

void TestAppearance::maximisingThenRestoringComesBack()
{
    QFETCH(BoardKind, kind);
    {
        Rig rig(boardQuestions(kind) << q(2, 1, QStringLiteral("2")));
        QWidget* b = rig.open(kind);
        QVERIFY(b);
        QVERIFY(layoutOf(b, kind));
        const BoardLayout& layout = *layoutOf(b, kind);
        const QSize opening = b->size();
        resizeBoard(b, opening + QSize(1, 1));
        resizeBoard(b, opening);
        const QHash<QString, QRect> before = placesOf(layout);
        b->showMaximized();
        QCoreApplication::processEvents();
        for (const QSize size : {QSize(1600, 900), QSize(300, 200), QSize(1000, 1000), QSize(2000, 700)})
            resizeBoard(b, size);
        b->showNormal();
        resizeBoard(b, opening);
        QCOMPARE(placesOf(layout), before);
        // Moving to another question and back changes no place either.
        click(b->findChild<QWidget*>(QStringLiteral("Command2")));
        click(b->findChild<QWidget*>(QStringLiteral("Command1")));
        QCOMPARE(placesOf(layout), before);
    }
}

void TestAppearance::nothingMovesWhileMinimised_data()
{
    everyControlOfTheBoardTakesPart_data();
}

void TestAppearance::nothingMovesWhileMinimised()
{
    QFETCH(BoardKind, kind);
    {
        Rig rig(boardQuestions(kind));
        QWidget* b = rig.open(kind);
        QVERIFY(b);
        QVERIFY(layoutOf(b, kind));
        const BoardLayout& layout = *layoutOf(b, kind);
        resizeBoard(b, QSize(1000, 700));
        const QHash<QString, QRect> before = placesOf(layout);

        b->setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        // A desktop may report a tiny client area for a minimised window.
        resizeBoard(b, QSize(160, 30));
        QCOMPARE(placesOf(layout), before);
        resizeBoard(b, QSize(1000, 700));
        b->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        QCOMPARE(placesOf(layout), before);

        // Restored at another size, the board takes that size's layout at once.
        b->setWindowState(Qt::WindowMinimized);
        resizeBoard(b, QSize(800, 600));
        QCOMPARE(placesOf(layout), before);
        b->setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        const QWidget* label2 = b->findChild<QWidget*>(QStringLiteral("Label2"));
        const CanvasSize canvas = boardCanvas(kind);
        const DesignPlace& p = designPlaces(kind).front(); // Label2
        QCOMPARE(QLatin1String(p.name), QLatin1String("Label2"));
        QCOMPARE(label2->width(),
                 qRound((p.left + p.width) * 800.0 / canvas.width) - qRound(p.left * 800.0 / canvas.width));
    }
}

void TestAppearance::textSizeAndWeightTouchOnlyTheReadingTexts_data()
{
    everyBoardKind();
}

void TestAppearance::textSizeAndWeightTouchOnlyTheReadingTexts()
{
    QFETCH(BoardKind, kind);
    Rig rig(boardQuestions(kind) << q(2, 1, QStringLiteral("1")));
    QWidget* b = rig.open(kind);
    QVERIFY(b);
    QVERIFY(layoutOf(b, kind));
    QList<QWidget*> readingTexts;
    for (const char* name : {"Label2", "Label3_0", "Label3_1", "Label3_2", "Label3_3", "Label3_4", "Label4"})
        readingTexts << b->findChild<QWidget*>(QLatin1String(name));
    auto* combo3 = b->findChild<QComboBox*>(QStringLiteral("Combo3"));
    auto* check6 = b->findChild<QCheckBox*>(QStringLiteral("Check6"));
    // Every other control of the board (the reading texts' own scroll bars follow their label's font).
    QHash<QWidget*, QFont> others;
    for (QWidget* w : b->findChildren<QWidget*>())
        if (!readingTexts.contains(w) && !readingTexts.contains(w->parentWidget()))
            others.insert(w, w->font());
    const auto othersUnchanged = [&] {
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            if (it.key()->font() != it.value())
                return false;
        return true;
    };
    for (QWidget* w : readingTexts)
        QCOMPARE(w->font().pointSizeF(), 12.0);

    // Picking from the list: the down key moves from "12" through "14" to "16", each one activated.
    combo3->setFocus();
    QTest::keyClick(combo3, Qt::Key_Down);
    QTest::keyClick(combo3, Qt::Key_Down);
    QCOMPARE(combo3->currentText(), QStringLiteral("16"));
    for (QWidget* w : readingTexts)
        QCOMPARE(w->font().pointSizeF(), 16.0);
    QVERIFY(othersUnchanged());
    // The largest entry of the board's list.
    combo3->setCurrentIndex(combo3->count() - 2);
    QTest::keyClick(combo3, Qt::Key_Down);
    QCOMPARE(readingTexts[5]->font().pointSizeF(), kind == BoardKind::Formlxty ? 22.0 : 24.0);
    combo3->setCurrentIndex(combo3->findText(QStringLiteral("18")));
    emit combo3->textActivated(QStringLiteral("18"));
    QCOMPARE(readingTexts[6]->font().pointSizeF(), 18.0);

    // Typed, not picked: nothing changes, also not at the next tick of the bold box.
    combo3->lineEdit()->selectAll();
    QTest::keyClicks(combo3->lineEdit(), QStringLiteral("30"));
    QCOMPARE(combo3->currentText(), QStringLiteral("30"));
    QCOMPARE(readingTexts[0]->font().pointSizeF(), 18.0);
    click(check6);
    QVERIFY(check6->isChecked());
    for (QWidget* w : readingTexts) {
        QVERIFY(w->font().bold());
        QCOMPARE(w->font().pointSizeF(), 18.0);
    }
    QVERIFY(othersUnchanged());
    // Moving to the next question keeps size and weight.
    click(b->findChild<QWidget*>(QStringLiteral("Command2")));
    QVERIFY(readingTexts[0]->font().bold());
    QCOMPARE(readingTexts[1]->font().pointSizeF(), 18.0);
    click(check6);
    for (QWidget* w : readingTexts)
        QVERIFY(!w->font().bold());
    QVERIFY(othersUnchanged());
}

// ---- The links to the editors ----

void TestAppearance::editorLinksOnBothBoards_data()
{
    QTest::addColumn<int>("tx"); // a single choice opens the plain board, a calculation the browser board
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("editor");
    QTest::newRow("plain board, colours") << 1 << "Label13"
                                          << "答题板自定义颜色"
                                          << "Form2";
    QTest::newRow("plain board, question") << 1 << "Label9"
                                           << "我来写解析或改错"
                                           << "FormUp";
    QTest::newRow("browser board, colours") << 5 << "Label13"
                                            << "自定颜色"
                                            << "Form2";
    QTest::newRow("browser board, question") << 5 << "Label9"
                                             << "自写解析"
                                             << "FormUp";
}

// Each link names its editor, shows a hand, opens the editor with the board hidden (its clock running
// on) and the board named for the editor's return; the return shows the board again, after a save
// with the question shown anew.
void TestAppearance::editorLinksOnBothBoards()
{
    QFETCH(int, tx);
    QFETCH(QString, link);
    QFETCH(QString, text);
    QFETCH(QString, editor);
    Rig rig({q(1, tx, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QVERIFY(b);
    const bool browser = tx == 5;
    QCOMPARE(b->isBrowserBoard(), browser);
    auto* l = b->findChild<QLabel*>(link);
    QVERIFY(l);
    QCOMPARE(l->text(), text);
    QCOMPARE(l->cursor().shape(), Qt::PointingHandCursor);

    rig.ctx().session.BrowserBoardActive = !browser; // the link sets it, whatever it was before
    click(l);
    QCOMPARE(rig.ctx().session.BrowserBoardActive, browser);
    QWidget* e = rig.hub->find(editor);
    QVERIFY(e && e->isVisible());
    QVERIFY(b->isHidden());
    QVERIFY(b->Timer1->isActive());
    QVERIFY(rig.desk.messages.isEmpty());

    if (auto* f = qobject_cast<Form2*>(e)) {
        click(f->Command3);
    } else {
        auto* u = qobject_cast<FormUp*>(e);
        QVERIFY(u);
        u->Text4->setPlainText(QStringLiteral("改过的选项"));
        click(u->Command6);
    }
    QVERIFY(rig.gone(qPrintable(editor)));
    QVERIFY(b->isVisible());
    if (editor == QLatin1String("FormUp")) {
        QVERIFY2(b->Label3[0]->text().contains(QStringLiteral("改过的选项")), qPrintable(b->Label3[0]->text()));
        QCOMPARE(rig.stored(1, QStringLiteral("A")).toString(), QStringLiteral("改过的选项"));
    }
}

void TestAppearance::maximisedBoardComesBackMaximised_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("back"); // the editor's button that returns
    QTest::newRow("colour editor, 返回") << "Label13"
                                         << "Command3";
    QTest::newRow("question editor, 不保存返回") << "Label9"
                                                 << "Command9";
    QTest::newRow("question editor, 保存后返回") << "Label9"
                                                 << "Command6";
}

// A board the learner maximised comes back maximised from either editor, also when the window system
// forgot the state while the window was hidden (X11 window managers drop it at the unmap).
void TestAppearance::maximisedBoardComesBackMaximised()
{
    QFETCH(QString, link);
    QFETCH(QString, back);
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    b->showMaximized();
    QVERIFY(b->isMaximized());
    click(b->findChild<QLabel*>(link));
    QVERIFY(b->isHidden());
    b->setWindowState(Qt::WindowNoState);
    QWidget* e = rig.hub->find(link == QLatin1String("Label13") ? QStringLiteral("Form2") : QStringLiteral("FormUp"));
    QVERIFY(e);
    auto* button = e->findChild<QPushButton*>(back);
    QVERIFY(button);
    click(button);
    QVERIFY(b->isVisible());
    QTRY_VERIFY(b->isMaximized());

    // A board left at its own size comes back at that size.
    b->showNormal();
    click(b->findChild<QLabel*>(link));
    e = rig.hub->find(link == QLatin1String("Label13") ? QStringLiteral("Form2") : QStringLiteral("FormUp"));
    QVERIFY(e);
    click(e->findChild<QPushButton*>(back));
    QVERIFY(b->isVisible());
    QTest::qWait(20);
    QVERIFY(!b->isMaximized());
}

// ---- Colour scheme editor ----

void TestAppearance::colourEditorWindow()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Label13);
    Form2* f = rig.colourEditor();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("自定义颜色"));
    QCOMPARE(f->size(), QSize(twips(8250), twips(6195)));
    QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f->windowFlags() & Qt::WindowMinMaxButtonsHint));

    const struct {
        QWidget* w;
        const char* caption;
        QRect place;
        bool bold;
    } controls[] = {
        {f->Label11, "提示文字颜色", twipsRect(240, 120, 1935, 495), true},
        {f->Label12, "首正率 文字颜色", twipsRect(2880, 120, 2295, 495), true},
        {f->Label5, "1、题目背景颜色", twipsRect(240, 720, 5175, 1035), false},
        {f->Label8, "1、题目文字颜色", twipsRect(5640, 720, 2055, 1035), false},
        {f->Label1, "A、末选背景颜色", twipsRect(810, 1920, 4575, 555), false},
        {f->Label7, "A、选项文字颜色", twipsRect(5640, 1920, 2055, 555), false},
        {f->Label2, "B、答对背景颜色", twipsRect(810, 2520, 4575, 555), false},
        {f->Label3, "C、答错背景颜色", twipsRect(810, 3120, 4575, 555), false},
        {f->Label4, "D、选中背景颜色", twipsRect(810, 3720, 4575, 555), false},
        {f->Label9, "解析 文字颜色", twipsRect(840, 4440, 2055, 615), true},
        {f->Label6, "底色->", twipsRect(4320, 4560, 975, 375), true},
        {f->Command1, "默认1黑底", twipsRect(600, 5280, 2055, 615), false},
        {f->Command4, "默认2白底", twipsRect(2925, 5280, 2055, 615), false},
        {f->Command2, "保存", twipsRect(5235, 5280, 1095, 615), false},
        {f->Command3, "返回", twipsRect(6600, 5280, 1095, 615), false},
    };
    for (const auto& c : controls) {
        const QString caption = QString::fromUtf8(c.caption);
        const QString text =
            qobject_cast<QLabel*>(c.w) ? qobject_cast<QLabel*>(c.w)->text() : qobject_cast<QPushButton*>(c.w)->text();
        QCOMPARE(text, caption);
        QCOMPARE(c.w->geometry(), c.place);
        QCOMPARE(c.w->font().pointSizeF(), 12.0);
        QCOMPARE(c.w->font().bold(), c.bold);
    }
    for (QPushButton* button : {f->Command1, f->Command2, f->Command3, f->Command4})
        QCOMPARE(backColour(button), rgb(128, 255, 128));
    // The labels on the window let its background through.
    for (QWidget* w : {static_cast<QWidget*>(f->Label11), static_cast<QWidget*>(f->Label9)})
        QVERIFY(!w->autoFillBackground());
    QCOMPARE(foreColour(f->Label6), rgb(255, 255, 255));

    // Loaded from BoardColours (TestData::distinctColours).
    const BoardColours c = TestData::distinctColours();
    QCOMPARE(backColour(f), c.FMcolor);
    QCOMPARE(backColour(f->Label1), c.TBcolor);
    QCOMPARE(backColour(f->Label7), c.TBcolor);
    QCOMPARE(backColour(f->Label2), c.DDcolor);
    QCOMPARE(backColour(f->Label3), c.DCcolor);
    QCOMPARE(backColour(f->Label4), c.YXcolor);
    QCOMPARE(backColour(f->Label5), c.TMcolor);
    QCOMPARE(backColour(f->Label8), c.TMcolor);
    QCOMPARE(foreColour(f->Label7), c.ColorXz);
    QCOMPARE(foreColour(f->Label8), c.ColorTz);
    QCOMPARE(foreColour(f->Label9), c.ColorJz);
    QCOMPARE(foreColour(f->Label11), c.ColorDz);
    QCOMPARE(foreColour(f->Label12), c.ColorSz);
    // The settings row is held open until the editor goes.
    QVERIFY(rig.ctx().ScoreStore && rig.ctx().ScoreStore->isOpen());
}

void TestAppearance::secondSchemeSavedAndShownOnTheBoard()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("2"))});
    PracticeBoard* b = rig.start();
    click(b->Label3[1]); // a wrong answer: its row is coloured with the old DCcolor
    click(b->Label13);
    QVERIFY(b->isHidden());
    QCOMPARE(rig.ctx().session.BrowserBoardActive, false);
    Form2* f = rig.colourEditor();
    QVERIFY(f);
    click(f->Command4);
    QCOMPARE(rig.storedColours(), schemeOne); // nothing saved yet: the row as it was made
    click(f->Command2);
    QCOMPARE(rig.desk.messageTexts(), QStringList{QStringLiteral("颜色更改已保存！")});
    QCOMPARE(rig.desk.messages.last().title, rig.ctx().settings.BrandLine);
    QCOMPARE(rig.desk.messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(rig.storedColours(), schemeTwo);
    QCOMPARE(members(rig.ctx().settings.colours), schemeTwo);
    QVERIFY(f->isVisible()); // the editor stays open; saving again writes the same row again
    click(f->Command2);
    QCOMPARE(rig.storedColours(), schemeTwo);

    click(f->Command3);
    QVERIFY(rig.gone("Form2"));
    QVERIFY(b->isVisible());
    QVERIFY(!rig.ctx().ScoreStore);
    QCOMPARE(backColour(b), rgb(255, 255, 255));
    QCOMPARE(backColour(b->Label2), rgb(254, 249, 188));
    QCOMPARE(backColour(b->Label8), rgb(254, 249, 188));
    QCOMPARE(foreColour(b->Label4), rgb(64, 0, 128));
    QCOMPARE(foreColour(b->Label10), rgb(255, 128, 64));
    // The option rows of the shown question keep their colours until the next judgement or question.
    QCOMPARE(backColour(b->Label3[1]), TestData::distinctColours().DCcolor);
    click(b->Command2);
    QCOMPARE(backColour(b->Label3[0]), rgb(239, 239, 239));
}

void TestAppearance::browserBoardGetsItsColoursBack()
{
    Rig rig({q(1, 5, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QVERIFY(b->isBrowserBoard());
    rig.ctx().session.BrowserBoardActive = false;
    click(b->Label13);
    QCOMPARE(rig.ctx().session.BrowserBoardActive, true);
    Form2* f = rig.colourEditor();
    QVERIFY(f && b->isHidden());
    click(f->Command1);
    click(f->Command2);
    click(f->Command3);
    QVERIFY(b->isVisible());
    QCOMPARE(backColour(b), 8421504);
    QCOMPARE(backColour(b->Label2), 16761024);
    QCOMPARE(rig.storedColours(), schemeOne);
}

void TestAppearance::builtInSchemeWithoutSavingChangesNothing()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    const QList<qint32> before = rig.storedColours();
    click(b->Label13);
    click(rig.colourEditor()->Command1);
    click(rig.colourEditor()->Command3);
    QVERIFY(rig.gone("Form2"));
    QCOMPARE(rig.storedColours(), before);
    QCOMPARE(members(rig.ctx().settings.colours), members(TestData::distinctColours()));
    QCOMPARE(backColour(b), TestData::distinctColours().FMcolor);
    QCOMPARE(backColour(b->Label2), TestData::distinctColours().TMcolor);
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestAppearance::pickingThroughTheColourDialog()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    click(rig.start()->Label13);
    Form2* f = rig.colourEditor();
    const qint32 chosen = rgb(10, 20, 30);
    rig.desk.colours = {chosen};
    click(f->Label4); // "D、选中背景颜色"
    QCOMPARE(rig.desk.colourTitles, QStringList{QStringLiteral("颜色")});
    QCOMPARE(rig.desk.colourRequests,
             QList<qint32>{TestData::distinctColours().YXcolor}); // it shows the colour it changes
    QCOMPARE(backColour(f->Label4), chosen);
    QCOMPARE(backColour(f->Label3), TestData::distinctColours().DCcolor);

    rig.desk.colours = {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3)};
    click(f->Label5); // question background: both halves of the panel
    click(f->Label8); // question text: both halves too
    click(f->Label12);
    QCOMPARE(backColour(f->Label5), rgb(1, 1, 1));
    QCOMPARE(backColour(f->Label8), rgb(1, 1, 1));
    QCOMPARE(foreColour(f->Label8), rgb(2, 2, 2));
    QCOMPARE(foreColour(f->Label5), rgb(2, 2, 2));
    QCOMPARE(foreColour(f->Label12), rgb(3, 3, 3));
    click(f->Command2);
    QList<qint32> expected = members(TestData::distinctColours());
    expected[3] = chosen;        // YXcolor
    expected[4] = rgb(1, 1, 1);  // TMcolor
    expected[6] = rgb(2, 2, 2);  // ColorTz
    expected[10] = rgb(3, 3, 3); // ColorSz
    QCOMPARE(rig.storedColours(), expected);
}

void TestAppearance::optionTextColourRecoloursAllFiveRows()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    click(rig.start()->Label13);
    Form2* f = rig.colourEditor();
    const qint32 chosen = rgb(200, 10, 10);
    rig.desk.colours = {chosen};
    click(f->Label7);
    for (QWidget* w : {f->Label7, f->Label1, f->Label2, f->Label3, f->Label4})
        QCOMPARE(foreColour(w), chosen);
    QCOMPARE(foreColour(f->Label8), TestData::distinctColours().ColorTz);
    // A built-in scheme afterwards changes only Label7 among them.
    click(f->Command1);
    QCOMPARE(foreColour(f->Label7), 5197647);
    for (QWidget* w : {f->Label1, f->Label2, f->Label3, f->Label4})
        QCOMPARE(foreColour(w), chosen);
    click(f->Command2);
    QCOMPARE(rig.storedColours(), schemeOne); // ColorXz is Label7's
}

void TestAppearance::cancelledDialogKeepsTheColour()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    click(rig.start()->Label13);
    Form2* f = rig.colourEditor();
    for (QWidget* w : {static_cast<QWidget*>(f->Label1), static_cast<QWidget*>(f->Label9),
                       static_cast<QWidget*>(f->Label11), static_cast<QWidget*>(f->Label6)})
        click(w); // no answer scripted: every dialog is cancelled
    QCOMPARE(rig.desk.colourRequests.size(), 4);
    QCOMPARE(backColour(f->Label1), TestData::distinctColours().TBcolor);
    QCOMPARE(foreColour(f->Label9), TestData::distinctColours().ColorJz);
    QCOMPARE(foreColour(f->Label11), TestData::distinctColours().ColorDz);
    QCOMPARE(backColour(f), TestData::distinctColours().FMcolor);
    click(f->Command2);
    QCOMPARE(rig.storedColours(), members(TestData::distinctColours()));
}

void TestAppearance::windowBackgroundFromTheBareWindow()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    click(rig.start()->Label13);
    Form2* f = rig.colourEditor();
    rig.desk.colours = {rgb(5, 6, 7), rgb(8, 9, 10)};
    const QPoint bare = twipsRect(7900, 3000, 10, 10).topLeft();
    QVERIFY(!f->childAt(bare));
    QTest::mouseClick(f, Qt::LeftButton, {}, bare);
    QCOMPARE(backColour(f), rgb(5, 6, 7));
    click(f->Label6);
    QCOMPARE(backColour(f), rgb(8, 9, 10));
    QCOMPARE(rig.desk.colourRequests, (QList<qint32>{TestData::distinctColours().FMcolor, rgb(5, 6, 7)}));
    // A label's click does not also count as a click on the window.
    rig.desk.colours = {rgb(11, 12, 13)};
    click(f->Label2);
    QCOMPARE(rig.desk.colourRequests.size(), 3);
    QCOMPARE(backColour(f), rgb(8, 9, 10));
    click(f->Command2);
    QCOMPARE(rig.storedColours()[5], rgb(8, 9, 10));
}

void TestAppearance::failedSaveWritesNothingAndStaysOpen()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Label13);
    Form2* f = rig.colourEditor();
    const QList<qint32> before = rig.storedColours();
    rig.onFile(rig.ctx().scoreFile(),
               QStringLiteral("create trigger refuse before update of ColorSz on regid begin select "
                              "raise(abort, '设置文件只读'); end"));
    click(f->Command4);
    click(f->Command2);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.startsWith(QStringLiteral("颜色更改没有保存：")),
             qPrintable(rig.desk.messages[0].text));
    QVERIFY2(rig.desk.messages[0].text.contains(QStringLiteral("设置文件只读")), qPrintable(rig.desk.messages[0].text));
    QVERIFY(!rig.desk.messageTexts().contains(QStringLiteral("颜色更改已保存！")));
    QCOMPARE(rig.storedColours(), before);
    QCOMPARE(members(rig.ctx().settings.colours), members(TestData::distinctColours()));
    QVERIFY(f->isVisible());
    QVERIFY(b->isHidden());
    QCOMPARE(backColour(f), 16777215); // the previews stay for another try

    rig.onFile(rig.ctx().scoreFile(), QStringLiteral("drop trigger refuse"));
    click(f->Command2);
    QCOMPARE(rig.desk.messages.last().text, QStringLiteral("颜色更改已保存！"));
    QCOMPARE(rig.storedColours(), schemeTwo);
}

void TestAppearance::unreadableSettingsKeepTheBoard()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    QVERIFY(QFile::remove(rig.ctx().scoreFile()));
    click(b->Label13);
    QVERIFY(!rig.colourEditor());
    QVERIFY(b->isVisible());
    QCOMPARE(rig.desk.messages.size(), 1);
    const QString text = rig.desk.messages[0].text;
    QVERIFY(text.startsWith(QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！\n")));
    // The learner is told what stood in the way: the missing settings file, by name.
    QVERIFY2(text.contains(QStringLiteral("score.dat")), qPrintable(text));
    QVERIFY(!rig.ctx().ScoreStore);
}

void TestAppearance::closingTheColourEditorReturns()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Label13);
    QVERIFY(rig.colourEditor()->close());
    QVERIFY(rig.gone("Form2"));
    QVERIFY(b->isVisible());
    QVERIFY(!rig.ctx().ScoreStore);
}

// ---- Question editor ----

void TestAppearance::questionEditorWindow()
{
    Rig rig({q(1, 2, QStringLiteral("134"))});
    PracticeBoard* b = rig.start();
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    QVERIFY(e && e->isVisible());
    QVERIFY(b->isHidden());
    QCOMPARE(e->windowTitle(), QStringLiteral("题目修改，添加解析     ") + rig.ctx().settings.BrandLine);
    QCOMPARE(e->size(), QSize(twips(10425), twips(8265)));
    QVERIFY(!(e->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(backColour(e), rgb(128, 64, 64));

    const struct {
        QWidget* w;
        QRect place;
        double points;
        bool bold;
    } controls[] = {
        {e->Label1, twipsRect(240, 240, 495, 375), 14.25, true},
        {e->Text2, twipsRect(840, 120, 9195, 1335), 12, false},
        {e->Option1[3], twipsRect(360, 3840, 495, 300), 14.25, false},
        {e->Check1[1], twipsRect(360, 2370, 495, 375), 14.25, false},
        {e->Text4, twipsRect(840, 1551, 9195, 650), 12, false},
        {e->Text8, twipsRect(840, 4560, 9195, 650), 12, false},
        {e->Label2, twipsRect(360, 5520, 615, 375), 14.25, true},
        {e->Label6, twipsRect(1200, 5520, 1095, 375), 14.25, true},
        {e->Label4, twipsRect(2280, 5520, 615, 375), 14.25, true},
        {e->Text3, twipsRect(3000, 5400, 795, 405), 12, false},
        {e->Label5, twipsRect(4320, 5520, 1575, 375), 14.25, true},
        {e->Label7, twipsRect(6000, 5520, 615, 375), 14.25, true},
        {e->Command3, twipsRect(8400, 5400, 1815, 495), 12, false},
        {e->Label3, twipsRect(360, 6240, 615, 375), 14.25, true},
        {e->Text1, twipsRect(1080, 6000, 9195, 1335), 12, false},
        {e->Command1, twipsRect(720, 7440, 1095, 615), 12, false},
        {e->Command6, twipsRect(5520, 7440, 1815, 615), 12, false},
        {e->Command9, twipsRect(7800, 7440, 1815, 615), 12, false},
    };
    for (const auto& c : controls) {
        QCOMPARE(c.w->geometry(), c.place);
        QCOMPARE(c.w->font().pointSizeF(), c.points);
        QCOMPARE(c.w->font().bold(), c.bold);
    }
    QCOMPARE(e->Label2->text(), QStringLiteral("答案"));
    QCOMPARE(e->Label4->text(), QStringLiteral("章号"));
    QCOMPARE(e->Label5->text(), QStringLiteral("题型"));
    QCOMPARE(e->Label3->text(), QStringLiteral("解析"));
    QCOMPARE(e->Command3->text(), QStringLiteral("百度一下解析"));
    QCOMPARE(e->Command1->text(), QStringLiteral("新增"));
    QCOMPARE(e->Command6->text(), QStringLiteral("保存后返回"));
    QCOMPARE(e->Command9->text(), QStringLiteral("不保存返回"));
    QVERIFY(!e->Command1->isEnabled() && !e->Command3->isEnabled());
    QVERIFY(!e->Text2->isEnabled());
    QCOMPARE(e->Text2->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(e->Text4->palette().color(QPalette::Base), QColor(255, 192, 255));
    QCOMPARE(e->Text3->palette().color(QPalette::Base), QColor(255, 192, 255));
    QCOMPARE(foreColour(e->Label1), rgb(128, 255, 128));
    QCOMPARE(foreColour(e->Label6), rgb(255, 255, 0));
    QCOMPARE(backColour(e->Label6), rgb(128, 64, 0));
    QCOMPARE(foreColour(e->Check1[0]), rgb(255, 255, 0));
    QCOMPARE(foreColour(e->Option1[0]), rgb(255, 224, 192));
    QCOMPARE(backColour(e->Command6), rgb(128, 255, 128));

    // Filled from the question.
    QCOMPARE(e->Label1->text(), QStringLiteral("1"));
    QCOMPARE(e->Text2->toPlainText(), QStringLiteral("第1题题干"));
    QCOMPARE(e->Text4->toPlainText(), QStringLiteral("选项甲"));
    QCOMPARE(e->Text7->toPlainText(), QStringLiteral("选项丁"));
    QCOMPARE(e->Text8->toPlainText(), QString());
    QCOMPARE(e->Text3->text(), QStringLiteral("1"));
    QCOMPARE(e->Label7->text(), QStringLiteral("2"));
    QCOMPARE(e->Text1->toPlainText(), QStringLiteral("第1题解析"));
}

void TestAppearance::multiAnswerComposition()
{
    Rig rig({q(1, 2, QStringLiteral("134"))});
    click(rig.start()->Label9);
    FormUp* e = rig.questionEditor();
    QVERIFY(e->Check1[0]->isChecked() && !e->Check1[1]->isChecked() && e->Check1[2]->isChecked() &&
            e->Check1[3]->isChecked() && !e->Check1[4]->isChecked());
    QCOMPARE(e->Label6->text(), QStringLiteral("134"));
    click(e->Check1[2]);
    QCOMPARE(e->Label6->text(), QStringLiteral("14"));
    click(e->Check1[4]);
    QCOMPARE(e->Label6->text(), QStringLiteral("145"));
    for (int k : {0, 3, 4})
        click(e->Check1[k]);
    QCOMPARE(e->Label6->text(), QString());
    click(e->Command6);
    QCOMPARE(rig.desk.messageTexts(), QStringList{QStringLiteral("请选择正确答案！")});
    QCOMPARE(rig.desk.messages[0].title, rig.ctx().settings.BrandLine);
    QVERIFY(e->isVisible());
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("134"));
}

void TestAppearance::singleAnswerChoice()
{
    Rig rig({q(1, 1, QStringLiteral("3"))});
    click(rig.start()->Label9);
    FormUp* e = rig.questionEditor();
    QVERIFY(e->Option1[2]->isChecked());
    QCOMPARE(e->Label6->text(), QStringLiteral("3"));
    click(e->Option1[4]);
    QCOMPARE(e->Label6->text(), QStringLiteral("5"));
    QVERIFY(!e->Option1[2]->isChecked());
    // The question has no option E: the board would never offer the answer, so it is not stored.
    click(e->Command6);
    QCOMPARE(rig.desk.messageTexts(),
             QStringList{QStringLiteral("正确答案中有E，但E选项没有内容：请填写E选项，或另选正确答案！")});
    QVERIFY(e->isVisible());
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("3"));
    type(e->Text8, QStringLiteral("选项戊"));
    click(e->Command6);
    QVERIFY(rig.gone("FormUp"));
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("5"));
    QCOMPARE(rig.stored(1, QStringLiteral("E")).toString(), QStringLiteral("选项戊"));
    // The board offers E now, and takes it as right.
    PracticeBoard* b = rig.board;
    QVERIFY(b->isVisible());
    QVERIFY(b->Label3[4]->isVisible());
    click(b->Label3[4]);
    QVERIFY(b->Label11->isVisible());
}

void TestAppearance::answerControlsByType_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<QString>("da");
    QTest::addColumn<bool>("boxes");
    QTest::newRow("single") << 1 << "2" << false;
    QTest::newRow("multiple") << 2 << "12" << true;
    QTest::newRow("true/false") << 3 << "1" << false;
    QTest::newRow("calculation") << 5 << "24" << true;
    QTest::newRow("comprehensive") << 6 << "134" << true;
}

void TestAppearance::answerControlsByType()
{
    QFETCH(int, tx);
    QFETCH(QString, da);
    QFETCH(bool, boxes);
    Rig rig({q(1, tx, da)});
    click(rig.start()->Label9);
    FormUp* e = rig.questionEditor();
    for (int k = 0; k < 5; ++k) {
        // Option E's control is shown whether or not the question has an option E.
        QCOMPARE(e->Check1[k]->isVisible(), boxes);
        QCOMPARE(e->Option1[k]->isVisible(), !boxes);
    }
    QCOMPARE(e->Label6->text(), da);
}

void TestAppearance::trueFalseNeedsFourOptionTexts()
{
    Rig rig({q(1, 3, QStringLiteral("2"))}); // its option columns are empty
    click(rig.start()->Label9);
    FormUp* e = rig.questionEditor();
    QCOMPARE(e->Text4->toPlainText(), QString());
    click(e->Command6);
    QCOMPARE(rig.desk.messageTexts(), QStringList{QStringLiteral("题目和ABCD选项请填写完整！")});
    QVERIFY(e->isVisible());
    const QList<QPlainTextEdit*> texts{e->Text4, e->Text5, e->Text6};
    for (QPlainTextEdit* t : texts) {
        t->setFocus();
        type(t, QStringLiteral("正"));
    }
    click(e->Command6);
    QCOMPARE(rig.desk.messages.size(), 2); // D is still empty
    type(e->Text7, QStringLiteral("误"));
    click(e->Command6);
    QCOMPARE(rig.desk.messages.size(), 2);
    QVERIFY(rig.gone("FormUp"));
    QCOMPARE(rig.stored(1, QStringLiteral("D")).toString(), QStringLiteral("误"));
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("2"));
}

void TestAppearance::chapterBoxTakesDigitsOnly()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    click(rig.start()->Label9);
    FormUp* e = rig.questionEditor();
    ChapterBox* box = e->Text3;
    box->setFocus();
    box->end(false);
    QCOMPARE(box->text(), QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Backspace);
    type(box, QStringLiteral("章-"));
    QCOMPARE(box->text(), QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_2);
    QCOMPARE(box->text(), QStringLiteral("12"));
    // A pasted text keeps its digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("第3章 a4"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("1234"));
    QCOMPARE(box->cursorPosition(), 4);
    // Delete and the caret keys still work, so a learner can clear the box.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QString());
    type(box, QStringLiteral("7"));
    click(e->Command6);
    QCOMPARE(rig.stored(1, QStringLiteral("zh")).toString(), QStringLiteral("7"));
}

void TestAppearance::savingResetsTheCountersAndRedrawsTheBoard()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 2, QStringLiteral("13"), 4, 3, true)});
    PracticeBoard* b = rig.start();
    click(b->Command2);
    QVERIFY(b->Label6->text().contains(QStringLiteral("已做3次，做对2次")));
    QVERIFY(b->Check4->isChecked());
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    QCOMPARE(e->Label1->text(), QStringLiteral("2"));
    e->Text5->selectAll();
    type(e->Text5, QStringLiteral("改正后的乙"));
    e->Text1->selectAll();
    type(e->Text1, QStringLiteral("我写的解析"));
    click(e->Check1[1]);
    QCOMPARE(e->Label6->text(), QStringLiteral("123"));
    click(e->Command6);
    QVERIFY(rig.desk.messages.isEmpty());
    QVERIFY(rig.gone("FormUp"));
    QVERIFY(b->isVisible());

    QCOMPARE(rig.stored(2, QStringLiteral("B")).toString(), QStringLiteral("改正后的乙"));
    QCOMPARE(rig.stored(2, QStringLiteral("da")).toString(), QStringLiteral("123"));
    QCOMPARE(DecipherText(rig.stored(2, QStringLiteral("jx")).toString(), rig.ctx().BankCipherAlphabet),
             QStringLiteral("我写的解析"));
    QCOMPARE(rig.stored(2, QStringLiteral("selnum")).toInt(), 1);
    QCOMPARE(rig.stored(2, QStringLiteral("rightnum")).toInt(), 1);
    QCOMPARE(rig.stored(2, QStringLiteral("havesel")).toInt(), 1);
    QCOMPARE(rig.stored(2, QStringLiteral("bz")).toInt(), 1);
    QCOMPARE(rig.stored(2, QStringLiteral("E")), QVariant(QStringLiteral("")));
    QCOMPARE(rig.ctx().session.AnswerKey[2], QStringLiteral("123"));
    // The board shows the edited question at once.
    QVERIFY(b->Label6->text().contains(QStringLiteral("已做0次，做对0次")));
    QCOMPARE(b->Label3[1]->text(), QStringLiteral("B、改正后的乙"));
    QVERIFY(b->Check4->isChecked());
    click(b->Label3[0]);
    click(b->Label3[1]);
    click(b->Label3[2]);
    click(b->Command3);
    QVERIFY(b->Label11->isVisible());
    QVERIFY(b->Label4->text().contains(QStringLiteral("我写的解析")));
    QVERIFY(b->Label4->text().startsWith(QStringLiteral("  【正确答案：ABC】 ")));
}

void TestAppearance::earlierAnswerIsJudgedAgainstTheCorrectedKey()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Label3[1]); // B, judged wrong against the key A
    QVERIFY(b->Label12->isVisible());
    QCOMPARE(backColour(b->Label3[1]), TestData::distinctColours().DCcolor);
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    QVERIFY(e->Option1[0]->isChecked());
    click(e->Option1[1]); // the key was wrong: B is right
    click(e->Command6);
    QVERIFY(rig.gone("FormUp"));
    QVERIFY(b->isVisible());
    QCOMPARE(rig.ctx().session.GivenAnswers[1], QStringLiteral("2"));
    QVERIFY(b->Label11->isVisible());
    QVERIFY(!b->Label12->isVisible());
    QCOMPARE(backColour(b->Label3[1]), TestData::distinctColours().DDcolor);
    QVERIFY(b->Label4->text().startsWith(QStringLiteral("  【正确答案：B】 ")));
    // Shown again, the earlier answer is not counted a second time.
    QCOMPARE(rig.stored(1, QStringLiteral("selnum")).toInt(), 1);
}

void TestAppearance::returningWithoutSavingWritesNothing()
{
    Rig rig({q(1, 2, QStringLiteral("13"), 3, 2)});
    PracticeBoard* b = rig.start();
    const QString header = b->Label6->text();
    const QStringList columns{"tm", "A", "B", "E", "da", "jx", "zh", "selnum", "rightnum", "havesel", "bz"};
    QStringList before;
    for (const QString& column : columns)
        before << rig.stored(1, column).toString();
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    type(e->Text4, QStringLiteral("不要了"));
    type(e->Text1, QStringLiteral("不要了"));
    click(e->Check1[4]);
    click(e->Command9);
    QVERIFY(rig.gone("FormUp"));
    QVERIFY(b->isVisible());
    QStringList after;
    for (const QString& column : columns)
        after << rig.stored(1, column).toString();
    QCOMPARE(after, before);
    QCOMPARE(b->Label6->text(), header);
    QCOMPARE(rig.ctx().session.AnswerKey[1], QStringLiteral("13"));
    QVERIFY(rig.desk.messages.isEmpty());
}

void TestAppearance::failedSaveKeepsTheEditorAndTheOldRow()
{
    Rig rig({q(1, 2, QStringLiteral("13"), 3, 2)});
    PracticeBoard* b = rig.start();
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    // The bank file refuses the write (as a file made read-only or locked by another program would).
    rig.onFile(rig.ctx().bankFile(), QStringLiteral("create trigger refuse before update on cwkjzt13 begin select "
                                                    "raise(abort, '题库文件是只读的'); end"));
    e->Text4->selectAll();
    type(e->Text4, QStringLiteral("新的甲"));
    e->Text1->moveCursor(QTextCursor::End);
    type(e->Text1, QStringLiteral("补充"));
    click(e->Check1[3]);
    click(e->Command6);
    QCOMPARE(rig.desk.messages.size(), 1);
    QVERIFY2(rig.desk.messages[0].text.startsWith(QStringLiteral("题目修改没有保存：")),
             qPrintable(rig.desk.messages[0].text));
    QVERIFY(rig.desk.messages[0].text.contains(QStringLiteral("题库文件是只读的")));
    QVERIFY(e->isVisible());
    QVERIFY(b->isHidden());
    QCOMPARE(e->Text4->toPlainText(), QStringLiteral("新的甲"));
    QCOMPARE(e->Text1->toPlainText(), QStringLiteral("第1题解析补充"));
    QCOMPARE(e->Label6->text(), QStringLiteral("134"));
    QCOMPARE(rig.stored(1, QStringLiteral("A")).toString(), QStringLiteral("选项甲"));
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("13"));
    QCOMPARE(rig.stored(1, QStringLiteral("selnum")).toInt(), 3);
    QCOMPARE(rig.ctx().session.AnswerKey[1], QStringLiteral("13"));

    // Once the file takes writes again, the same save goes through.
    rig.onFile(rig.ctx().bankFile(), QStringLiteral("drop trigger refuse"));
    click(e->Command6);
    QVERIFY(rig.gone("FormUp"));
    QCOMPARE(rig.stored(1, QStringLiteral("A")).toString(), QStringLiteral("新的甲"));
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("134"));
    QCOMPARE(rig.ctx().session.AnswerKey[1], QStringLiteral("134"));
}

void TestAppearance::questionWithoutAStoredAnswer()
{
    Rig rig({q(1, 1, QStringLiteral("1")), q(2, 2, QStringLiteral("1"))});
    rig.onFile(rig.ctx().bankFile(), QStringLiteral("update cwkjzt13 set da='' where id=1"));
    PracticeBoard* b = rig.start();
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    QCOMPARE(e->Label6->text(), QStringLiteral("答案"));
    for (QRadioButton* o : e->Option1)
        QVERIFY(!o->isChecked());
    click(e->Command6);
    QCOMPARE(rig.desk.messageTexts(), QStringList{QStringLiteral("请选择正确答案！")});
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QString());
    click(e->Option1[3]);
    click(e->Command6);
    QVERIFY(rig.gone("FormUp"));
    QCOMPARE(rig.stored(1, QStringLiteral("da")).toString(), QStringLiteral("4"));
}

void TestAppearance::questionEditorCannotBeClosedAway()
{
    Rig rig({q(1, 1, QStringLiteral("1"))});
    PracticeBoard* b = rig.start();
    click(b->Label9);
    FormUp* e = rig.questionEditor();
    type(e->Text1, QStringLiteral("写了一半"));
    QVERIFY(!e->close());
    QVERIFY(e->isVisible());
    QVERIFY(b->isHidden());
    QVERIFY(e->Text1->toPlainText().contains(QStringLiteral("写了一半")));
}

QTEST_MAIN(TestAppearance)
#include "test_appearance.moc"
