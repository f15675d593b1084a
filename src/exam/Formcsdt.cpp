#include "exam/Formcsdt.h"
#include "board/AppContext.h"
#include "exam/ExamBoardRules.h"
#include "exam/ExamEnding.h"
#include "exam/ExamMarking.h"
#include "platform/Widgets.h"
#include "platform/WindowNames.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <utility>

namespace {

// clang-format off
const AnswerBoard::Design examDesign{
    BoardKind::Formcsdt,
    {270, 120, 12015, 2055}, {540, 480, 11415, 975},
    {120, 2280, 5295, 375}, {8280, 2280, 2175, 375}, {11280, 2280, 1215, 255},
    {240, 2640, 12135, 1575}, {360, 2760, 12015, 1455}, {135, 8280, 12375, 1935},
    {220, 600, 11775, {4320, 4965, 5610, 6255, 6915}},
    {4320, 7575, 1095, 605}, {5520, 7560, 1095, 615}, {9360, 7680, 1215, 366}, {10560, 7680, 735, 360},
    {11640, 7560, 720, 600}};
// clang-format on

constexpr qint32 buttonGreen = 128 | (255 << 8) | (128 << 16);

} // namespace

Formcsdt::Formcsdt(WindowHub& hub, QWidget* parent)
    : AnswerBoard(hub, examDesign, parent),
      m_clock(hub.context().settings.ExamTimeLimit, hub.context().settings.SubmitDelayMinutes), m_journal(hub.context())
{
    buildControls();
    CaptureLayout();

    // Loading, in the design's order: not handed in, the brand line, the caption, the countdown, the
    // colours.
    m_submitted = false;
    const AppContext& c = ctx();
    Label14->setText(c.settings.BrandLine);
    setWindowTitle(boardCaption(c.bank.BankTitle, c.session.QuestionCount, c.settings.BrandLine));
    // The board of an exam taken up again after the program stopped goes on from where it was.
    if (const auto r = std::exchange(ctx().session.ExamClockToResume, std::nullopt)) {
        m_clock = ExamClock::resumed(r->totalSeconds, r->delaySeconds, r->remainingSeconds, r->handInAllowed);
        m_submitted = r->handedIn;
        Check3->setVisible(r->handedIn);
        Command3->setEnabled(m_clock.handInAllowed());
    }
    Label5->setText(ExamClock::clockText(m_clock.remainingSeconds()));
    Timer1->setInterval(1000);
    Timer1->start();
    // The page turn waits half a second after a click: it is felt, so it is kept exact.
    Timer2->setTimerType(Qt::PreciseTimer);
    ApplyBoardColours();

    connectHandlers();
    // Only the options the question shows; Label3_Click leaves the others alone.
    installKeys({[this](int k) { Label3_Click(k); }, [this] { Command1_Click(); }, [this] { Command2_Click(); },
                 [this] { Command6_Click(); }, [this] { Command5_Click(); }});
    // "下一题" holds the focus at first, so no box is toggled by a stray space bar.
    Command2->setFocus();
    centreOnScreen(this);
    m_journal.boardLoaded(m_clock);
    warnIfUnkept();
}

void Formcsdt::buildControls()
{
    const QFont text12 = designFont(QStringLiteral("宋体"), 12);
    const auto place = [](QWidget* w, const QString& name, const AnswerBoard::Place& p) {
        setDesignName(w, name);
        w->setGeometry(p.rect());
    };
    Check3 = new QCheckBox(QStringLiteral("显答案"), this);
    place(Check3, QStringLiteral("Check3"), {720, 7680, 1095, 375});
    Check3->setFont(text12);
    Check3->hide(); // until the first hand-in
    Check2 = new QCheckBox(QStringLiteral("自翻页"), this);
    place(Check2, QStringLiteral("Check2"), {1920, 7680, 1095, 375});
    Check2->setFont(text12);

    const struct {
        QPushButton** button;
        const char* name;
        AnswerBoard::Place place;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {&Command6, "Command6", {3120, 7560, 1095, 615}, "第一题", "第一题（Home）"},
        {&Command5, "Command5", {6720, 7560, 1095, 615}, "最末题", "最末题（End）"},
        {&Command3, "Command3", {7920, 7560, 1095, 615}, "交卷", "交卷"},
    };
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), this);
        place(*b.button, QString::fromLatin1(b.name), b.place);
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
        (*b.button)->setFont(text12);
        setBackColour(*b.button, buttonGreen);
    }
    // Handing in is locked until SubmitDelayMinutes have passed.
    Command3->setEnabled(false);
}

