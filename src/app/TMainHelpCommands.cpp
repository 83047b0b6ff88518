// Help commands and the tip of the day.
#include "app/TMain.h"

#include "db/ProgramFile.h"
#include "platform/Platform.h"

void TMain::DoHelp()
{
    m_state.platform.helpViewer.showHelpContents(db::programFilePath(m_state.programDirectory, "RELLDG.HLP"));
}

void TMain::DoTips() {}

void TMain::DoAbout() {}

void TMain::showTipOfTheDay() {}
