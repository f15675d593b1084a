#include "practice/PracticeSession.h"
#include "board/AppContext.h"
#include "board/BankWrites.h"
#include "board/ClockText.h"
#include "board/SessionAssembly.h"
#include "practice/PracticeLogic.h"
#include "store/ScoreRecord.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QDateTime>

bool PracticeSession::redo()
{
    SessionState& s = m_ctx.session;
    s.SessionPaper.reset();
    if (!m_ctx.QuestionBankStore)
        throw StoreError(QStringLiteral("题库没有打开。"));
    StartRedoPass(m_ctx);
    return s.SessionPaper && s.SessionPaper->recordCount() > 0;
}

QString PracticeSession::end(int firstRightRate, int elapsedSeconds)
{
    SessionState& s = m_ctx.session;
    m_ctx.score.FirstScore = float(firstRightRate);
    m_ctx.score.CorrectedScore = 0;
    m_ctx.score.ElapsedText = hoursMinutesSeconds(elapsedSeconds);
    // The last chance for judgements a locked file kept out.
    QString unsavedWhy;
    WriteCounts(m_ctx, {}, &unsavedWhy);
    const int unsaved = int(s.PendingCounts.size());
    s.PendingCounts.clear();
    const int judged = m_ctx.score.AnsweredCount;
    const QDateTime when = QDateTime::currentDateTime();
    const KeptScoreRow row = scoreRowToStore(m_ctx, s.SessionMode, when);
    QString error;
    const bool stored = AppendScoreRow(m_ctx, s.SessionMode, &error, when);
    // A row score.dat refused waits in the bank, as the mock exam's does, for the next start.
    bool kept = false;
    if (!stored && m_ctx.QuestionBankStore && m_ctx.QuestionBankStore->isOpen()) {
        try {
            Transaction t(*m_ctx.QuestionBankStore);
            keepScoreRow(*m_ctx.QuestionBankStore, row);
            t.commit();
            kept = true;
        } catch (const StoreError&) {
            // Told below as not stored.
        }
    }
    m_ctx.score.FirstScore = 0;
    m_ctx.score.CorrectedScore = 0;
    s.SessionPaper.reset();
    CloseQuestionBankStore(m_ctx);
    return PracticeEndMessage(stored, error, judged, unsaved, unsavedWhy, kept);
}
