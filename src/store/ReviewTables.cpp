#include "store/ReviewTables.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

namespace {

const QString examDateTable = QStringLiteral("examdate");

} // namespace

QString reviewTableName()
{
    return QStringLiteral("reviewstate");
}

void createReviewTable(Connection& bank)
{
    // A judgement finds its row by the key's index; the counts and the plan read the indexes alone.
    bank.executeRaw(QStringLiteral(
        "create table if not exists reviewstate (bank text not null, qid integer not null, stability real, "
        "difficulty real, due integer, lastreview integer, reviews integer, lapses integer, streak integer, "
        "primary key (bank, qid))"));
    bank.executeRaw(
        QStringLiteral("create index if not exists reviewstate_due on reviewstate (bank, due, lastreview, qid)"));
    bank.executeRaw(QStringLiteral("create index if not exists reviewstate_book on reviewstate (bank, qid, lapses, "
                                   "streak) where lapses>0 and streak<3"));
}

bool hasReviewTable(Connection& bank)
{
    return !storedTableName(bank, reviewTableName()).isEmpty();
}

bool isReviewTable(const QString& name)
{
    return name.compare(reviewTableName(), Qt::CaseInsensitive) == 0;
}

void createExamDateTable(Connection& score)
{
    score.executeRaw(QStringLiteral("create table if not exists examdate (examdate text)"));
}

std::optional<QDate> ReadExamDate(StoreContext& ctx)
{
    ScoreStoreUse use(ctx);
    Connection& c = use.connection();
    if (storedTableName(c, examDateTable).isEmpty())
        return std::nullopt;
    const QVariant stored = c.scalar(QStringLiteral("select examdate from examdate order by rowid desc limit 1"));
    if (!stored.isValid() || stored.isNull() || stored.toString().trimmed().isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(stored.toString().trimmed(), Qt::ISODate);
    if (!date.isValid())
        throw StoreError(
            QStringLiteral("考试日期记录已损坏：“%1”不是日期（%2）。").arg(stored.toString(), ctx.scoreFile()));
    return date;
}

void WriteExamDate(StoreContext& ctx, const std::optional<QDate>& date)
{
    ScoreStoreUse use(ctx);
    Connection& c = use.connection();
    Transaction t(c);
    createExamDateTable(c);
    c.executeRaw(QStringLiteral("delete from examdate"));
    if (date && date->isValid())
        c.executeRaw(QStringLiteral("insert into examdate (examdate) values (?)"), {date->toString(Qt::ISODate)});
    t.commit();
}
