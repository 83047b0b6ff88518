// File and Tools commands on the database itself: the work is in DatabaseCommands, the window
// only reports what failed.
#include "app/TMain.h"

#include "app/DatabaseCommands.h"
#include "backup/TMyBackup.h"
#include "backup/TMyRestore.h"
#include "edit/TMyEdit.h"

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

backup::BackupHooks TMain::backupHooks()
{
    backup::BackupHooks hooks;
    hooks.endSearch = [this] { DoEndSearch(); };
    hooks.enableEndSearch = [this] { EnableEndSearch(); };
    hooks.setViewerOptions = [this] { SetViewerOptions(); };
    hooks.saveAllLists = [this] {
        if (m_editor)
            m_editor->SaveAllLists();
    };
    hooks.loadAllLists = [this] {
        if (m_editor)
            m_editor->LoadAllList();
        fillGridBoxes();
    };
    // The report window reads the definitions file each time it opens: nothing is held here.
    hooks.reloadReports = [] {};
    hooks.databaseChanged = [this](const std::string &tableName) {
        setWindowCaption(app::databaseCaption(tableName));
    };
    return hooks;
}

void TMain::DoBackup()
{
    guarded([this] {
        backup::TMyBackup dialog(m_state, backupHooks(), this);
        dialog.exec();
    });
    DisplayCount();
}

void TMain::DoRestore()
{
    guarded([this] {
        backup::TMyRestore dialog(m_state, backupHooks(), this);
        dialog.exec();
    });
    DisplayCount();
}
