#pragma once
#include "scores/ScoreHistory.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeView;
class ScoreHistoryModel;
class WindowHub;

// The score history: every row of the score table, newest first, in a report list. It only reads;
// "刷新" reads the table again, "退出" closes the window (and the progress window beside it); "成绩走势"
// opens the progress window beside it. Opening it reads the table: when that fails
// the constructor throws StoreError, so the main board that asked for it can say why.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(WindowHub& hub, QWidget* parent = nullptr);
    ~Form1() override;

    QTreeView* lstv = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr; // "成绩走势": the progress window beside this one

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Fills the list from the score table (throws StoreError; the list keeps what it showed).
    void fillList();

    WindowHub& m_hub;
    ScoreHistoryModel* m_model = nullptr;
};
