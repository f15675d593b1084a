#pragma once
#include <QDateTime>
#include <QVector>

// Which automatic backups of a data folder are kept: the newest copy of each of the last 7 days that
// have one, and the newest copy of each of the last 4 weeks (Monday to Sunday) that have one. A learner
// away for a month still finds copies of before; copies of one day beyond its newest are dropped.
// Plain arithmetic on the times the copies were taken, so the rule is tested on its own.
class BackupRetention {
  public:
    static constexpr int DailyCopies = 7;
    static constexpr int WeeklyCopies = 4;

    // The copies to keep of `taken` (any order), newest first.
    static QVector<QDateTime> keep(const QVector<QDateTime>& taken);
    // At most one copy a day: true when none of `taken` is of `now`'s date.
    static bool due(const QVector<QDateTime>& taken, const QDateTime& now);
};
