#pragma once
#include "scores/ScoreTrend.h"
#include "scores/TrendAxes.h"

#include <QPointF>
#include <QVector>
#include <QWidget>

// The score trend drawn with QPainter: scores over 交卷时间, the mock exams and the practice sessions
// as two lines, Chinese axis titles and dates, and the value of the point under the mouse. With no
// point it says so in a sentence instead of drawing empty axes.
class TrendChart : public QWidget {
    Q_OBJECT
  public:
    explicit TrendChart(QWidget* parent = nullptr);

    void setTrend(ScoreTrend trend);
    const ScoreTrend& trend() const { return m_trend; }

    // What the chart shows instead of axes when there is no point.
    static QString emptyText();
    // The series names, as the legend and the point texts show them.
    static QString examSeriesName();
    static QString practiceSeriesName();

    // The text of the point under the mouse, empty when none is near.
    QString hoverText() const { return m_hoverText; }
    // Where a point is drawn (for the tests and the hover): series 0 = exams, 1 = practice.
    QPointF pointPosition(int series, int index) const;
    QRectF plotArea() const;
    const QVector<TimeTick>& ticks() const { return m_ticks; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void layoutPoints();
    void hoverAt(const QPointF& pos);
    const QVector<TrendPoint>& series(int s) const { return s == 0 ? m_trend.exams : m_trend.practice; }

    ScoreTrend m_trend;
    TimeRange m_range;
    double m_top = 100;
    QVector<TimeTick> m_ticks;
    QVector<QPointF> m_positions[2];
    QVector<QPointF> m_lines[2]; // the positions thinned for drawing the lines
    int m_hoverSeries = -1;
    int m_hoverIndex = -1;
    QString m_hoverText;
};
