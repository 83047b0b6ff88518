// File and Tools commands on the database itself: the work is in DatabaseCommands, the window
// only reports what failed.
#include "app/TMain.h"

void TMain::DoNew()
{
    guarded([this] { m_commands.doNew(); });
}

void TMain::DoOpen()
{
    guarded([this] { m_commands.doOpen(); });
}

void TMain::OpenSaveFile(int entry)
{
    if (entry < 1 || entry > 5)
        return;
    const std::string path = m_state.settings.recentFiles[static_cast<size_t>(entry - 1)];
    guarded([this, &path] { m_commands.openSaveFile(path); });
}

void TMain::MenuRebuildClick()
{
    guarded([this] { m_commands.rebuildIndexes(); });
}

void TMain::MenuPackClick()
{
    guarded([this] { m_commands.pack(); });
}

void TMain::DoBackup() {}

void TMain::DoRestore() {}
