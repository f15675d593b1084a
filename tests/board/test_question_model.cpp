// The question model every board works on, without widgets: the current record read into a plain
// value, moving through the paper and recording an answer, on a bank made by the bank builder.
#include "board/AppContext.h"
#include "board/QuestionModel.h"
#include "board/SessionAssembly.h"
#include "store/Connection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "support/TestData.h"

#include <QtTest>

namespace {

// A paper of three questions in the session state, as an assembly leaves it: key and given answers
// by position, the paper on its first record.
struct Paper {
    // Holds the context that ctx() returns; build() writes the bank this paper reads.
    TestData data;

    // Sets up the session as an assembly would, in this order: store open, bank table, paper,
    // question count, then the answer arrays.
    explicit Paper(const QVector<SourceQuestion>& questions)
    {
        data.build(TestData::bank({QStringLiteral("第一章")}, questions));
        AppContext& c = ctx();
        // Opens the bank as the program opens it, so the records are read enciphered as the board
        // would meet them.
        OpenQuestionBankStore(c);
        c.bank.BankTable = QStringLiteral("cwkjzt13");
        // Ordered by type, then id, so the paper lists questions by tx before id.
        c.session.SessionPaper = std::make_unique<Recordset>(
            *c.QuestionBankStore, QStringLiteral("select * from cwkjzt13 order by tx,id "), CursorKind::Keyset);
        // Set before FillAnswerArrays, which runs on the same context.
        c.session.QuestionCount = c.session.SessionPaper->recordCount();
        FillAnswerArrays(c);
    }
    ~Paper()
    {
        // The recordset was opened on the bank store, so it is released before the store is
        // closed.
        ctx().session.SessionPaper.reset();
        CloseQuestionBankStore(ctx());
    }
    AppContext& ctx() { return data.ctx(); }
    Recordset& rs() { return *ctx().session.SessionPaper; }
};

// Returns a copy with option E replaced; nullopt stands for a null column.
SourceQuestion withE(SourceQuestion q, std::optional<QString> e)
{
    q.E = std::move(e);
    return q;
}

} // namespace

class TestQuestionModel : public QObject {
    Q_OBJECT
  private slots:
    void optionKinds_data();
    void optionKinds();
    void readsTheCurrentRecord();
    void fifthOptionAndAnalysis_data();
    void fifthOptionAndAnalysis();
    void nothingToReadOffTheRecords();
    void stemThatCannotBeShownIsSaidSo_data();
    void stemThatCannotBeShownIsSaidSo();
    void captions();
    void movingThroughThePaper_data();
    void movingThroughThePaper();
    void movingAnEmptyPaper();
    void chosenAnswers_data();
    void chosenAnswers();
    void recordingAnAnswer();
};

void TestQuestionModel::optionKinds_data()
{
    QTest::addColumn<int>("tx");
    QTest::addColumn<int>("kind");
    // Type 1 uses one choice among options, type 3 the two true/false choices, and every other
    // code, an unknown one included, tick boxes.
    QTest::newRow("single") << 1 << int(OptionKind::Single);
    QTest::newRow("multiple") << 2 << int(OptionKind::Multi);
    QTest::newRow("true/false") << 3 << int(OptionKind::TrueFalse);
    QTest::newRow("calculation") << 5 << int(OptionKind::Multi);
    QTest::newRow("comprehensive") << 6 << int(OptionKind::Multi);
    QTest::newRow("unknown code: tick boxes, never a stale layout") << 9 << int(OptionKind::Multi);
}

void TestQuestionModel::optionKinds()
{
    QFETCH(int, tx);
    QFETCH(int, kind);
    QCOMPARE(int(optionKindOf(tx)), kind);
}

