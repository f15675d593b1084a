#include "SessionAssembly.h"
#include "AppContext.h"
#include "BankStatements.h"

#include <QStringList>

namespace {
const QString browserBoard = QStringLiteral("Formlxdt");
const QString plainBoard = QStringLiteral("Formlxty");
} // namespace

void LoadAnswerKey(AppContext& ctx)
{
    SessionState& s = ctx.session;
    const int pos = s.SessionPaper->absolutePosition();
    if (pos >= 1 && pos < s.AnswerKey.size())
        s.AnswerKey[pos] = s.SessionPaper->field(QStringLiteral("da")).toString();
}

void FillAnswerArrays(AppContext& ctx)
{
    SessionState& s = ctx.session;
    Recordset& rs = *s.SessionPaper;
    const int n = rs.recordCount();
    s.AnswerKey = QVector<QString>(n + 1);
    s.GivenAnswers = QVector<QString>(n + 1);
    if (n == 0)
        return;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        LoadAnswerKey(ctx);
    rs.moveFirst();
}

QString AssemblePracticeSession(AppContext& ctx)
{
    SessionState& s = ctx.session;
    const BankContext& b = ctx.bank;
    Connection& db = *ctx.QuestionBankStore;
    s.BrowserBoardActive = false;
    s.SessionPaper.reset();
    s.PendingCounts.clear();

    const ExamComposition& m = ctx.settings.composition;
    const std::pair<int, int> types[] = {
        {1, m.MNdaixt}, {2, m.MNduoxt}, {3, m.MNpaixt}, {5, m.MNbudxt}, {6, m.MNalixt}};
    QStringList chosenTypes;
    for (const auto& [type, count] : types)
        if (count > 0)
            chosenTypes << QString::number(type);

    // The flags must end as "update T set havesel=0" followed by the flagging of each chosen type
    // would leave them: 1 on exactly the chosen rows, 0 on every other. A question row is large and
    // every write rewrites all of it, so no row is written that already holds its final flag:
    // - only flagged rows are cleared (found through the havesel index; havesel is never null), and
    //   not those about to be flagged again ("is not 1" also clears rows whose filter is null);
    // - a chosen row is flagged only when it does not hold 1 already.
    // A learner who takes up the same choice again, as after a session left half done, then has
    // next to nothing written.
    db.begin();
    try {
        db.execute(BankStatements::clearFlags(b.BankTable) +
                   QStringLiteral(" where (havesel<0 or havesel>0) and (tx in (%1)").arg(chosenTypes.join(u',')) +
                   b.ChapterFilter + b.HistoryFilter + QStringLiteral(") is not 1"));
        for (const auto& [type, count] : types) {
            if (count <= 0)
                continue;
            db.execute(BankStatements::flagType(b.BankTable, type, b.ChapterFilter, b.HistoryFilter) +
                       QStringLiteral(" and havesel<>1"));
            if (type == 5 || type == 6)
                s.BrowserBoardActive = true;
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    s.FirstRightCount = 0;

    s.SessionPaper = std::make_unique<Recordset>(db, BankStatements::openSession(b.BankTable), CursorKind::Keyset);
    s.QuestionCount = s.SessionPaper->recordCount();
    FillAnswerArrays(ctx);
    return (m.MNalixt != 0 || m.MNbudxt != 0) ? browserBoard : plainBoard;
}

QString StartRedoPass(AppContext& ctx)
{
    SessionState& s = ctx.session;
    const int firstPassCount = s.QuestionCount;
    s.SessionPaper.reset();
    s.SessionPaper = std::make_unique<Recordset>(*ctx.QuestionBankStore,
                                                 BankStatements::openSession(ctx.bank.BankTable), CursorKind::Static);
    FillAnswerArrays(ctx);
    s.QuestionCount = firstPassCount;
    return s.BrowserBoardActive ? browserBoard : plainBoard;
}
