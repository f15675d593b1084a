#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

struct AppContext;

// The score table as the score history lists it: the field names as headers, then every row,
// newest first, each value in its text form (texts as stored, numbers in plain decimal).
struct ScoreHistory {
    QStringList headers;
    QVector<QStringList> rows;
};

// "select * from score order by  交卷时间 desc " on score.dat, opened for this read and closed after
// it. Throws StoreError (the score store closed again).
ScoreHistory ReadScoreHistory(AppContext& ctx);

// The list's column widths (twips) and alignments by position, for the nine columns of the table.
struct ScoreColumn {
    int width;
    enum class Align { Left, Right, Centre } align;
};
const QVector<ScoreColumn>& scoreColumns();
