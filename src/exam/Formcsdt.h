#pragma once
#include "board/AnswerBoard.h"
#include "exam/ExamClock.h"
#include "exam/ExamJournal.h"
#include "platform/WindowHub.h"

class QCheckBox;
class QPushButton;

// The exam board: the learner sits a timed mock exam on it, one question of the paper at a time,
// moves freely through the paper and hands it in ("交卷"). The countdown hands the paper in by itself
// when the time is up. After the hand-in the same board serves for correcting: "显答案" shows the
// right answer, and handing in again brings back the answer sheet. Controls and handlers keep their
// design names.
class Formcsdt : public AnswerBoard, public ExamQuestionView {
    Q_OBJECT
  public:
    explicit Formcsdt(WindowHub& hub, QWidget* parent = nullptr);

    // Shows the question at the paper's current record, picture included.
    void ShowExamQuestion() override;
    // The same without the picture step ("显答案" ticked).
    void RefreshExamQuestion();
    // Stores the board's choice as the answer to the question it shows (GivenAnswers).
    void RecordAnswer();

    // Event handlers, named after their controls.
    void Option1_Click(int k);
    void Check1_Click(int k);
    void Label3_Click(int k);
    void Check3_Click();
    void Command6_Click(); // "第一题"
    void Command1_Click(); // "上一题"
    void Command2_Click(); // "下一题"
    void Command5_Click(); // "最末题"
    void Command3_Click(); // "交卷": the hand-in routine
    void Timer1_Timer();
    void Timer2_Timer();

    bool submitted() const { return m_submitted; }
    const ExamClock& clock() const { return m_clock; }

    QCheckBox* Check2 = nullptr; // "自翻页"
    QCheckBox* Check3 = nullptr; // "显答案"
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;

    void ApplyBoardColours() override;

  protected:
    QString kindWord(int tx) const override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void connectHandlers();
    void showQuestion(bool withPicture);
    void showKey(const CurrentQuestion& q);
    void move(PaperMove move);
    // The resume record: the board's choice on the question shown, and what could not be kept.
    void keepChoice();
    void warnIfUnkept();

    ExamClock m_clock;
    ExamJournal m_journal;
    bool m_submitted = false;
    bool m_leaving = false;
};