void Formcsdt::connectHandlers()
{
    for (int k = 0; k < 5; ++k) {
        connect(Option1[size_t(k)], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
        connect(Check1[size_t(k)], &QCheckBox::clicked, this, [this, k] { Check1_Click(k); });
        connect(Label3[size_t(k)], &ClickLabel::clicked, this, [this, k] { Label3_Click(k); });
    }
    connect(Check3, &QCheckBox::clicked, this, &Formcsdt::Check3_Click);
    connect(Command6, &QPushButton::clicked, this, &Formcsdt::Command6_Click);
    connect(Command1, &QPushButton::clicked, this, &Formcsdt::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Formcsdt::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &Formcsdt::Command5_Click);
    connect(Command3, &QPushButton::clicked, this, &Formcsdt::Command3_Click);
    connect(Timer1, &QTimer::timeout, this, &Formcsdt::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Formcsdt::Timer2_Timer);
}

void Formcsdt::ApplyBoardColours()
{
    AnswerBoard::ApplyBoardColours();
    const BoardColours& c = colours();
    for (QCheckBox* b : {Check2, Check3}) {
        setBackColour(b, c.FMcolor);
        setForeColour(b, c.ColorDz);
    }
}

QString Formcsdt::kindWord(int tx) const
{
    return ExamTypeName(tx);
}

// ---- Showing a question ----

void Formcsdt::ShowExamQuestion()
{
    showQuestion(true);
}

void Formcsdt::RefreshExamQuestion()
{
    showQuestion(false);
}

void Formcsdt::showQuestion(bool withPicture)
{
    const CurrentQuestion* q = nullptr;
    try {
        q = showCurrentQuestion(withPicture);
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    if (!q)
        return;
    // The learner's answer as given, in the chosen shade; a question never answered shows no choice.
    const QString given = ctx().session.GivenAnswers.value(q->position);
    if (q->kind() == OptionKind::Multi) {
        const auto ticks = ticksOf(given);
        for (int k = 0; k < 5; ++k) {
            if (ticks[size_t(k)] && rows().offered(k)) {
                rows().setTicked(k, true);
                shadeOption(k, OptionShade::Ticked);
            }
        }
    } else if (const auto k = optionOf(given); k && rows().offered(*k)) {
        rows().select(*k);
        shadeOption(*k, OptionShade::Ticked);
    }
    if (Check3->isChecked())
        showKey(*q);
    m_journal.questionShown(q->position, m_clock);
    warnIfUnkept();
}

void Formcsdt::showKey(const CurrentQuestion& q)
{
    // The key options in the right-answer shade; a wrong choice of the learner keeps its own.
    const auto key = ticksOf(q.key);
    for (int k = 0; k < 5; ++k)
        if (key[size_t(k)] && rows().offered(k))
            shadeOption(k, OptionShade::Right);
    Label4->setText(q.analysisText());
}

// ---- Choosing an answer ----

void Formcsdt::Option1_Click(int k)
{
    if (k < 0 || k >= 5)
        return;
    rows().select(k);
    for (int j = 0; j < 5; ++j)
        shadeOption(j, OptionShade::Normal);
    shadeOption(k, OptionShade::Ticked);
    keepChoice();
}

void Formcsdt::Check1_Click(int k)
{
    if (k < 0 || k >= 5)
        return;
    shadeOption(k, Check1[size_t(k)]->isChecked() ? OptionShade::Ticked : OptionShade::Normal);
    keepChoice();
}

void Formcsdt::Label3_Click(int k)
{
    const auto& q = shownQuestion();
    if (!q || !rows().offered(k))
        return;
    if (q->kind() == OptionKind::Multi) {
        const bool ticked = !Check1[size_t(k)]->isChecked();
        rows().setTicked(k, ticked);
        shadeOption(k, ticked ? OptionShade::Ticked : OptionShade::Normal);
        keepChoice();
    } else {
        Option1_Click(k);
    }
    if (Check2->isChecked()) {
        // Every further click on an option text starts the wait again.
        Timer2->setInterval(AutoAdvanceMilliseconds(q->tx));
        Timer2->start();
    } else {
        Command2->setFocus();
    }
}

void Formcsdt::RecordAnswer()
{
    const auto& q = shownQuestion();
    if (!q)
        return;
    const QString answer = ChosenAnswer(q->kind(), rows().ticked(), rows().selected());
    RecordGivenAnswer(ctx().session, q->position, answer);
    m_journal.answerChosen(q->position, answer, m_clock);
}

// Every choice is kept in the resume record before the click returns.
void Formcsdt::keepChoice()
{
    if (const auto& q = shownQuestion()) {
        m_journal.answerChosen(q->position, ChosenAnswer(q->kind(), rows().ticked(), rows().selected()), m_clock);
        warnIfUnkept();
    }
}

void Formcsdt::warnIfUnkept()
{
    if (const QString warning = m_journal.takeWarning(); !warning.isEmpty())
        tell(warning);
}

void Formcsdt::Check3_Click()
{
    if (Check3->isChecked()) {
        // What the learner has chosen on this question is kept before the board is filled again.
        RecordAnswer();
        RefreshExamQuestion();
    } else {
        Label4->clear();
    }
}

// ---- Moving through the paper ----

void Formcsdt::move(PaperMove where)
{
    Timer2->stop();
    RecordAnswer();
    try {
        Recordset* rs = paperAtShownQuestion();
        if (!rs)
            rs = ctx().session.SessionPaper.get();
        if (!rs || !MovePaper(*rs, where, true))
            return;
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    ShowExamQuestion();
}

void Formcsdt::Command6_Click()
{
    move(PaperMove::First);
}

void Formcsdt::Command1_Click()
{
    move(PaperMove::Previous);
}

void Formcsdt::Command2_Click()
{
    move(PaperMove::Next);
}

void Formcsdt::Command5_Click()
{
    move(PaperMove::Last);
}

void Formcsdt::Timer2_Timer()
{
    Timer2->stop();
    Command2_Click();
}

// ---- The countdown and the hand-in ----

void Formcsdt::Timer1_Timer()
{
    const ExamClock::Tick t = m_clock.tick();
    Label5->setText(t.text);
    if (t.timeUp) {
        Timer1->stop();
        Command3_Click();
        return;
    }
    if (t.handInAllowed)
        Command3->setEnabled(true);
    m_journal.clockTicked(m_clock);
    warnIfUnkept();
}

void Formcsdt::Command3_Click()
{
    Check3->show();
    Timer2->stop();
    m_submitted = true;
    RecordAnswer();
    const HandInResult marked = MarkAtHandIn(ctx(), m_clock.elapsedSeconds());
    if (!marked.statisticsSaved)
        tell(QStringLiteral("本次考试的做题记录没能保存到题库：%1\n再次交卷或结束考试时会再保存一次。")
                 .arg(marked.error));
    // The board stays loaded behind the answer sheet; a sheet already in front just stays there.
    hide();
    if (!hub().show(WindowNames::Form4)) {
        show();
        tell(QStringLiteral("答题卡无法打开，请与开发者联系！"));
    }
}

void Formcsdt::closeEvent(QCloseEvent* event)
{
    if (m_leaving) {
        event->accept();
        return;
    }
    if (!m_submitted) {
        // Closing before the hand-in hands the paper in; a board opened later from the answer sheet
        // counts down what is left of the time.
        Command3_Click();
        ctx().settings.ExamTimeLimit = qint16(m_clock.remainingWholeMinutes());
        m_journal.boardClosed(ctx().settings.ExamTimeLimit);
        m_leaving = true;
        event->accept();
        hub().unload(this);
        return;
    }
    // Closing while correcting ends the exam as "结束考试" does, so its row is stored; cancelling the
    // question keeps the board open.
    RecordAnswer();
    m_leaving = true;
    if (!EndExam(hub(), this, BuildAnswerSheet(ctx()).right)) {
        m_leaving = false;
        event->ignore();
        return;
    }
    event->accept();
}
