#pragma once
#include <QString>
#include <QVector>

struct AppContext;
struct PendingCount;

// What the boards write to the bank: the counters of judgements and the learner's mark (every board).
// A counter write the bank refuses (a file locked by another program, say) is not lost: it stays in the
// session's PendingCounts and goes again with the next write of the session, whichever board makes it,
// and at the session's end.

// The one way a counter is raised: selnum + 1, rightnum + 1 when right, havesel := 0 when the count
// clears the session flag, as increments keyed by rowid in BankTable, inside the caller's transaction
// (the exam's marking writes its resume record in the same one). Each raised question's review state
// moves on in the same transaction (board/ReviewStates.h), at the count's judgedAt or now, so that a
// crash leaves the counters and the review state both written or neither. Throws StoreError.
void RaiseCounters(AppContext& ctx, const QVector<PendingCount>& counts);

// Raises the counters of `counts` and of every count still pending, all in one transaction, as
// increments keyed by rowid (a count written late never undoes one written in between). True when
// nothing is left pending; otherwise all of them stay pending and false comes back with `error`.
bool WriteCounts(AppContext& ctx, const QVector<PendingCount>& counts = {}, QString* error = nullptr);

// Stores the learner's mark on the paper's current record at once, after the pending counts have been
// tried. False (with `error`) when the mark could not be written.
bool WriteQuestionMark(AppContext& ctx, bool marked, QString* error = nullptr);
