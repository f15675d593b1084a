#pragma once
#include "scores/ScoreTrend.h"

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QVector>

// The axes of the trend chart, without drawing: the time range shown, the ticks of the time axis
// with readable Chinese dates, the top of the score axis and the text shown for a point.

struct TimeTick {
    QDateTime when;
    QString label;
    bool operator==(const TimeTick&) const = default;
};

struct TimeRange {
    QDateTime from;
    QDateTime to;
};

// The range the chart shows for points between `first` and `last`: a little room on both sides, and
// a whole day around a single moment.
TimeRange chartTimeRange(const QDateTime& first, const QDateTime& last);

// At most `maxTicks` ticks at whole minutes, hours, days, weeks (Mondays), months or years inside the range,
// labelled "9:00" (with the day at midnight and at the first tick), "5月1日", "2024年5月" or "2024年"
// as the step asks.
QVector<TimeTick> timeTicks(const TimeRange& range, int maxTicks);

// "交卷时间（2024年）" or "交卷时间（2023年—2024年）": the years the ticks leave out.
QString timeAxisTitle(const TimeRange& range);

// 100, or the highest score rounded up to a multiple of ten when a paper counts more points.
double scoreAxisTop(double highest);

// A line through many points, thinned for drawing without changing what it looks like: of the points
// falling into one pixel column it keeps the first, the lowest, the highest and the last, in their
// order. `points` run left to right.
QVector<QPointF> thinForDrawing(const QVector<QPointF>& points);

// "全真模式　2024年5月1日 10:30　成绩 85.5"
QString pointText(const QString& series, const TrendPoint& point);
