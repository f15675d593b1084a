#pragma once
#include <QString>

struct AppContext;

// The steps of a practice session after it has started (AssemblePracticeSession, board/SessionAssembly.h,
// which smart selection calls): the redo pass and the end. No widgets: the boards show what these do.
class PracticeSession {
  public:
    explicit PracticeSession(AppContext& ctx) : m_ctx(ctx) {}

    // Reopens the session over the questions not yet answered right at a first judgement. False when
    // none is left. Throws StoreError.
    bool redo();
    // Ends the session: the last try of the judgements still pending, the score row (the first-right
    // rate as its score, the time used), then the paper and the bank closed. Returns what to tell the
    // learner, empty when all went well.
    QString end(int firstRightRate, int elapsedSeconds);

  private:
    AppContext& m_ctx;
};
