#pragma once

#include "backup/FileCopy.h"

#include <cstdint>
#include <functional>
#include <string>

namespace app {
struct ProgramState;
}

namespace backup {

inline constexpr const char *BackupExclusiveMessage =
    "Backing up the database requires exclusive use of the DBase File.  Make sure that the DBase File is not "
    "in use by another program  or that no other users are running the software or that no other copies of "
    "the software are in use.";
inline constexpr const char *BackupNoRoomMessage =
    "There is not enough room on the destination drive to perform a backup.  If you are already using blank "
    "empty media, then you will need to use the ASCII Delimited Import/Export functions for backup and "
    "restore purposes.";
inline constexpr const char *BackupReportsNoRoomMessage =
    "There is not enough room on the destination drive to backup this file.  You will need to free up space "
    "on the destination drive or use an alternative method to backup the \"RELLDG.URP\" file.";
inline constexpr const char *BackupFailedMessage = "An error occurred during backup.  Backup not completed.";
inline constexpr const char *BackupDoneMessage = "Backup completed successfully.";

inline constexpr const char *RestoreInUseMessage =
    "Unable to restore the database.  Make sure the database is not in use by any other users or by another "
    "copy of the software.";
inline constexpr const char *RestoreNoRoomMessage =
    "There is not enough room on the destination drive to perform a restore.  You will need to free up hard "
    "drive space before completing the restore.";
inline constexpr const char *RestoreFailedMessage =
    "An error occurred during restore.  Restore not completed.";
inline constexpr const char *RestoreDoneMessage = "Restore completed successfully.";
inline constexpr const char *RestoreListsDoneMessage = "ALL proper LST files restored successfully.";
inline constexpr const char *RestoreListsMissedMessage =
    "One or more files were not restored.  Restore may not have completed successfully.";
inline constexpr const char *RestoreReportsMissingMessage =
    "The Report Definitions file \"RELLDG.URP\" could not be  located on the specified source drive.";
inline constexpr const char *NotOurDatabaseMessage =
    "This DBase file was not created with ReelLedger Rozira 95.  It cannot be opened.  You may, however, "
    "import data from this file using the import function.";
// Shown without a caption of its own, like any plain message of the program.
inline constexpr const char *PlainCaption = "ReelLedger Videos";

// "The following file "STAR.LST" could not be located on the specified source drive."
std::string listMissingMessage(const std::string &fileName);

// The three file sets.
enum class FileSet { Database, Lists, Reports };

// What copying needs of the main window and the record editor.
struct BackupHooks {
    std::function<void()> endSearch;       // DoEndSearch
    std::function<void()> enableEndSearch; // EnableEndSearch
    std::function<void()> setViewerOptions;
    std::function<void()> saveAllLists;  // the record editor writes its pick lists
    std::function<void()> loadAllLists;  // and reads them again
    std::function<void()> reloadReports; // report lists shown anywhere read the file again
    // The open database is now this table (a restore switched to it): the caption follows.
    std::function<void(const std::string &tableName)> databaseChanged;
    std::function<void(bool)> busy; // hourglass on and off
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Backup and restore of the three file sets, with their questions and messages: everything
// the two windows do once the user has chosen. Each answers whether it completed; a refusal or
// failure has been reported and leaves the program's files and the open database as they were.
class BackupRestore {
public:
    BackupRestore(app::ProgramState &state, BackupHooks hooks) : m_state(state), m_hooks(std::move(hooks)) {}

    bool backup(FileSet set, const std::string &directory);
    bool restore(FileSet set, const std::string &chosenFile);

    // Passed to every copy; tests damage a copy through it.
    void setCheckHook(std::function<void(const std::string &)> hook) { m_beforeCheck = std::move(hook); }

private:
    bool backupDatabase(const std::string &directory);
    bool backupLists(const std::string &directory);
    bool backupReports(const std::string &directory);
    bool restoreDatabase(const std::string &chosen);
    bool restoreLists(const std::string &chosen);
    bool restoreReports(const std::string &chosen);

    CopyResult copy(const std::string &source, const std::string &destination);
    bool sourceIsOurDatabase(const std::string &path);
    void reopenAfterBackup(bool searchWasOn);
    void reopenShared();
    void installRestored(const std::string &path);
    void message(const std::string &text, const char *caption, int icon);
    void failure(const char *text, const CopyResult &result);
    void busy(bool on);

    app::ProgramState &m_state;
    BackupHooks m_hooks;
    std::function<void(const std::string &)> m_beforeCheck;
};

} // namespace backup
