#pragma once
#include <QString>
#include <QVector>

struct AppContext;
struct PendingCount;

// What the boards write to the bank: the counters of judgements and the learner's mark (every board).
// The exam's marking keeps its own transaction, which also marks the exam's resume record. A counter write the bank
// refuses (a file locked by another program, say) is not lost: it stays in the session's PendingCounts and goes again
// with the next write of the session, whichever board makes it, and at the session's end.

// Raises the counters of `counts` and of every count still pending, all in one transaction, as
// increments keyed by rowid (a count written late never undoes one written in between). True when
// nothing is left pending; otherwise all of them stay pending and false comes back with `error`.
bool WriteCounts(AppContext& ctx, const QVector<PendingCount>& counts = {}, QString* error = nullptr);

// Stores the learner's mark on the paper's current record at once, after the pending counts have been
// tried. False (with `error`) when the mark could not be written.
bool WriteQuestionMark(AppContext& ctx, bool marked, QString* error = nullptr);
