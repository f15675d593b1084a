#include "app/Windows.h"
#include "app/Mainbd.h"
#include "app/Welcome.h"
#include "editors/Form2.h"
#include "editors/FormUp.h"
#include "exam/ExamAssembly.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "platform/AppHub.h"
#include "platform/WindowNames.h"
#include "practice/PracticeBoard.h"
#include "scores/Form1.h"
#include "scores/ProgressWindow.h"
#include "selection/Selmnsj.h"
#include "selection/Seltkfg.h"

void registerAllWindows(AppHub& hub)
{
    hub.registerWindowClass<Welcome>(WindowNames::Welcome);
    hub.registerWindowClass<Mainbd>(WindowNames::Mainbd);
    hub.registerWindowClass<Seltkfg>(WindowNames::Seltkfg);
    hub.registerWindowClass<Selmnsj>(WindowNames::Selmnsj);
    hub.registerWindowClass<PracticeBoard>(WindowNames::Formlxty, PracticeBoard::Layout::Plain);
    hub.registerWindowClass<PracticeBoard>(WindowNames::Formlxdt, PracticeBoard::Layout::Browser);
    // The practice boards' editors: colours ("自定颜色") and the question ("自写解析"). Form2 throws
    // StoreError when the settings file cannot be opened: the board says it cannot show it.
    hub.registerWindowClass<Form2>(WindowNames::Form2);
    hub.registerWindowClass<FormUp>(WindowNames::FormUp);
    // The score history throws StoreError when the score table cannot be read: the main board says why.
    hub.registerWindowClass<Form1>(WindowNames::Form1);
    hub.registerWindowClass<Formcsdt>(WindowNames::Formcsdt);
    hub.registerWindowClass<Form4>(WindowNames::Form4);
    hub.registerWindowClass<ProgressWindow>(WindowNames::ProgressWindow);
    hub.assembleExamPaper = [](AppContext& ctx, int chapter, const QString& title) {
        return AssembleExamPaper(ctx, chapter, title) == ExamPaperResult::Ready;
    };
}
