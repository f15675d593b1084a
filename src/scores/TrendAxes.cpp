#include "scores/TrendAxes.h"

#include <cmath>

namespace {

enum class Unit { Minute, Hour, Day, Week, Month, Year };

struct Step {
    Unit unit;
    int n;
};

// Minutes first: two sessions a few minutes apart leave no whole hour inside the range.
const Step steps[] = {{Unit::Minute, 1},  {Unit::Minute, 2}, {Unit::Minute, 5}, {Unit::Minute, 10}, {Unit::Minute, 15},
                      {Unit::Minute, 30}, {Unit::Hour, 1},   {Unit::Hour, 2},   {Unit::Hour, 3},    {Unit::Hour, 6},
                      {Unit::Hour, 12},   {Unit::Day, 1},    {Unit::Day, 2},    {Unit::Week, 1},    {Unit::Week, 2},
                      {Unit::Month, 1},   {Unit::Month, 2},  {Unit::Month, 3},  {Unit::Month, 6},   {Unit::Year, 1},
                      {Unit::Year, 2},    {Unit::Year, 5},   {Unit::Year, 10},  {Unit::Year, 20},   {Unit::Year, 50},
                      {Unit::Year, 100}};

// The first tick of a step at or after `t`.
QDateTime firstTick(const QDateTime& t, Step s)
{
    const QDate d = t.date();
    QDateTime tick;
    switch (s.unit) {
    case Unit::Minute: {
        const int minute = t.time().minute() / s.n * s.n;
        tick = QDateTime(d, QTime(t.time().hour(), minute), t.timeSpec());
        break;
    }
    case Unit::Hour: {
        const int hour = t.time().hour() / s.n * s.n;
        tick = QDateTime(d, QTime(hour, 0), t.timeSpec());
        break;
    }
    case Unit::Day:
        tick = d.startOfDay(t.timeSpec());
        break;
    case Unit::Week:
        tick = d.addDays(1 - d.dayOfWeek()).startOfDay(t.timeSpec());
        break;
    case Unit::Month:
        tick = QDate(d.year(), (d.month() - 1) / s.n * s.n + 1, 1).startOfDay(t.timeSpec());
        break;
    case Unit::Year:
        tick = QDate(d.year() / s.n * s.n, 1, 1).startOfDay(t.timeSpec());
        break;
    }
    return tick;
}

QDateTime next(const QDateTime& t, Step s)
{
    switch (s.unit) {
    case Unit::Minute:
        return t.addSecs(qint64(s.n) * 60);
    case Unit::Hour:
        return t.addSecs(qint64(s.n) * 3600);
    case Unit::Day:
        return t.addDays(s.n);
    case Unit::Week:
        return t.addDays(7 * s.n);
    case Unit::Month:
        return t.addMonths(s.n);
    case Unit::Year:
        return t.addYears(s.n);
    }
    return t;
}

QVector<QDateTime> ticksOf(const TimeRange& r, Step s, int limit)
{
    QVector<QDateTime> ticks;
    QDateTime t = firstTick(r.from, s);
    while (t < r.from)
        t = next(t, s);
    for (; t <= r.to; t = next(t, s)) {
        ticks.append(t);
        if (ticks.size() > limit)
            break;
    }
    return ticks;
}

QString label(const QDateTime& t, Unit unit, bool first)
{
    switch (unit) {
    case Unit::Minute:
    case Unit::Hour:
        // Hours and minutes say which day they belong to at midnight, and at the first tick.
        if (t.time() == QTime(0, 0))
            return t.toString(QStringLiteral("M月d日"));
        return first ? t.toString(QStringLiteral("M月d日 H:mm")) : t.toString(QStringLiteral("H:mm"));
    case Unit::Day:
    case Unit::Week:
        return t.toString(QStringLiteral("M月d日"));
    case Unit::Month:
        return t.toString(QStringLiteral("yyyy年M月"));
    case Unit::Year:
        return t.toString(QStringLiteral("yyyy年"));
    }
    return {};
}

} // namespace

TimeRange chartTimeRange(const QDateTime& first, const QDateTime& last)
{
    if (!first.isValid() || !last.isValid())
        return {};
    if (first >= last)
        return {first.addSecs(-12 * 3600), first.addSecs(12 * 3600)};
    const qint64 pad = std::max<qint64>(first.secsTo(last) / 30, 60);
    return {first.addSecs(-pad), last.addSecs(pad)};
}

QVector<TimeTick> timeTicks(const TimeRange& range, int maxTicks)
{
    if (!range.from.isValid() || !range.to.isValid() || range.from >= range.to || maxTicks < 1)
        return {};
    for (const Step& s : steps) {
        const QVector<QDateTime> ticks = ticksOf(range, s, maxTicks);
        if (ticks.size() <= maxTicks) {
            QVector<TimeTick> out;
            for (const QDateTime& t : ticks)
                out.append({t, label(t, s.unit, out.isEmpty())});
            return out;
        }
    }
    return {};
}

QString timeAxisTitle(const TimeRange& range)
{
    const QString title = QStringLiteral("交卷时间");
    if (!range.from.isValid() || !range.to.isValid())
        return title;
    const int a = range.from.date().year();
    const int b = range.to.date().year();
    return a == b ? title + QStringLiteral("（%1年）").arg(a) : title + QStringLiteral("（%1年—%2年）").arg(a).arg(b);
}

double scoreAxisTop(double highest)
{
    return highest <= 100 ? 100 : std::ceil(highest / 10) * 10;
}

QVector<QPointF> thinForDrawing(const QVector<QPointF>& points)
{
    QVector<QPointF> out;
    out.reserve(std::min<qsizetype>(points.size(), 4096));
    qsizetype i = 0;
    while (i < points.size()) {
        const qreal column = std::floor(points[i].x());
        qsizetype end = i + 1;
        qsizetype low = i, high = i;
        for (; end < points.size() && std::floor(points[end].x()) == column; ++end) {
            if (points[end].y() < points[low].y())
                low = end;
            if (points[end].y() > points[high].y())
                high = end;
        }
        // First, then the extremes in the order they came, then last; each once.
        qsizetype keep[4] = {i, std::min(low, high), std::max(low, high), end - 1};
        for (int k = 0; k < 4; ++k)
            if (k == 0 || keep[k] != keep[k - 1])
                out.append(points[keep[k]]);
        i = end;
    }
    return out;
}

QString pointText(const QString& series, const TrendPoint& point)
{
    return series + QStringLiteral("　") + point.when.toString(QStringLiteral("yyyy年M月d日 H:mm")) +
           QStringLiteral("　成绩 ") + QString::number(point.score, 'g', 7);
}
