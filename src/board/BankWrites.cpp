#include "board/BankWrites.h"
#include "board/AppContext.h"
#include "store/Recordset.h"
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
    for (const PendingCount& c : counts)
        ctx.QuestionBankStore->executeRaw(sql, {c.right ? 1 : 0, c.clearsSessionFlag ? 1 : 0, c.rowid});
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
        t.commit();
        pending.clear();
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
