#include "practice/PracticeBoard.h"
#include "board/AppContext.h"
#include "board/ClockText.h"
#include "board/QuestionTypes.h"
#include "board/SessionAssembly.h"
#include "platform/BusyIndicator.h"
#include "platform/Desktop.h"
#include "platform/Widgets.h"
#include "platform/WindowNames.h"
#include "practice/PracticeSession.h"
#include "store/DrillError.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

PracticeBoard::PracticeBoard(WindowHub& hub, Layout layout, QWidget* parent)
    : AnswerBoard(hub, designOf(layout), parent), m_layout(layout)
{
    buildControls();
    CaptureLayout();

    // Opening, in the design's order: the session is not ending, the caption, the clock, the brand
    // line, the colours.
    m_sessionEnding = false;
    const AppContext& c = ctx();
    setWindowTitle(boardCaption(c.bank.BankTitle, c.session.QuestionCount, c.settings.BrandLine));
    Timer1->setInterval(1000);
    Timer1->start();
    m_elapsedSeconds = 0;
    Label5->setText(ClockText(0));
    if (Label14)
        Label14->setText(c.settings.BrandLine);
    ApplyBoardColours();

    connectHandlers();
    // "下一题" holds the focus at first, so no box is toggled by a stray space bar.
    Command2->setFocus();
    // Only the options the question shows.
    installKeys({[this](int k) {
                     if (rows().offered(k))
                         Label3_Click(k);
                 },
                 [this] { Command1_Click(); },
                 [this] { Command2_Click(); },
                 {},
                 {}});
    centreOnScreen(this);
}

void PracticeBoard::ApplyBoardColours()
{
    AnswerBoard::ApplyBoardColours();
    const BoardColours& c = colours();
    for (QCheckBox* b : {Check2, Check3, Check5}) {
        setBackColour(b, c.FMcolor);
        setForeColour(b, c.ColorDz);
    }
    setForeColour(Label9, c.ColorDz);
    setForeColour(Label13, c.ColorDz);
    setForeColour(Label10, c.ColorSz);
}

QString PracticeBoard::kindWord(int tx) const
{
    return ::kindWord(tx, isBrowserBoard());
}

const CurrentQuestion* PracticeBoard::question() const
{
    const auto& q = shownQuestion();
    return m_sessionEnded || !q ? nullptr : &*q;
}

// ---- Rendering ----