void TestQuestionModel::readsTheCurrentRecord()
{
    // Id 7, type 2, chapter 1, key "134", selnum 4, rightnum 2, marked; each is checked below.
    SourceQuestion picture = TestData::q(7, 2, 1, QStringLiteral("134"), 4, 2, true);
    picture.pic = TestData::pngBytes(4, 3, Qt::red);
    picture.tm = QStringLiteral("下列关于存货的说法正确的有（ ）。");
    // Ordered by tx, question 3 (tx 1) comes first and the picture question (tx 2) second.
    Paper p({TestData::q(3, 1, 1, QStringLiteral("2")), picture});
    // Given answers are indexed by position from 1, so slot 2 belongs to the picture question.
    p.ctx().session.GivenAnswers[2] = QStringLiteral("13");
    // Moves the cursor from the first record to the second.
    p.rs().moveNext();

    const auto q = ReadCurrentQuestion(p.ctx());
    QVERIFY(q);
    QCOMPARE(q->position, 2);
    QCOMPARE(q->tx, 2);
    QCOMPARE(q->id, 7);
    QCOMPARE(q->selnum, 4);
    QCOMPARE(q->rightnum, 2);
    QVERIFY(q->marked);
    // The question text is stored enciphered and read deciphered.
    QVERIFY(p.data.bankValue(7, QStringLiteral("tm")).toString() != picture.tm);
    QCOMPARE(q->text, picture.tm);
    // The position and "、" go before the stem.
    QCOMPARE(q->numberedText(), QStringLiteral("2、") + picture.tm);
    QCOMPARE(q->options[0], QStringLiteral("选项甲"));
    QCOMPARE(q->options[3], QStringLiteral("选项丁"));
    QCOMPARE(q->key, QStringLiteral("134"));
    QCOMPARE(q->given, QStringLiteral("13"));
    QCOMPARE(q->analysis, QStringLiteral("第7题解析"));
    QCOMPARE(q->knowledgePoint, QStringLiteral("知识点7"));
    // The picture comes back as the same bytes that were stored.
    QCOMPARE(q->picture.toByteArray(), *picture.pic);
    QCOMPARE(q->kind(), OptionKind::Multi);

    // The first question: no picture, not marked, never attempted.
    p.rs().moveFirst();
    const auto first = ReadCurrentQuestion(p.ctx());
    QVERIFY(first);
    QCOMPARE(first->position, 1);
    // A question with no picture has a null value, not an empty one.
    QVERIFY(first->picture.isNull());
    QVERIFY(!first->marked);
    QCOMPARE(first->selnum, 1);
    QVERIFY(first->given.isEmpty());
}

void TestQuestionModel::fifthOptionAndAnalysis_data()
{
    QTest::addColumn<QVariant>("e"); // invalid: stored as null
    QTest::addColumn<QString>("jx");
    QTest::addColumn<bool>("hasE");
    QTest::newRow("E null") << QVariant() << QStringLiteral("解析") << false;
    QTest::newRow("E empty") << QVariant(QString()) << QStringLiteral("解析") << false;
    QTest::newRow("E filled") << QVariant(QStringLiteral("选项戊")) << QStringLiteral("解析") << true;
    QTest::newRow("no analysis") << QVariant(QStringLiteral("选项戊")) << QString() << true;
}

void TestQuestionModel::fifthOptionAndAnalysis()
{
    QFETCH(QVariant, e);
    QFETCH(QString, jx);
    QFETCH(bool, hasE);
    // An invalid QVariant becomes an absent E; a valid one, even an empty string, becomes a
    // present E.
    SourceQuestion x = withE(TestData::q(1, 2, 1, QStringLiteral("12")),
                             e.isValid() ? std::optional<QString>(e.toString()) : std::nullopt);
    x.jx = jx;
    Paper p({x});
    const auto q = ReadCurrentQuestion(p.ctx());
    QVERIFY(q);
    QCOMPARE(q->hasE, hasE);
    // An empty E counts as no fifth option, like a null one, and its slot reads empty.
    QCOMPARE(q->options[4], hasE ? QStringLiteral("选项戊") : QString());
    // storedAnalysis is empty exactly when the source's jx was, and analysis is jx.
    QCOMPARE(q->storedAnalysis.isEmpty(), jx.isEmpty());
    QCOMPARE(q->analysis, jx);
}

