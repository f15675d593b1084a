#include "exam/ExamAssembly.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "board/SessionAssembly.h"
#include "exam/ExamSession.h"
#include "store/StoreError.h"

ExamPoints examModePoints()
{
    ExamPoints p;
    p.DFdaixt = 1;
    p.DFduoxt = 2;
    p.DFpaixt = 1;
    p.DFbudxt = 2;
    p.DFalixt = 2;
    return p;
}

ExamPaperResult AssembleExamPaper(AppContext& ctx, int chapter, const QString& sessionTitle)
{
    if (!ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开。"));
    SettingsGlobals& settings = ctx.settings;
    settings.ExamTimeLimit = ExamModeTimeLimit;
    settings.points = examModePoints();
    ctx.session.SessionMode = QStringLiteral("全真模式");
    ctx.bank.BankTitle = sessionTitle;

    // A keyset cursor re-reads a record whenever it moves to it, so after a marking that could not be
    // written (and was rolled back) the board shows what the bank really holds.
    auto paper = std::make_unique<Recordset>(
        *ctx.QuestionBankStore, BankStatements::openPaper(ctx.bank.BankTable, chapter), CursorKind::Keyset);
    ExamComposition m;
    for (paper->moveFirst(); !paper->eof(); paper->moveNext()) {
        switch (paper->field(QStringLiteral("tx")).toInt()) {
        case 1:
            ++m.MNdaixt;
            break;
        case 2:
            ++m.MNduoxt;
            break;
        case 3:
            ++m.MNpaixt;
            break;
        case 5:
            ++m.MNbudxt;
            break;
        case 6:
            ++m.MNalixt;
            break;
        default:
            break;
        }
    }
    settings.composition = m;
    ctx.score.SessionQuestionTotal = m.total();
    if (m.total() == 0)
        return ExamPaperResult::NoQuestions;

    SessionState& s = ctx.session;
    s.SessionPaper = std::move(paper);
    s.QuestionCount = s.SessionPaper->recordCount();
    ctx.score.SessionQuestionTotal = s.QuestionCount;
    FillAnswerArrays(ctx); // leaves the paper on its first record
    ExamSession(ctx).start(chapter);
    return ExamPaperResult::Ready;
}
