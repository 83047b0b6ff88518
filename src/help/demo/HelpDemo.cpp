// Shows a window of backup and restore or of help on a scratch program directory, to look at
// it: help_demo backup | restore | tip | about | topic KEYWORD
#include "backup/TMyBackup.h"
#include "backup/TMyRestore.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "help/TAboutBox.h"
#include "help/TTipOfDay.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtPlatform.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QTemporaryDir>

// With "topic" only the help viewer runs, opened at the keyword given or at "Backup and Restore",
// and the program returns right after without an event loop. Every other mode builds a scratch
// program directory and runs one dialog modally.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("backup");
    if (what == "topic") {
        platform::QtHelpViewer viewer;
        const std::string keyword = argc > 2 ? argv[2] : "Backup and Restore";
        viewer.showHelpKeyword(RELLDG_HELP_SOURCE, keyword);
        return 0;
    }

    // The temporary directory is deleted when main returns, so it lasts exactly as long as the
    // dialog.
    QTemporaryDir home;
    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    state.programDirectory = home.path().toStdString();
    state.startDirectory = state.programDirectory;
    // A new empty database is created there and opened shared, and its index path is recorded, so
    // backup, restore and the about box have real files to show.
    state.settings.lastDatabase = state.programDirectory + "/MASTER.DBF";
    state.settings.showTips = true;
    db::makeNewDB(state.createTable, state.checkTable, platform.messages, state.settings.lastDatabase);
    state.table.setPath(state.settings.lastDatabase);
    state.productionIndexPath = state.table.indexPath();
    state.table.open(db::OpenMode::Shared);

    if (what == "restore") {
        backup::TMyRestore(state, {}).exec();
    } else if (what == "tip") {
        help::TTipOfDay(state).exec();
    } else if (what == "about") {
        help::TAboutBox(state).exec();
    } else {
        // Any mode other than restore, tip or about, including none given, runs the backup window.
        backup::TMyBackup(state, {}).exec();
    }
    return 0;
}
