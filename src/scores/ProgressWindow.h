#pragma once
#include "scores/ReviewPlan.h"
#include "scores/WeakSpots.h"

#include <QVector>
#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class ReviewChart;
class QScrollArea;
class TrendChart;
class WindowHub;

// Progress beside the score history: the score trend over 交卷时间 and the weak spots that the bank's
// counters show, each with "去练习", which opens smart selection on that chapter (or question type)
// and the history filter "一次及以上做错". Beside them the review plan: the exam date the learner sets
// (kept in score.dat), the days left, what is due today, the wrong-question book, the questions due on
// each of the next days, and "去复习", which opens smart selection on "今日应复习". It writes only the
// exam date; the rest it reads: the score table, the bank's counters and review states.
// A part that cannot be read says why in its place; the other part is shown all the same.
// One row of a weak-spot list, `width` wide: the caption, the share as a bar, "依据N题" and "去练习"
// (named "practise"; disabled with the reason as its tooltip when there is nothing to practise).
QWidget* weakSpotRow(const WeakSpot& spot, int width, QWidget* parent);

class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWindow(WindowHub& hub, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // "成绩走势"
    TrendChart* Chart = nullptr;
    QLabel* TrendNote = nullptr; // rows left out of the chart, or why the score table could not be read
    QLabel* Label2 = nullptr;    // "薄弱环节"
    QLabel* ChapterHeading = nullptr;
    QLabel* TypeHeading = nullptr;
    QScrollArea* ChapterList = nullptr;
    QScrollArea* TypeList = nullptr;
    QLabel* WeakNote = nullptr;      // nothing answered yet, rows left out, or why the bank could not be read
    QPushButton* Command1 = nullptr; // "关闭"

    // The review plan.
    QLabel* Label4 = nullptr;        // "复习计划"
    QLabel* ExamDateLabel = nullptr; // "考试日期：2027-04-18" or "考试日期：未设定"
    QDateEdit* ExamDateEdit = nullptr;
    QPushButton* Command3 = nullptr;  // "设定": the date in ExamDateEdit becomes the exam date
    QPushButton* Command4 = nullptr;  // "清除": no exam date
    QLabel* DaysLeftLabel = nullptr;  // "距考试还有12天"
    QLabel* DueTodayLabel = nullptr;  // "今日应复习：n题"
    QLabel* WrongBookLabel = nullptr; // "错题本：n题"
    ReviewChart* PlanChart = nullptr;
    QPushButton* Command2 = nullptr; // "去复习"; disabled with the reason as its tooltip when nothing is due
    QLabel* PlanNote = nullptr;      // why the plan or the exam date could not be read or kept

    const WeakSpots& weakSpots() const { return m_weak; }
    // The "去练习" buttons in list order, weakest first.
    const QVector<QPushButton*>& chapterButtons() const { return m_chapterButtons; }
    const QVector<QPushButton*>& typeButtons() const { return m_typeButtons; }

    // "去练习" of one weak spot: the catalogue's bank is chosen, smart selection opens on the spot's
    // chapter or type with the filter "一次及以上做错", and the main board, the score history and this
    // window (and the catalogue, if open) make way for it. Refused with a message while a practice session or a mock
    // exam runs.
    void practise(const WeakSpot& spot);
    void Command1_Click();
    // "去复习": smart selection on all chapters and "今日应复习", as "去练习" goes.
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void loadTrend();
    void loadWeakSpots();
    void loadReviewPlan();
    void keepExamDate(const std::optional<QDate>& date);
    // Smart selection opened on chapter `chapter`, history filter `filter` and type box `box` (-1: all),
    // the windows that led here making way; `what` names the choice when it cannot be made.
    void openSelection(int chapter, int filter, int box, const QString& what);
    void fillList(QScrollArea* list, const QVector<WeakSpot>& spots, QVector<QPushButton*>& buttons);
    void placeBesideHistory();
    bool sessionRunning() const;

    WindowHub& m_hub;
    WeakSpots m_weak;
    QVector<QPushButton*> m_chapterButtons;
    QVector<QPushButton*> m_typeButtons;
};
