// Help commands: the help contents, the tip of the day and the about box.
#include "app/TMain.h"

#include "help/TAboutBox.h"
#include "help/TTipOfDay.h"
#include "platform/HelpFile.h"
#include "platform/Platform.h"

#include <QTimer>

void TMain::DoHelp()
{
    m_state.platform.helpViewer.showHelpContents(platform::helpFilePath(m_state.programDirectory));
}

void TMain::DoTips()
{
    guarded([this] {
        help::TTipOfDay dialog(m_state, this);
        dialog.exec();
    });
}

void TMain::DoAbout()
{
    guarded([this] {
        help::TAboutBox dialog(m_state, this);
        dialog.exec();
    });
}

// Start-up's tip comes once the main window is on the screen and painted, in front of it.
void TMain::showTipOfTheDay()
{
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            DoTips();
    });
}
