#include "exam/ExamSession.h"
#include "board/AppContext.h"
#include "board/ClockText.h"
#include "exam/ExamMarking.h"

void ExamSession::start(int chapter)
{
    SessionState& s = m_ctx.session;
    s.CurrentPosition = 0;
    s.ExamChapter = chapter;
    s.ExamJournalOpen = false;
    s.ExamClockToResume.reset();
    s.ExamMarked = false;
    s.MarkedAnswers.clear();
    s.StatisticsPending = false;
    m_ctx.score.FirstScore = 0;
    m_ctx.score.CorrectedScore = 0;
    m_ctx.score.AnsweredCount = 0;
    m_ctx.score.ElapsedText.clear();
}

bool ExamSession::handIn(int elapsedSeconds)
{
    SessionState& s = m_ctx.session;
    if (s.ExamMarked)
        return false;
    s.ExamMarked = true;
    m_ctx.score.ElapsedText = hoursMinutesSeconds(elapsedSeconds);
    m_ctx.score.FirstScore = PointsScore(m_ctx);
    int answered = 0;
    for (int i = 1; i <= s.QuestionCount; ++i)
        if (!s.GivenAnswers.value(i).isEmpty())
            ++answered;
    m_ctx.score.AnsweredCount = answered;
    s.MarkedAnswers = s.GivenAnswers;
    s.StatisticsPending = true;
    return true;
}

void ExamSession::countersSaved()
{
    m_ctx.session.StatisticsPending = false;
    m_ctx.session.MarkedAnswers.clear();
}

void ExamSession::end()
{
    SessionState& s = m_ctx.session;
    s.SessionPaper.reset();
    CloseQuestionBankStore(m_ctx);
    s.ExamMarked = false;
    s.ExamChapter = 0;
    s.ExamJournalOpen = false;
    s.ExamClockToResume.reset();
    s.StatisticsPending = false;
    s.MarkedAnswers.clear();
    m_ctx.score.FirstScore = 0;
}
