#include "store/BackupRetention.h"

#include <QSet>
#include <algorithm>

namespace {
int weekOf(const QDate& d)
{
    int year = 0;
    const int week = d.weekNumber(&year);
    return year * 100 + week;
}
} // namespace

QVector<QDateTime> BackupRetention::keep(const QVector<QDateTime>& taken)
{
    QVector<QDateTime> newestFirst = taken;
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    QSet<QDate> days;
    QSet<int> weeks;
    QVector<QDateTime> kept;
    for (const QDateTime& t : newestFirst) {
        bool keepIt = false;
        // The first seen of a day (or week) is its newest copy.
        if (!days.contains(t.date()) && days.size() < DailyCopies) {
            days.insert(t.date());
            keepIt = true;
        }
        if (!weeks.contains(weekOf(t.date())) && weeks.size() < WeeklyCopies) {
            weeks.insert(weekOf(t.date()));
            keepIt = true;
        }
        if (keepIt)
            kept << t;
    }
    return kept;
}

bool BackupRetention::due(const QVector<QDateTime>& taken, const QDateTime& now)
{
    return std::none_of(taken.begin(), taken.end(), [&](const QDateTime& t) { return t.date() == now.date(); });
}
