#include "board/SessionAssembly.h"
#include "board/AppContext.h"
#include "board/BankStatements.h"
#include "board/QuestionTypes.h"
#include "platform/WindowNames.h"
#include "store/Transaction.h"

#include <QStringList>

namespace {
const QString browserBoard = WindowNames::Formlxdt;
const QString plainBoard = WindowNames::Formlxty;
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
    // Every record's da as LoadAnswerKey reads it, in one pass over the rows: a whole-bank session
    // must not read every question's texts for its key.
    const std::vector<QVariant> keys = rs.columnValues(QStringLiteral("da"));
    for (int i = 0; i < n; ++i)
        s.AnswerKey[i + 1] = keys[size_t(i)].toString();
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
    QList<int> chosenTypes;
    for (int i = 0; i < QuestionTypes::Count; ++i)
        if (QuestionTypes::count(m, i) > 0)
            chosenTypes << QuestionTypes::code(i);

    // One statement leaves the flags as "update T set havesel=0" followed by the flagging of each
    // chosen type would: 1 on exactly the chosen rows, 0 on every other, whatever they held before
    // (null, 2 or text included). Only rows whose flag changes are written, so the same choice taken
    // up again writes next to nothing. It is one transaction; "or fail" spares the engine the
    // statement journal it would otherwise keep in memory for a statement inside a transaction
    // (a copy of every page the statement changes): a failure rolls the whole transaction back.
    {
        Transaction t(db);
        db.execute(BankStatements::setSessionFlags(b.BankTable, chosenTypes, b.ChapterFilter, b.HistoryFilter));
        t.commit();
    }
    if (chosenTypes.contains(5) || chosenTypes.contains(6))
        s.BrowserBoardActive = true;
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
    // The rows still flagged, in the same order. A keyset cursor, where the redo pass was once a
    // static one: nothing but this cursor writes to them during the pass, so the two show the same,
    // and a static cursor would hold every remaining question whole in memory.
    s.SessionPaper = std::make_unique<Recordset>(*ctx.QuestionBankStore,
                                                 BankStatements::openSession(ctx.bank.BankTable), CursorKind::Keyset);
    FillAnswerArrays(ctx);
    s.QuestionCount = firstPassCount;
    return s.BrowserBoardActive ? browserBoard : plainBoard;
}