void PracticeBoard::ShowPracticeQuestion()
{
    m_awaitingJudgement = false;
    if (m_sessionEnded)
        return;
    const CurrentQuestion* q = nullptr;
    try {
        q = showCurrentQuestion();
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    if (!q)
        return;
    Label11->hide();
    Label12->hide();
    Label4->clear();
    // Types 2, 5, 6 and any unknown type take tick boxes and "确定", so no stale question stays on
    // the board.
    const bool multi = q->kind() == OptionKind::Multi;
    Command3->setVisible(multi);
    if (!multi) {
        // The earlier answer: colour, mark and analysis; nothing is counted again.
        if (const auto k = optionOf(q->given))
            Option1_Click(*k);
        return;
    }
    m_awaitingJudgement = q->given.isEmpty();
    if (q->given.isEmpty())
        return;
    (q->given == q->key ? Label11 : Label12)->show();
    const auto ticks = ticksOf(q->given);
    const MultiAnswer shown = collectMultiAnswer(ticks, q->key);
    for (int k = 0; k < 5; ++k) {
        if (ticks[k])
            rows().setTicked(k, true);
        shadeOption(k, shown.shades[k]);
    }
    Label4->setText(q->analysisText());
}

// ---- Answering ----

void PracticeBoard::Option1_Click(int k)
{
    const CurrentQuestion* q = question();
    SessionState& s = ctx().session;
    if (!q || k < 0 || k >= 5 || q->position < 1 || q->position >= s.GivenAnswers.size())
        return;
    rows().select(k);
    for (int j = 0; j < 5; ++j)
        shadeOption(j, OptionShade::Normal);
    s.CurrentPosition = q->position;
    m_alreadyAnswered = RecordGivenAnswer(s, q->position, optionDigit(k));
    const bool right = optionDigit(k) == q->key;
    shadeOption(k, right ? OptionShade::Right : OptionShade::Wrong);
    Label11->setVisible(right);
    Label12->setVisible(!right);
    if (!m_alreadyAnswered) {
        PlayPromptSound(right);
        recordResult(right);
    }
    showRate();
    Label4->setText(q->analysisText());
    reportPendingWriteProblem();
}

void PracticeBoard::Check1_Click(int k)
{
    if (k < 0 || k >= 5)
        return;
    shadeOption(k, Check1[k]->isChecked() ? OptionShade::Ticked : OptionShade::Normal);
}

void PracticeBoard::Label3_Click(int k)
{
    const CurrentQuestion* q = question();
    if (!q || k < 0 || k >= 5)
        return;
    if (isMultiAnswerType(q->tx)) {
        const bool wasTicked = Check1[k]->isChecked();
        rows().setTicked(k, !wasTicked);
        shadeOption(k, wasTicked ? OptionShade::Normal : OptionShade::Ticked);
        if (Check3->isChecked()) {
            // Every further click starts the count again; a box without a usable number arms nothing.
            if (const auto ms = delayMilliseconds(Combo2->currentText()))
                armDelay(Timer3, *ms);
        }
        return;
    }
    Option1_Click(k);
    if (!m_sessionEnded)
        armPageTurn();
}

void PracticeBoard::armPageTurn()
{
    if (Check2->isChecked()) {
        if (const auto ms = delayMilliseconds(Combo1->currentText())) {
            armDelay(Timer2, *ms);
            return;
        }
    }
    Command2->setFocus();
}

void PracticeBoard::Command3_Click()
{
    Timer3->stop();
    m_judgingArmed = false;
    m_awaitingJudgement = false;
    const CurrentQuestion* q = question();
    SessionState& s = ctx().session;
    if (!q || q->position < 1 || q->position >= s.GivenAnswers.size())
        return;
    s.CurrentPosition = q->position;
    const MultiAnswer m = collectMultiAnswer(rows().ticked(), q->key);
    for (int k = 0; k < 5; ++k)
        shadeOption(k, m.shades[k]);
    m_alreadyAnswered = RecordGivenAnswer(s, q->position, m.answer);
    Label11->hide();
    Label12->hide();
    const bool right = m.answer == q->key;
    PlayPromptSound(right);
    (right ? Label11 : Label12)->show();
    if (!m_alreadyAnswered)
        recordResult(right);
    showRate();
    Label4->setText(q->analysisText());
    reportPendingWriteProblem();
    if (!m_sessionEnded)
        armPageTurn();
}

void PracticeBoard::Timer3_Timer()
{
    Timer3->stop();
    m_judgingArmed = false;
    Command3_Click();
}

void PracticeBoard::showRate()
{
    const SessionState& s = ctx().session;
    m_firstRightRate = FirstRightRate(s.FirstRightCount, s.FirstAttemptCount);
    Label10->setText(FirstRightRateText(m_firstRightRate));
}

void PracticeBoard::PlayPromptSound(bool right)
{
    if (Check5->isChecked())
        hub().desktop().playSound(ctx().soundFile(right));
}

void PracticeBoard::recordResult(bool right)
{
    QString error;
    // Told after the feedback is on the board, so the learner sees the judgement behind the message.
    if (!RecordPracticeResult(ctx(), right, &error))
        m_pendingWriteProblem = error.isEmpty() ? QStringLiteral("未知错误") : error;
}

void PracticeBoard::reportPendingWriteProblem()
{
    if (m_pendingWriteProblem.isEmpty())
        return;
    const QString what = m_pendingWriteProblem;
    m_pendingWriteProblem.clear();
    // Every failed write is told: the learner knows the record waits to be written.
    tell(QStringLiteral("做题记录没能写入题库：%1\n有%2次判定还没有保存，程序会在下次写入和练习结束时再试。"
                        "可以继续练习。")
             .arg(what)
             .arg(ctx().session.PendingCounts.size()));
}

// A text that is no usable number holds an armed delay rather than running it on anything; a number
// typed afterwards runs it again with the new time.
void PracticeBoard::Combo1_Change()
{
    delayBoxChanged(Timer2, Combo1, m_pageTurnArmed);
}

void PracticeBoard::Combo2_Change()
{
    delayBoxChanged(Timer3, Combo2, m_judgingArmed);
}

void PracticeBoard::delayBoxChanged(QTimer* timer, QComboBox* box, bool armed)
{
    const auto ms = delayMilliseconds(box->currentText());
    if (!ms) {
        timer->stop();
        return;
    }
    timer->setInterval(*ms);
    if (armed && !timer->isActive())
        timer->start();
}

void PracticeBoard::armDelay(QTimer* timer, int milliseconds)
{
    timer->setInterval(milliseconds);
    timer->start();
    (timer == Timer2 ? m_pageTurnArmed : m_judgingArmed) = true;
}

void PracticeBoard::cancelDelays()
{
    Timer2->stop();
    Timer3->stop();
    m_pageTurnArmed = false;
    m_judgingArmed = false;
}

void PracticeBoard::resumeDelays()
{
    if (m_pageTurnArmed && delayMilliseconds(Combo1->currentText()))
        Timer2->start();
    if (m_judgingArmed && delayMilliseconds(Combo2->currentText()))
        Timer3->start();
}

// ---- Navigation and the end of the session ----

Recordset* PracticeBoard::navigationCursor()
{
    // A pending page turn or judging delay is dropped by either move.
    cancelDelays();
    if (m_sessionEnded)
        return nullptr;
    return ctx().session.SessionPaper.get();
}

void PracticeBoard::Command1_Click()
{
    Recordset* rs = navigationCursor();
    if (!rs)
        return;
    try {
        MovePaper(*rs, PaperMove::Previous, false);
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    ShowPracticeQuestion();
}

void PracticeBoard::Command2_Click()
{
    Recordset* rs = navigationCursor();
    if (!rs)
        return;
    bool onRecord = false;
    try {
        onRecord = MovePaper(*rs, PaperMove::Next, false);
    } catch (const StoreError& e) {
        reportStoreProblem(e.message());
        return;
    }
    if (onRecord) {
        ShowPracticeQuestion();
        return;
    }
    if (rs->recordCount() == 0)
        return;
    endOfPass();
}

void PracticeBoard::Timer2_Timer()
{
    Timer2->stop();
    m_pageTurnArmed = false;
    Command2_Click();
    // The keys belong to the board again, also when the learner had typed into a seconds box before
    // answering with the mouse.
    if (!m_sessionEnded && isVisible())
        Command2->setFocus();
}

// The one decision at the end of a pass and at "交卷": with every question right at its first
// judgement the learner is congratulated and the session ends; otherwise `question` is asked.
PracticeBoard::EndChoice PracticeBoard::decideEnd(const QString& question)
{
    m_sessionEnding = true;
    const SessionState& s = ctx().session;
    const QString& title = ctx().settings.BrandLine;
    if (s.FirstRightCount >= s.QuestionCount) {
        hub().desktop().message(this, QStringLiteral("恭喜你，已全部正确！"), title, MsgButtons::Ok);
        EndPracticeSession();
        return EndChoice::Ended;
    }
    return hub().desktop().message(this, question, title, MsgButtons::YesNo, true) == MsgAnswer::Yes ? EndChoice::Yes
                                                                                                     : EndChoice::No;
}

void PracticeBoard::endOfPass()
{
    // The last question stays on the board while the learner decides.
    switch (decideEnd(QStringLiteral("是否错题重做？"))) {
    case EndChoice::Ended:
        return;
    case EndChoice::Yes:
        startRedo();
        return;
    case EndChoice::No:
        EndPracticeSession();
        return;
    }
}

void PracticeBoard::startRedo()
{
    AppContext& c = ctx();
    bool questionsLeft = false;
    try {
        // Reopening thousands of remaining questions takes a moment: shown, and the board stays painted.
        BusyIndicator busy(this, QStringLiteral("正在准备错题重做，请稍候……"), hub().busyTiming);
        std::optional<ConnectionProgress> progress;
        if (c.QuestionBankStore)
            progress.emplace(*c.QuestionBankStore, [&busy] { busy.tick(); });
        questionsLeft = PracticeSession(c).redo();
    } catch (const StoreError& e) {
        tell(QStringLiteral("无法开始错题重做：") + e.message());
        EndPracticeSession();
        return;
    }
    if (!questionsLeft) {
        // Nothing is left to redo (every question was stored as right after all).
        EndPracticeSession();
        return;
    }
    // Back to answering: the caption, the clock and the counters run on.
    m_sessionEnding = false;
    ShowPracticeQuestion();
}

void PracticeBoard::Command4_Click()
{
    if (m_sessionEnded)
        return;
    // No page turn or delayed judgement may fire behind the question; after "否" they run again.
    Timer2->stop();
    Timer3->stop();
    switch (decideEnd(QStringLiteral("还没有全部做完或做对，确认交卷？"))) {
    case EndChoice::Ended:
        return;
    case EndChoice::Yes:
        EndPracticeSession();
        return;
    case EndChoice::No:
        m_sessionEnding = false; // back to the same question
        resumeDelays();
        return;
    }
}

void PracticeBoard::EndPracticeSession()
{
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    m_sessionEnding = true;
    Timer1->stop();
    cancelDelays();

    const QString message = PracticeSession(ctx()).end(m_firstRightRate, m_elapsedSeconds);
    if (!message.isEmpty())
        tell(message);

    hub().show(WindowNames::Mainbd);
    hub().unload(this);
}

void PracticeBoard::closeEvent(QCloseEvent* event)
{
    // A close is never refused; it ends the session unless that has already happened.
    event->accept();
    if (!m_sessionEnded)
        EndPracticeSession();
}

// ---- Smaller commands ----

void PracticeBoard::Timer1_Timer()
{
    ++m_elapsedSeconds;
    Label5->setText(ClockText(m_elapsedSeconds));
}

void PracticeBoard::Label9_Click()
{
    if (!question())
        return;
    // A pending page turn or judgement must not move the question under the editor.
    cancelDelays();
    ctx().session.BrowserBoardActive = isBrowserBoard();
    QWidget* editor = nullptr;
    try {
        editor = hub().show(WindowNames::FormUp);
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    if (editor)
        hideForEditor();
}

void PracticeBoard::Label13_Click()
{
    if (m_sessionEnded)
        return;
    cancelDelays();
    ctx().session.BrowserBoardActive = isBrowserBoard();
    QWidget* editor = nullptr;
    QString why;
    try {
        editor = hub().show(WindowNames::Form2);
    } catch (const DrillError& e) {
        why = e.message();
    }
    if (!editor) {
        // The board stays; the learner is told what stood in the way when it is known.
        QString text = QStringLiteral("您的操作系统暂不支持此功能，请与开发者联系！");
        if (!why.isEmpty())
            text += u'\n' + why;
        tell(text);
        return;
    }
    hideForEditor();
}

void PracticeBoard::hideForEditor()
{
    // A window manager may drop the maximised state of a hidden window; the board keeps it itself.
    m_stateBeforeEditor = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    hide();
}

void PracticeBoard::showEvent(QShowEvent* event)
{
    AnswerBoard::showEvent(event);
    if (event->spontaneous() || m_stateBeforeEditor == Qt::WindowNoState)
        return;
    // Back from an editor as the learner left it; asked once the window is up, so that the window
    // manager takes it as its own maximised state (and its restore button gives the old size back).
    const Qt::WindowStates state = m_stateBeforeEditor;
    m_stateBeforeEditor = Qt::WindowNoState;
    QTimer::singleShot(0, this, [this, state] {
        if (isVisible() && (windowState() & state) != state)
            setWindowState((windowState() & ~Qt::WindowMinimized) | state);
    });
}

// ---- Keys and messages ----

// Enter is "确定" while a multi-answer question waits for its judgement; otherwise the board leaves
// it to the focused button, which after a judgement is "下一题".
bool PracticeBoard::enterKey()
{
    if (!m_awaitingJudgement || Command3->isHidden())
        return false;
    Command3_Click();
    return true;
}

void PracticeBoard::reportStoreProblem(const QString& text)
{
    // Said once per board: the learner keeps the place and goes on practising.
    if (m_storeProblemReported)
        return;
    m_storeProblemReported = true;
    tell(text);
}
