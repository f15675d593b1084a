#pragma once
#include "board/BoardKeys.h"
#include "board/BoardLayout.h"
#include "board/OptionRows.h"
#include "board/QuestionModel.h"

#include <QRect>
#include <QSize>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ClickLabel;
class PicturePane;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class Recordset;
class WindowHub;
struct AppContext;

// What the three answer boards (the practice boards Formlxty and Formlxdt, the exam board
// Formcsdt) have in common: the controls they share under their design names, showing the paper's
// current question in them, the learner's mark, the text size and weight of the reading texts, the
// calculator, the keys, and the one place where the board layout is captured and applied.
class AnswerBoard : public QWidget {
    Q_OBJECT
  public:
    // A design place in twips: left, top, width, height.
    struct Place {
        int left = 0, top = 0, width = 0, height = 0;
        QRect rect() const;
    };
    // Where a board has the shared controls. A board without a picture pane leaves webBrowser1 and
    // label14 empty.
    struct Design {
        // Which board: its client area when it opens, the canvas its places are measured on and the
        // entries of its text-size list come from the board layout (LayoutGeometry.h).
        BoardKind kind;
        Place webBrowser1{}, label14{};
        Place label6, label5, check4, label8, label2, label4;
        OptionRows::Geometry rows;
        Place command1, command2, check6, combo3, image1;
    };

    ~AnswerBoard() override;

    // The rubber sheet of the board: its snapshot, text size and weight.
    const BoardLayout& boardLayout() const { return m_layout; }

    // The current question as last shown (nothing before the first).
    const std::optional<CurrentQuestion>& shownQuestion() const { return m_question; }

    // Board background, question panel and text colours from BoardColours. The option backgrounds
    // are set by the rendering and the choices. Run at opening and whenever the board is shown again.
    virtual void ApplyBoardColours();

    // Handlers shared by all boards.
    void Check4_Click(); // "标记本题": the mark is written at once
    void Combo3_Click(); // a text size picked from the list
    void Check6_Click(); // "文字加粗"
    void Image1_Click(); // the calculator

    // Controls under their design names. WebBrowser1 and Label14 exist on the boards with a pane.
    PicturePane* WebBrowser1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    std::array<ClickLabel*, 5> Label3{};
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check6 = nullptr;
    QComboBox* Combo3 = nullptr;
    ClickLabel* Image1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

  protected:
    AnswerBoard(WindowHub& hub, const Design& design, QWidget* parent = nullptr);

    // A command button of the boards: made at its design place with its caption, tip, 12-point 宋体
    // and the boards' green.
    struct DesignButton {
        QPushButton** button;
        const char* name;
        const Place* place;
        const char* caption;
        const char* tip;
    };
    void makeButtons(std::initializer_list<DesignButton> buttons);

    WindowHub& hub() { return m_hub; }
    AppContext& ctx();
    const AppContext& ctx() const;
    OptionRows& rows() { return *m_rows; }
    const BoardColours& colours() const;

    // The board has made all its controls at their design places: the layout of every control is
    // captured here, once. Each board calls it at the end of building, before its caption, timers,
    // colours and control states are set.
    void CaptureLayout();
    // Runs on every resize of the board's window: the captured layout is applied to the new size.
    void ApplyLayout();

    // The word of the header line for a question type ("单选", "单项选择", ...).
    virtual QString kindWord(int tx) const = 0;

    // Shows the paper's current record in the shared controls: the mark, the picture (on a board with
    // a pane), the header line (the kind word followed by the record's history), the numbered question
    // text and the option rows laid out for its kind with nothing chosen; sets CurrentPosition. The
    // board then restores the learner's answer its own way. Nothing when the paper is not on a record.
    // A picture that cannot be shown is said in the pane and, the first time, in a message.
    // Throws StoreError.
    const CurrentQuestion* showCurrentQuestion(bool withPicture = true);
    void shadeOption(int k, OptionShade shade);
    // The paper, standing on the question shown (moved back to it if something else moved it), or
    // nothing when no question is shown. Throws StoreError.
    Recordset* paperAtShownQuestion();

    // The board's keys; every board says what its keys do.
    void installKeys(const BoardKeys::Actions& actions);
    // Enter, when the focused control leaves it to the board: what the board does with it first (the
    // practice board judges a multi answer waiting for it). False leaves it to the focused button.
    virtual bool enterKey() { return false; }
    void keyPressEvent(QKeyEvent* event) override;

    // A message with the brand line as its title.
    void tell(const QString& text);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildSharedControls(const Design& design);

    WindowHub& m_hub;
    BoardLayout m_layout;
    std::unique_ptr<OptionRows> m_rows;
    std::optional<CurrentQuestion> m_question;
    double m_textPointSize = 12;
    bool m_pictureProblemTold = false; // a picture that cannot be shown is told once per board
};
