#include "exam/ExamEnding.h"
#include "board/AppContext.h"
#include "exam/ExamMarking.h"
#include "platform/Desktop.h"
#include "platform/WindowHub.h"
#include "platform/WindowNames.h"

#include <QStringList>
#include <QWidget>

bool EndExam(WindowHub& hub, QWidget* parent, int rightCount)
{
    AppContext& ctx = hub.context();
    const QString& title = ctx.settings.BrandLine;
    if (rightCount < ctx.session.QuestionCount) {
        const MsgAnswer a = hub.desktop().message(
            parent, QStringLiteral("您还没有全部订正，确定退出吗？\n取消后点击做错题号可返回修改。"), title,
            MsgButtons::OkCancel, true);
        if (a != MsgAnswer::Ok)
            return false;
    }
    ctx.score.CorrectedScore = CorrectedScoreAtEnd(ctx, rightCount);
    const FinishResult done = FinishExam(ctx);
    QStringList problems;
    if (!done.statisticsSaved)
        problems << QStringLiteral("本次考试的做题记录没能保存到题库：%1").arg(done.statisticsError);
    if (!done.rowStored)
        problems << QStringLiteral("本次考试的成绩没能保存：%1").arg(done.rowError) +
                        (done.rowKept ? QStringLiteral("\n下次启动程序时会再保存一次。") : QString());
    if (!problems.isEmpty())
        hub.desktop().message(parent, problems.join(u'\n'), title, MsgButtons::Ok, true);

    hub.show(WindowNames::Mainbd);
    for (const QString& name : {WindowNames::Formcsdt, WindowNames::Form4})
        if (QWidget* w = hub.find(name))
            hub.unload(w);
    return true;
}
