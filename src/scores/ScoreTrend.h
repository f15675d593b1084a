#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

struct AppContext;

// One row of the score table as the trend reads it: 练习方式, 交卷时间 and 成绩, as stored.
struct ScoreRow {
    QString mode;
    QVariant when;
    QVariant score;
};

struct TrendPoint {
    QDateTime when;
    double score = 0;
    bool operator==(const TrendPoint&) const = default;
};

// The score trend: the mock exams ("全真模式") and the practice sessions ("练习模式") as two series,
// each in the order of 交卷时间 (rows stored at the same moment keep the table's order), the scores
// as stored.
struct ScoreTrend {
    QVector<TrendPoint> exams;
    QVector<TrendPoint> practice;
    // Rows left out because their time, score or mode cannot be read.
    int unreadable = 0;

    bool isEmpty() const { return exams.isEmpty() && practice.isEmpty(); }
    QDateTime first() const;
    QDateTime last() const;
    double highest() const;
};

// 交卷时间 as this program stores it ("2024-05-01 09:30:00") or as older files may hold it
// ("2024/5/1 9:30:00", ISO with a "T", a date alone). Invalid when none fits. The result is the
// wall-clock time as stored, held as UTC: no time zone rule can move, merge or drop a learner's
// points, and comparing them costs no zone look-ups.
QDateTime parseScoreTime(const QVariant& stored);

ScoreTrend buildScoreTrend(const QVector<ScoreRow>& rows);

// Every row of the score table, read on score.dat opened for this read and closed after it.
// Throws StoreError (the score store closed again).
QVector<ScoreRow> ReadScoreRows(AppContext& ctx);