void TestQuestionModel::nothingToReadOffTheRecords()
{
    Paper p({TestData::q(1, 1, 1, QStringLiteral("1"))});
    // A paper of one question: moving past it leaves the cursor at eof.
    p.rs().moveNext();
    QVERIFY(p.rs().eof());
    QVERIFY(!ReadCurrentQuestion(p.ctx()));
    p.rs().moveFirst();
    // Before the first record, nothing can be read either.
    p.rs().movePrevious();
    QVERIFY(!ReadCurrentQuestion(p.ctx()));
    // With no paper at all, the read gives nothing instead of failing.
    p.ctx().session.SessionPaper.reset();
    QVERIFY(!ReadCurrentQuestion(p.ctx()));
}

void TestQuestionModel::stemThatCannotBeShownIsSaidSo_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QStringLiteral("（这道题的题干是空的：题库中没有题干。）");
    QTest::newRow("not enciphered") << QStringLiteral("下列关于存货的说法")
                                    << QStringLiteral("（这道题的题干无法读取：题库中存的不是本程序加密的文字。）");
}

// A blank stem would leave the learner answering nothing: the board is given a line that says why.
void TestQuestionModel::stemThatCannotBeShownIsSaidSo()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Paper p({TestData::q(1, 1, 1, QStringLiteral("1")), TestData::q(2, 1, 1, QStringLiteral("2"))});
    // The stored stem of question 2 is overwritten in the body table, found through the bank row's
    // qid, with text the cipher never wrote.
    p.ctx().QuestionBankStore->execute(
        QStringLiteral("update cwkjzt13_body set tm = ? where qid = (select qid from cwkjzt13 where id = 2)"),
        {stored});
    // Question 2 is the second record of the paper.
    p.rs().moveNext();
    const auto q = ReadCurrentQuestion(p.ctx());
    QVERIFY(q);
    QCOMPARE(q->id, 2);
    QCOMPARE(q->text, shown);
}

void TestQuestionModel::captions()
{
    CurrentQuestion q;
    q.tx = 1;
    q.options = {QStringLiteral("甲"), QString(), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("戊")};
    QCOMPARE(q.optionCaption(0), QStringLiteral("A、甲"));
    QCOMPARE(q.optionCaption(1), QStringLiteral("B、")); // an empty option shows its bare prefix
    QCOMPARE(q.optionCaption(4), QStringLiteral("E、戊"));
    // Index 5 is past option E, so there is no caption.
    QCOMPARE(q.optionCaption(5), QString());
    q.tx = 3; // true/false: fixed captions, the stored options unused
    QCOMPARE(q.optionCaption(0), QStringLiteral("A、正确"));
    QCOMPARE(q.optionCaption(1), QStringLiteral("B、错误"));
    // A true/false question has only the two fixed captions.
    QCOMPARE(q.optionCaption(2), QString());
    q.position = 12;
    q.text = QStringLiteral("题干");
    QCOMPARE(q.numberedText(), QStringLiteral("12、题干"));
}

void TestQuestionModel::movingThroughThePaper_data()
{
    QTest::addColumn<int>("from"); // 0: before the first, 4: after the last
    QTest::addColumn<int>("move");
    QTest::addColumn<bool>("stayOnLast");
    QTest::addColumn<int>("to"); // 4: past the last
    QTest::newRow("first") << 2 << int(PaperMove::First) << true << 1;
    QTest::newRow("last") << 1 << int(PaperMove::Last) << false << 3;
    QTest::newRow("previous") << 3 << int(PaperMove::Previous) << true << 2;
    QTest::newRow("previous on the first stays") << 1 << int(PaperMove::Previous) << false << 1;
    QTest::newRow("next") << 1 << int(PaperMove::Next) << false << 2;
    QTest::newRow("next on the last goes past it") << 3 << int(PaperMove::Next) << false << 4;
    QTest::newRow("next on the last stays (exam)") << 3 << int(PaperMove::Next) << true << 3;
    // With stayOnLast, Next from beyond the end comes back to the last record.
    QTest::newRow("next from past the last (exam)") << 4 << int(PaperMove::Next) << true << 3;
}

