// Help commands and the tip of the day.
#include "app/TMain.h"

#include "app/ProgramPaths.h"
#include "platform/Platform.h"

void TMain::DoHelp()
{
    m_state.platform.helpViewer.showHelpContents(m_state.helpFile());
}

void TMain::DoTips() {}

void TMain::DoAbout() {}

void TMain::showTipOfTheDay() {}
