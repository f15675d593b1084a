#pragma once
#include "PracticeLogic.h"
#include "WindowHub.h"

#include <QWidget>
#include <array>

class ClickLabel;
class PicturePane;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
struct AppContext;
class Recordset;

// The practice board. One implementation with two layouts: the plain board "Formlxty" and the board
// with a picture pane "Formlxdt", used when the session holds calculation or comprehensive questions.
// It shows the session's current question, judges answers at once, moves through the session and
// ends it with one score row. Controls and handlers keep their design names so tests can drive them.
class PracticeBoard : public QWidget, public PracticeQuestionView {
    Q_OBJECT
  public:
    enum class Layout { Plain, Browser };

    PracticeBoard(WindowHub& hub, Layout layout, QWidget* parent = nullptr);
    ~PracticeBoard() override;

    Layout layout() const { return m_layout; }
    bool isBrowserBoard() const { return m_layout == Layout::Browser; }

    // Shows the current record of the session and sets CurrentPosition.
    void ShowPracticeQuestion() override;
    // Board background, question panel and text colours from BoardColours (option backgrounds are set
    // by the rendering and the judgements). Also run whenever the board is shown again.
    void ApplyBoardColours();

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
    void Check4_Click();
    void Image1_Click();
    void Label9_Click();
    void Label13_Click();

    // Stores the session row, closes the session and the bank, shows the main board and unloads the
    // board. Runs once per session, whatever asks for it.
    void EndPracticeSession();

    int elapsedSeconds() const { return m_elapsedSeconds; }
    int firstRightRate() const { return m_firstRightRate; }
    bool sessionEnding() const { return m_sessionEnding; }
    bool sessionEnded() const { return m_sessionEnded; }

    // Controls under their design names. WebBrowser1 and Label14 exist on the browser board only.
    PicturePane* WebBrowser1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    ClickLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    ClickLabel* Label13 = nullptr;
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    std::array<ClickLabel*, 5> Label3{};
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    QCheckBox* Check6 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    ClickLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    void connectHandlers();
    AppContext& ctx();
    const AppContext& ctx() const;
    // The session cursor when it stands on a record, else nullptr.
    Recordset* currentPaper();
    int beginLayout(Recordset& rs);
    void ShowPracticeSingle(Recordset& rs);
    void ShowPracticeMulti(Recordset& rs);
    void ShowPracticeTrueFalse(Recordset& rs);
    void setOptionCaptions(Recordset& rs, bool multi);
    void shadeOption(int k, OptionShade shade);
    void showRate();
    void PlayPromptSound(bool right);
    void recordResult(bool right);
    void armPageTurn();
    void armDelay(QTimer* timer, int milliseconds);
    void cancelDelays();
    void resumeDelays();
    void delayBoxChanged(QTimer* timer, QComboBox* box, bool armed);
    Recordset* navigationCursor();
    void endOfPass();
    void startRedo();
    void optionKey(int k);
    void reportPendingWriteProblem();
    void reportStoreProblem(const QString& text);
    void tell(const QString& text);

    WindowHub& m_hub;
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
    UnsavedJudgements m_unsaved;
};
