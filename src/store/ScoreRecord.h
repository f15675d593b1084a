#pragma once
#include <QDateTime>
#include <QString>

struct StoreContext;

// The form of 交卷时间 in score.dat: sorts by text in time order across days, months and years.
QString scoreTimeText(const QDateTime& when);

// Stores one score row from the session values with bound parameters, then sets AnsweredCount to 0.
// Returns false (and fills `error` when given) when the row could not be stored; never throws.
bool AppendScoreRow(StoreContext& ctx, const QString& mode, QString* error = nullptr,
                    const QDateTime& when = QDateTime::currentDateTime());
