#include "store/ScoreRecord.h"
#include "store/BankSchema.h"
#include "store/Connection.h"
#include "store/Statement.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

namespace {

const QString scoreColumnList = QStringLiteral("练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时");

QVariantList values(const KeptScoreRow& r)
{
    return {r.mode,           r.endedAt,       r.bankName,      r.chapterLabel, r.firstScore,
            r.correctedScore, r.questionTotal, r.answeredCount, r.elapsedText};
}

// The row's identity: the same test as a row stored before the program stopped.
const QString sameRow = QStringLiteral("练习方式=? and 交卷时间=? and 考试科目=? and 章节号=? and 用时=?");
QVariantList identity(const KeptScoreRow& r)
{
    return {r.mode, r.endedAt, r.bankName, r.chapterLabel, r.elapsedText};
}

} // namespace

QString scoreTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

KeptScoreRow scoreRowToStore(const StoreContext& ctx, const QString& mode, const QDateTime& when)
{
    KeptScoreRow r;
    r.mode = mode;
    r.endedAt = scoreTimeText(when);
    r.bankName = ctx.bank.BankName;
    r.chapterLabel = ctx.bank.ChapterLabel;
    r.firstScore = double(ctx.score.FirstScore);
    r.correctedScore = double(ctx.score.CorrectedScore);
    r.questionTotal = ctx.score.SessionQuestionTotal;
    r.answeredCount = ctx.score.AnsweredCount;
    r.elapsedText = ctx.score.ElapsedText;
    return r;
}

bool AppendScoreRow(StoreContext& ctx, const QString& mode, QString* error, const QDateTime& when)
{
    bool stored = false;
    try {
        const ScoreStoreUse store(ctx);
        store.connection().execute(
            QStringLiteral("insert into score(%1) values(?,?,?,?,?,?,?,?,?)").arg(scoreColumnList),
            values(scoreRowToStore(ctx, mode, when)));
        stored = true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
    } catch (const std::exception&) {
        // The session ends all the same: nothing may escape from here.
        if (error)
            *error = QStringLiteral("成绩没有保存：发生了意外错误。");
    }
    ctx.score.AnsweredCount = 0;
    return stored;
}

void keepScoreRow(Connection& bank, const KeptScoreRow& row)
{
    createKeptScoreTable(bank);
    bank.executeRaw(QStringLiteral("insert into keptscore(%1) values(?,?,?,?,?,?,?,?,?)").arg(scoreColumnList),
                    values(row));
}

void forgetKeptScoreRow(Connection& bank, const KeptScoreRow& row)
{
    if (!hasKeptScoreTable(bank))
        return;
    bank.executeRaw(
        QStringLiteral("delete from keptscore where rowid = (select min(rowid) from keptscore where %1)").arg(sameRow),
        identity(row));
}

QVector<KeptScoreRow> readKeptScoreRows(Connection& bank)
{
    QVector<KeptScoreRow> rows;
    if (!hasKeptScoreTable(bank))
        return rows;
    auto st = bank.prepare(QStringLiteral("select %1 from keptscore order by rowid").arg(scoreColumnList));
    while (st->step()) {
        KeptScoreRow r;
        r.mode = st->column(0).toString();
        r.endedAt = st->column(1).toString();
        r.bankName = st->column(2).toString();
        r.chapterLabel = st->column(3).toString();
        r.firstScore = st->column(4).toDouble();
        r.correctedScore = st->column(5).toDouble();
        r.questionTotal = st->column(6).toInt();
        r.answeredCount = st->column(7).toInt();
        r.elapsedText = st->column(8).toString();
        rows << r;
    }
    return rows;
}

bool storeScoreRow(StoreContext& ctx, const KeptScoreRow& row, QString* error, bool* wasThere)
{
    if (wasThere)
        *wasThere = false;
    try {
        const ScoreStoreUse store(ctx);
        Connection& score = store.connection();
        if (score.scalar(QStringLiteral("select count(*) from score where %1").arg(sameRow), identity(row)).toInt() >
            0) {
            if (wasThere)
                *wasThere = true;
            return true;
        }
        score.execute(QStringLiteral("insert into score(%1) values(?,?,?,?,?,?,?,?,?)").arg(scoreColumnList),
                      values(row));
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = e.message();
    } catch (const std::exception&) {
        if (error)
            *error = QStringLiteral("成绩没有保存：发生了意外错误。");
    }
    return false;
}

KeptRowsResult StoreKeptScoreRows(StoreContext& ctx)
{
    KeptRowsResult result;
    try {
        Connection bank;
        openDataFile(bank, ctx.bankFile(), ctx.keys);
        bank.setBusyTimeout(ctx.busyTimeout);
        const QVector<KeptScoreRow> rows = readKeptScoreRows(bank);
        for (const KeptScoreRow& row : rows) {
            QString error;
            bool wasThere = false;
            if (!storeScoreRow(ctx, row, &error, &wasThere)) {
                ++result.left;
                result.error = error;
                continue;
            }
            if (!wasThere)
                ++result.stored;
            try {
                Transaction t(bank);
                forgetKeptScoreRow(bank, row);
                t.commit();
            } catch (const StoreError&) {
                // The row is in score.dat: at the next start it is found there and forgotten then.
            }
        }
    } catch (const StoreError& e) {
        // test.dat is told where it is used; the kept rows wait there.
        result.error = e.message();
    }
    return result;
}

QString KeptRowsResult::message() const
{
    QStringList lines;
    if (stored > 0)
        lines << QStringLiteral("上次没能保存的%1条成绩记录，现已补存到成绩记录。").arg(stored);
    if (left > 0)
        lines << QStringLiteral("上次没能保存的%1条成绩记录仍然没能保存：%2\n下次启动程序时会再保存一次。")
                     .arg(left)
                     .arg(error);
    return lines.join(u'\n');
}
