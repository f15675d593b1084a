#pragma once
#include "editors/QuestionEditing.h"

#include <QWidget>
#include <array>

class ChapterBox;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class WindowHub;

// The question editor "题目修改，添加解析", opened from a practice board on the question being
// practised. The learner corrects the option texts, the right answer or the chapter number and
// writes the analysis; "保存后返回" writes the question back with its statistics reset and shows it
// again on the board, "不保存返回" leaves everything as it was. The question text is shown, not
// edited. It has no close box: the two buttons are the ways back.
class FormUp : public QWidget {
    Q_OBJECT
  public:
    // Fills itself from the session's current question. Throws StoreError when there is none or it
    // cannot be read.
    explicit FormUp(WindowHub& hub, QWidget* parent = nullptr);

    // The window's content as it would be saved.
    EditorQuestion editedQuestion() const;
    // The answer the answer controls hold ("" when none).
    QString answer() const { return m_answer; }

    void FillQuestionEditor();
    void ComposeEditorAnswer();
    void Option1_Click(int k);
    void Check1_Click(int k);
    void Command6_Click();
    void Command9_Click();

    // Controls under their design names.
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    QPlainTextEdit* Text4 = nullptr;
    QPlainTextEdit* Text5 = nullptr;
    QPlainTextEdit* Text6 = nullptr;
    QPlainTextEdit* Text7 = nullptr;
    QPlainTextEdit* Text8 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label4 = nullptr;
    ChapterBox* Text3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command9 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    std::array<QPlainTextEdit*, 5> optionTexts() const { return {Text4, Text5, Text6, Text7, Text8}; }
    void showBoard(bool redraw);
    void tell(const QString& text);

    WindowHub& m_hub;
    EditorQuestion m_loaded;
    QString m_answer;
    bool m_filling = false;
    bool m_leaving = false;
};
