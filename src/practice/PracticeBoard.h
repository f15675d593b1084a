#pragma once
#include "board/AnswerBoard.h"
#include "platform/WindowHub.h"
#include "practice/PracticeLogic.h"

class ClickLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

// The practice board. One implementation with two layouts: the plain board "Formlxty" and the board
// with a picture pane "Formlxdt", used when the session holds calculation or comprehensive questions.
// It shows the session's current question, judges answers at once, moves through the session and
// ends it with one score row. What it shares with the exam board (the question shown, the option
// rows, the mark, the text size, the calculator, the keys) is AnswerBoard's. Controls and handlers
// keep their design names so tests can drive them.
class PracticeBoard : public AnswerBoard, public PracticeQuestionView {
    Q_OBJECT
  public:
    enum class Layout { Plain, Browser };

    PracticeBoard(WindowHub& hub, Layout layout, QWidget* parent = nullptr);

    Layout layout() const { return m_layout; }
    bool isBrowserBoard() const { return m_layout == Layout::Browser; }

    // Shows the current record of the session and sets CurrentPosition.
    void ShowPracticeQuestion() override;
    void ApplyBoardColours() override;

    // Event handlers, named after their controls.
    void Option1_Click(int k);
    void Check1_Click(int k);
    void Label3_Click(int k);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Combo1_Change();
    void Combo2_Change();
    void Label9_Click();
    void Label13_Click();

    // Stores the session row, closes the session and the bank, shows the main board and unloads the
    // board. Runs once per session, whatever asks for it.
    void EndPracticeSession();

    int elapsedSeconds() const { return m_elapsedSeconds; }
    int firstRightRate() const { return m_firstRightRate; }
    bool sessionEnding() const { return m_sessionEnding; }
    bool sessionEnded() const { return m_sessionEnded; }

    // The practice board's own controls under their design names.
    ClickLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    ClickLabel* Label13 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check5 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QTimer* Timer3 = nullptr;

  protected:
    QString kindWord(int tx) const override;
    bool enterKey() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    enum class EndChoice { Ended, Yes, No };

    // The design of each layout and the controls built on it (PracticeBoardControls.cpp).
    static const Design& designOf(Layout layout);
    void buildControls();
    void connectHandlers();
    // The question on the board while the session runs, else nothing.
    const CurrentQuestion* question() const;
    void showRate();
    void PlayPromptSound(bool right);
    void recordResult(bool right);
    void armPageTurn();
    void armDelay(QTimer* timer, int milliseconds);
    void cancelDelays();
    void resumeDelays();
    void delayBoxChanged(QTimer* timer, QComboBox* box, bool armed);
    Recordset* navigationCursor();
    EndChoice decideEnd(const QString& question);
    void endOfPass();
    void startRedo();
    void reportPendingWriteProblem();
    void reportStoreProblem(const QString& text);
    void hideForEditor();

    Layout m_layout;
    int m_elapsedSeconds = 0;
    int m_firstRightRate = 0;
    bool m_sessionEnding = false;
    bool m_sessionEnded = false;
    bool m_alreadyAnswered = false;
    bool m_pageTurnArmed = false;     // Timer2 was started by a judgement and has not turned the page yet
    bool m_judgingArmed = false;      // Timer3 was started by an option click and has not judged yet
    bool m_awaitingJudgement = false; // a multi-answer question is shown and not judged yet
    bool m_storeProblemReported = false;
    QString m_pendingWriteProblem;
    Qt::WindowStates m_stateBeforeEditor; // maximised or full screen when the board left for an editor
};