void TestQuestionModel::movingThroughThePaper()
{
    QFETCH(int, from);
    QFETCH(int, move);
    QFETCH(bool, stayOnLast);
    QFETCH(int, to);
    Paper p({TestData::q(1, 1, 1, QStringLiteral("1")), TestData::q(2, 1, 1, QStringLiteral("1")),
             TestData::q(3, 1, 1, QStringLiteral("1"))});
    // Row 4 puts the cursor past the end: on the last record, then Next.
    if (from == 4) {
        p.rs().moveLast();
        p.rs().moveNext();
    } else {
        // Absolute positions count from 1, as the 1 to 3 of the rows do.
        p.rs().setAbsolutePosition(from);
    }
    // MovePaper reports whether the cursor ends on a record.
    const bool onRecord = MovePaper(p.rs(), PaperMove(move), stayOnLast);
    // Only the past-the-end outcome (4) reports false.
    QCOMPARE(onRecord, to <= 3);
    if (to <= 3)
        QCOMPARE(p.rs().absolutePosition(), to);
    else
        QVERIFY(p.rs().eof());
}

void TestQuestionModel::movingAnEmptyPaper()
{
    Paper p({TestData::q(1, 1, 1, QStringLiteral("1"))});
    // No question has th 2, so the new paper is empty; assigning it releases the paper the fixture
    // had.
    p.ctx().session.SessionPaper = std::make_unique<Recordset>(
        *p.ctx().QuestionBankStore, QStringLiteral("select * from cwkjzt13 where th=2"), CursorKind::Keyset);
    // Every move fails on an empty paper, even with stayOnLast.
    for (PaperMove m : {PaperMove::First, PaperMove::Previous, PaperMove::Next, PaperMove::Last})
        QVERIFY(!MovePaper(p.rs(), m, true));
}

void TestQuestionModel::chosenAnswers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ticks"); // "10110" for A, C, D
    QTest::addColumn<int>("selected");  // -1: none
    QTest::addColumn<QString>("answer");
    // Multi ignores the selection: ticked options as ascending digits, A = 1, so "10110" gives
    // "134".
    QTest::newRow("multi: ascending digits") << int(OptionKind::Multi) << "10110" << -1 << "134";
    QTest::newRow("multi: E alone") << int(OptionKind::Multi) << "00001" << -1 << "5";
    QTest::newRow("multi: nothing ticked") << int(OptionKind::Multi) << "00000" << 2 << "";
    // Single ignores the ticks: a 0-based selection of 2 gives "3".
    QTest::newRow("single: the selected option") << int(OptionKind::Single) << "11000" << 2 << "3";
    QTest::newRow("single: nothing selected") << int(OptionKind::Single) << "00000" << -1 << "";
    QTest::newRow("true/false: 错误") << int(OptionKind::TrueFalse) << "00000" << 1 << "2";
}

void TestQuestionModel::chosenAnswers()
{
    QFETCH(int, kind);
    QFETCH(QString, ticks);
    QFETCH(int, selected);
    QFETCH(QString, answer);
    std::array<bool, 5> t{};
    for (int k = 0; k < 5; ++k)
        t[size_t(k)] = ticks.at(k) == u'1';
    // A negative selection stands for none.
    QCOMPARE(ChosenAnswer(OptionKind(kind), t, selected < 0 ? std::nullopt : std::optional<int>(selected)), answer);
}

void TestQuestionModel::recordingAnAnswer()
{
    SessionState s;
    s.GivenAnswers = {QString(), QString(), QStringLiteral("2")};
    // Position 1 was empty; storing "13" there returns false.
    QVERIFY(!RecordGivenAnswer(s, 1, QStringLiteral("13")));
    QCOMPARE(s.GivenAnswers[1], QStringLiteral("13"));
    // Position 2 held "2", so taking it back returns true.
    QVERIFY(RecordGivenAnswer(s, 2, QString())); // taking an answer back stores the empty text
    QVERIFY(s.GivenAnswers[2].isEmpty());
    // Positions are 1 and 2 here: slot 0 and the index past the end are refused, and nothing is
    // stored.
    for (int outside : {0, 3, -1})
        QVERIFY(!RecordGivenAnswer(s, outside, QStringLiteral("1")));
    // The refused calls left the answers as they were.
    QCOMPARE(s.GivenAnswers, (QVector<QString>{QString(), QStringLiteral("13"), QString()}));
}

QTEST_GUILESS_MAIN(TestQuestionModel)
#include "test_question_model.moc"
