#pragma once
#include "scores/ReviewPlan.h"

#include <QStringList>
#include <QWidget>

// The review plan's days drawn with QPainter, one row a day from today down: the date and weekday,
// a bar as long as the day's count beside the busiest day's, and the count. With no answered question
// it says so in a sentence instead.
class ReviewChart : public QWidget {
    Q_OBJECT
  public:
    explicit ReviewChart(QWidget* parent = nullptr);

    void setPlan(const ReviewPlan& plan);
    const ReviewPlan& plan() const { return m_plan; }

    // The text of each row as the chart writes it ("今天", "12-15 周二"), and the count beside it.
    QStringList rowTexts() const;
    static QString emptyText();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ReviewPlan m_plan;
};
