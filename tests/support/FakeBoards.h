#pragma once
#include "board/AppContext.h"
#include "platform/WindowHub.h"
#include "store/Recordset.h"

#include <QWidget>

// Stand-ins for the answer boards in the tests of the windows that open them: each records how often
// it was asked to show its first question and where the session's paper stood at that moment.
template <typename View> class FakeBoardOf : public QWidget, public View {
  public:
    explicit FakeBoardOf(AppContext& ctx) : m_ctx(ctx) {}
    int shows = 0;
    int positionAtShow = 0;

  protected:
    void recordShow()
    {
        ++shows;
        positionAtShow = m_ctx.session.SessionPaper ? m_ctx.session.SessionPaper->absolutePosition() : 0;
    }

  private:
    AppContext& m_ctx;
};

// A practice board ("Formlxty" or "Formlxdt").
class FakeBoard : public FakeBoardOf<PracticeQuestionView> {
  public:
    using FakeBoardOf::FakeBoardOf;
    void ShowPracticeQuestion() override { recordShow(); }
};

// The exam board ("Formcsdt").
class FakeExamBoard : public FakeBoardOf<ExamQuestionView> {
  public:
    using FakeBoardOf::FakeBoardOf;
    void ShowExamQuestion() override { recordShow(); }
};
