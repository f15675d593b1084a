#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

struct AppContext;

// The score table as the score history lists it: the field names as headers, then every row,
// newest first, each value in its text form (texts as stored, numbers in plain decimal, 交卷时间 as
// scoreTimeShown gives it).
struct ScoreHistory {
    QStringList headers;
    QVector<QStringList> rows;
};

// "select * from score order by  交卷时间 desc " on score.dat, opened for this read and closed after
// it. Throws StoreError (the score store closed again).
ScoreHistory ReadScoreHistory(AppContext& ctx);

// 交卷时间 as a learner reads it at a glance: "2026-12-13 12:05" for the stored "2026-12-13 12:05:41";
// a text in any other form is shown as stored.
QString scoreTimeShown(const QString& stored);

// The list's column widths (twips) and alignments by position, for the nine columns of the table.
struct ScoreColumn {
    int width;
    enum class Align { Left, Right, Centre } align;
};
const QVector<ScoreColumn>& scoreColumns();
