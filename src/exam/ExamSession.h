#pragma once

struct AppContext;

// The mock exam's state in the session (ExamMarked, MarkedAnswers, StatisticsPending, ExamChapter,
// ExamJournalOpen, ExamClockToResume) and the values of its score row change only through these named
// steps, so that a new paper, the first hand-in and the end of an exam always leave the same state.
class ExamSession {
  public:
    explicit ExamSession(AppContext& ctx) : m_ctx(ctx) {}

    // The session's paper (just opened) is the exam of chapter `chapter`: nothing handed in, no resume
    // record yet, no clock to take over, the score row's values empty.
    void start(int chapter);
    // The first hand-in: fixes ElapsedText, FirstScore and AnsweredCount, and keeps the answers as they
    // stand for the bank's counters, which are pending until countersSaved(). Later hand-ins change
    // nothing: false when this was not the first.
    bool handIn(int elapsedSeconds);
    // The counters of the first hand-in are in the bank.
    void countersSaved();
    // The exam is over, stored or not, or could not be taken up again: the paper and the bank closed,
    // nothing of the exam left in the session.
    void end();

  private:
    AppContext& m_ctx;
};
