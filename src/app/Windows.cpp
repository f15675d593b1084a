#include "Windows.h"
#include "AppHub.h"
#include "Form1.h"
#include "Form2.h"
#include "Form4.h"
#include "FormUp.h"
#include "Formcsdt.h"
#include "Mainbd.h"
#include "PracticeBoard.h"
#include "ProgressWindow.h"
#include "Selmnsj.h"
#include "Seltkfg.h"
#include "Welcome.h"

void registerAllWindows(AppHub& hub)
{
    hub.registerWindowClass<Welcome>(QStringLiteral("Welcome"));
    hub.registerWindowClass<Mainbd>(QStringLiteral("Mainbd"));
    hub.registerWindowClass<Seltkfg>(QStringLiteral("Seltkfg"));
    hub.registerWindowClass<Selmnsj>(QStringLiteral("Selmnsj"));
    hub.registerWindowClass<PracticeBoard>(QStringLiteral("Formlxty"), PracticeBoard::Layout::Plain);
    hub.registerWindowClass<PracticeBoard>(QStringLiteral("Formlxdt"), PracticeBoard::Layout::Browser);
    // The practice boards' editors: colours ("自定颜色") and the question ("自写解析"). Form2 throws
    // StoreError when the settings file cannot be opened: the board says it cannot show it.
    hub.registerWindowClass<Form2>(QStringLiteral("Form2"));
    hub.registerWindowClass<FormUp>(QStringLiteral("FormUp"));
    // The score history throws StoreError when the score table cannot be read: the main board says why.
    hub.registerWindowClass<Form1>(QStringLiteral("Form1"));
    hub.registerWindowClass<Formcsdt>(QStringLiteral("Formcsdt"));
    hub.registerWindowClass<Form4>(QStringLiteral("Form4"));
    hub.registerWindowClass<ProgressWindow>(QStringLiteral("ProgressWindow"));
}
