#include "board/BankWrites.h"
#include "board/AppContext.h"
#include "board/ReviewStates.h"
#include "store/Recordset.h"
#include "store/ReviewTables.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

void RaiseCounters(AppContext& ctx, const QVector<PendingCount>& counts)
{
    if (!ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开，做题记录无法写入。"));
    const QString& table = ctx.bank.BankTable;
    checkedBankName(table);
    const QString sql = QStringLiteral("update %1 set selnum=selnum+1, rightnum=rightnum+?, "
                                       "havesel=case when ? then 0 else havesel end where rowid=?")
                            .arg(table);
    Connection& db = *ctx.QuestionBankStore;
    // A data folder of an earlier build gains the review table here, in the same transaction.
    createReviewTable(db);
    const qint64 now = ctx.now().toSecsSinceEpoch();
    for (const PendingCount& c : counts) {
        db.executeRaw(sql, {c.right ? 1 : 0, c.clearsSessionFlag ? 1 : 0, c.rowid});
        if (ctx.crashProbe)
            ctx.crashProbe("counter-raised");
        // Each judgement that raises a question's counters moves its review state on: right is
        // "good", wrong is "again".
        if (db.changes() > 0)
            recordReview(db, table, c.rowid, c.right, c.judgedAt > 0 ? c.judgedAt : now);
    }
}

bool WriteCounts(AppContext& ctx, const QVector<PendingCount>& counts, QString* error)
{
    QVector<PendingCount>& pending = ctx.session.PendingCounts;
    pending += counts;
    if (pending.isEmpty())
        return true;
    try {
        if (!ctx.QuestionBankStore)
            throw StoreError(QStringLiteral("题库没有打开，做题记录无法写入。"));
        Transaction t(*ctx.QuestionBankStore);
        RaiseCounters(ctx, pending);
        if (ctx.crashProbe)
            ctx.crashProbe("counts-before-commit");
        t.commit();
        pending.clear();
        if (ctx.crashProbe)
            ctx.crashProbe("counts-after-commit");
        // The paper shows the counters as the bank now holds them.
        if (ctx.session.SessionPaper)
            ctx.session.SessionPaper->refresh();
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool WriteQuestionMark(AppContext& ctx, bool marked, QString* error)
{
    // Counts still waiting go first; when they fail again they stay waiting, the mark is tried alone.
    WriteCounts(ctx);
    Recordset* rs = ctx.session.SessionPaper.get();
    try {
        if (!rs)
            throw StoreError(QStringLiteral("没有打开的试题。"));
        rs->setField(QStringLiteral("bz"), marked);
        rs->update();
        return true;
    } catch (const StoreError& e) {
        if (rs)
            rs->cancelUpdate();
        if (error)
            *error = e.message();
        return false;
    }
}
