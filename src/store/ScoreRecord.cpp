#include "store/ScoreRecord.h"
#include "store/StoreContext.h"
#include "store/StoreError.h"

QString scoreTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool AppendScoreRow(StoreContext& ctx, const QString& mode, QString* error, const QDateTime& when)
{
    bool stored = false;
    try {
        const ScoreStoreUse store(ctx);
        store.connection().execute(
            QStringLiteral("insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时) "
                           "values(?,?,?,?,?,?,?,?,?)"),
            {mode, scoreTimeText(when), ctx.bank.BankName, ctx.bank.ChapterLabel, double(ctx.score.FirstScore),
             double(ctx.score.CorrectedScore), ctx.score.SessionQuestionTotal, ctx.score.AnsweredCount,
             ctx.score.ElapsedText});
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
