#pragma once
#include "platform/WindowHub.h"
#include "selection/SmartSelection.h"

#include <QPixmap>
#include <QVector>
#include <QWidget>
#include <array>

class ClickLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QScrollArea;

// Smart selection: the learner narrows the chosen bank by chapter, history and question type and
// sees the counts as they choose; "练习模式" starts a practice session over exactly those questions.
class Selmnsj : public QWidget, public SelectionChoiceView {
    Q_OBJECT
  public:
    explicit Selmnsj(WindowHub& hub, QWidget* parent = nullptr);

    // False when the bank could not be opened or counted (the message was shown); the hub then
    // drops the window and the catalogue stays.
    bool isLoaded() const { return m_loaded; }
    const SmartSelection& selection() const { return m_sel; }

    QLabel* Label1;
    QScrollArea* ChapterPane;       // holds the chapter list, which grows with the bank
    QVector<QRadioButton*> Option2; // 0 = all chapters, k = chapter k
    QVector<ClickLabel*> Label5;
    QFrame* Frame1;
    // 0..8 the design's history filters; 9 "今日应复习（n）" and 10 "错题本（n）" below them.
    std::array<QRadioButton*, SmartSelection::AllFilters> Option1{};
    std::array<ClickLabel*, SmartSelection::AllFilters> Label6{};
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QCheckBox* Check4;
    QCheckBox* Check5;
    QPushButton* Command1;
    QPushButton* Command2;
    ClickLabel* Image1;

    void Option2_Click(int k);
    void Label5_Click(int k);
    void Option1_Click(int index);
    void Label6_Click(int index);
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void Command1_Click();
    void Command2_Click();
    void Image1_Click();

    bool chooseForPractice(int chapter, int historyFilter, int onlyTypeBox) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void paintBackground(QPainter& p) const;
    void buildChapterList(const QStringList& captions);
    void RefreshTypeCaptions();
    void RefreshReviewCaptions();
    void ShowSelectedCount();
    void hideAbsentTypes();
    void typeBoxClick(int box);
    void report(const QString& text);
    QCheckBox* box(int index) const;

    WindowHub& m_hub;
    SmartSelection m_sel;
    bool m_loaded = false;
    QPixmap m_background; // the window's background, drawn at the first paint
};
