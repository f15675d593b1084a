#pragma once
#include "scores/WeakSpots.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class TrendChart;
class WindowHub;

// Progress beside the score history: the score trend over 交卷时间 and the weak spots that the bank's
// counters show, each with "去练习", which opens smart selection on that chapter (or question type)
// and the history filter "一次及以上做错". It only reads: the score table and the bank's counters.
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

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void loadTrend();
    void loadWeakSpots();
    void fillList(QScrollArea* list, const QVector<WeakSpot>& spots, QVector<QPushButton*>& buttons);
    void placeBesideHistory();
    bool sessionRunning() const;

    WindowHub& m_hub;
    WeakSpots m_weak;
    QVector<QPushButton*> m_chapterButtons;
    QVector<QPushButton*> m_typeButtons;
};
