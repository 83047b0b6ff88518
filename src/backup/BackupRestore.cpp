/*
 * Carries out backup and restore of the database table, the pick-list files and the report
 * definitions file; backup and restore pick one of six steps by file set. Every copy goes through
 * copyFile with the progress hook and the test check hook, while a Busy guard keeps the busy hook
 * on for the copy. Database steps close the shared table and take it exclusively so no other user
 * can write during the copy. A step that closes the table reopens it through reopenAfterBackup,
 * reopenShared or installRestored, each ending with setViewerOptions. Outcomes reach the user only
 * through message and failure.
 */
#include "backup/BackupRestore.h"

#include "browse/SearchRules.h"
#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/PickListTable.h"
#include "db/VideoDatabase.h"
#include "db/dbf/DbfFile.h"
#include "platform/ErrorReport.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportDefinitionsFile.h"
#include "state/ProgramState.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace backup {

namespace {

// Errors from the query, such as a denied permission, count as not existing instead of throwing.
bool exists(const std::string &path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// False when either path is missing or cannot be checked, so a destination not yet written never
// matches.
bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The file name up to its first dot: "/data/VIDEOS.DBF" gives "VIDEOS" and "my.old.dbf" gives
// "my"; a name without a dot is returned whole.
std::string tableNameOf(const std::string &path)
{
    const std::string name = fileNameOf(path);
    return name.substr(0, name.find('.'));
}

// Restores the busy cursor however a step ends.
struct Busy {
    // Held by reference to the member in m_hooks, so a guard must not outlive the BackupRestore it
    // was made from.
    std::function<void(bool)> &hook;
    explicit Busy(std::function<void(bool)> &h) : hook(h)
    {
        if (hook)
            hook(true);
    }
    // Runs on every exit from the guarded block, early returns included, so the hourglass is
    // switched off after each step.
    ~Busy()
    {
        if (hook)
            hook(false);
    }
};

// An unset hook is skipped, so a window may leave any hook empty.
void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

} // namespace

std::string listMissingMessage(const std::string &fileName)
{
    return std::string("The following file ") + '"' + fileName + '"' + " could not be" +
           " located on the specified source drive.";
}

// Every message of this class goes through here; the icon arrives as an int and is cast back to
// platform::Icon.
void BackupRestore::message(const std::string &text, const char *caption, int icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = platform::Icon(icon);
    m_state.platform.messages.show(request);
}

// The fixed message, and below it what went wrong, so that a read-only folder or a copy that
// did not match can be told apart.
void BackupRestore::failure(const char *text, const CopyResult &result)
{
    std::string full = text;
    // With no problem text the fixed message is shown alone.
    if (!result.problem.empty())
        full += "\n\n" + result.problem;
    message(full, "Error", int(platform::Icon::Error));
}

// Switches the hourglass directly, without a Busy guard; used to drop it around a message shown in
// the middle of a guarded copy.
void BackupRestore::busy(bool on)
{
    if (m_hooks.busy)
        m_hooks.busy(on);
}

CopyResult BackupRestore::copy(const std::string &source, const std::string &destination)
{
    // Each copy gets the gauge's progress hook and the hook from setCheckHook, which runs on the
    // written temporary file before it is verified.
    CopyOptions options;
    options.progress = m_hooks.progress;
    options.beforeCheck = m_beforeCheck;
    return copyFile(source, destination, options);
}

bool BackupRestore::backup(FileSet set, const std::string &directory)
{
    switch (set) {
    case FileSet::Database:
        return backupDatabase(directory);
    case FileSet::Lists:
        return backupLists(directory);
    case FileSet::Reports:
        return backupReports(directory);
    }
    // An enum value outside the three sets gives false without any message.
    return false;
}

bool BackupRestore::restore(FileSet set, const std::string &chosenFile)
{
    switch (set) {
    case FileSet::Database:
        return restoreDatabase(chosenFile);
    case FileSet::Lists:
        return restoreLists(chosenFile);
    case FileSet::Reports:
        return restoreReports(chosenFile);
    }
    return false;
}

// ---- backup -----------------------------------------------------------------------------

void BackupRestore::reopenAfterBackup(bool searchWasOn)
{
    db::Table &table = m_state.table;
    // Closed first because the table may still be held exclusively; it must come back in shared
    // mode.
    table.close();
    try {
        table.open(db::OpenMode::Shared);
        // The search ended before the backup is put back by rebuilding the filter from the saved
        // criteria over the reopened table's columns.
        if (searchWasOn) {
            call(m_hooks.enableEndSearch);
            table.setFilter(browse::BuildFilter(m_state.searchCriteria, table.columns()));
            table.refresh();
        }
    } catch (const db::DatabaseError &error) {
        // An open failure is reported here, not passed up, so the backup's own outcome still
        // decides the return value.
        platform::reportError(m_state.platform.messages, error);
    }
    // Runs whether or not the reopen succeeded.
    call(m_hooks.setViewerOptions);
}

bool BackupRestore::backupDatabase(const std::string &directory)
{
    // Saved before endSearch, which may clear it, so reopenAfterBackup can restore the filter.
    const bool searchWasOn = m_state.searchOn;
    if (searchWasOn)
        call(m_hooks.endSearch);
    db::Table &table = m_state.table;
    // Reopening exclusively fails while anyone else has the table open; that failure is the check
    // that nobody else is using it.
    table.close();
    try {
        table.open(db::OpenMode::Exclusive);
    } catch (const db::DatabaseError &) {
        message(BackupExclusiveMessage, "Error", int(platform::Icon::Error));
        reopenAfterBackup(searchWasOn);
        return false;
    }
    // The table stays open for exclusive use while it is copied: nobody can change it midway.
    const std::string source = table.path();
    const std::string destination = pathIn(directory, fileNameOf(source));
    // A source whose size cannot be read counts as zero bytes.
    const std::uint64_t size = fileSize(source).value_or(0);
    const auto freeSpace = m_state.platform.diskSpace.freeSpace(directory);
    const auto replaced = fileSize(destination);
    // Unknown free space lets the backup proceed, and an older backup counts as room because it
    // will be replaced. Example: 10 MB free plus an 8 MB older backup gives 18 MB, enough for a 12
    // MB table.
    if (!hasRoom(freeSpace, size, replaced)) {
        message(BackupNoRoomMessage, "Error", int(platform::Icon::Error));
        reopenAfterBackup(searchWasOn);
        return false;
    }
    CopyResult result;
    {
        Busy cursor(m_hooks.busy);
        // It fits only in the place of the older copy: that copy makes way first.
        if (replaced && freeSpace && *freeSpace < size && !sameFile(source, destination)) {
            std::error_code ec;
            fs::remove(destination, ec);
        }
        result = copy(source, destination);
    }
    // The table is back in shared use before any result message is shown.
    reopenAfterBackup(searchWasOn);
    if (!result) {
        failure(BackupFailedMessage, result);
        return false;
    }
    message(BackupDoneMessage, "Notice", int(platform::Icon::Information));
    return true;
}

bool BackupRestore::backupLists(const std::string &directory)
{
    {
        Busy cursor(m_hooks.busy);
        // The editor writes its lists first, so the files copied hold what is on screen.
        call(m_hooks.saveAllLists);
        for (std::string_view name : db::backupListFiles()) {
            const std::string source = pathIn(m_state.programDirectory, std::string(name));
            // A list file that does not exist is skipped without a message.
            if (!exists(source))
                continue;
            const CopyResult result = copy(source, pathIn(directory, std::string(name)));
            if (!result) {
                // The hourglass is dropped while the error shows and raised again, so the guard's
                // own switch-off at the closing brace still balances; lists copied before the
                // failure stay in the directory.
                busy(false);
                failure(BackupFailedMessage, result);
                busy(true);
                return false;
            }
        }
    }
    message(BackupDoneMessage, "Notice", int(platform::Icon::Information));
    return true;
}

bool BackupRestore::backupReports(const std::string &directory)
{
    const std::string source = reports::definitionsPath(m_state.programDirectory);
    const std::string destination = pathIn(directory, reports::DefinitionsFileName);
    const auto freeSpace = m_state.platform.diskSpace.freeSpace(directory);
    const auto replaced = fileSize(destination);
    const std::uint64_t size = fileSize(source).value_or(0);
    // Room is reckoned as for the database, with an older copy counted as space to reuse; the
    // definitions file is copied without any exclusive hold.
    if (!hasRoom(freeSpace, size, replaced)) {
        message(BackupReportsNoRoomMessage, "Error", int(platform::Icon::Error));
        return false;
    }
    CopyResult result;
    {
        Busy cursor(m_hooks.busy);
        // The older copy is removed only when its space is needed.
        if (replaced && freeSpace && *freeSpace < size) {
            std::error_code ec;
            fs::remove(destination, ec);
        }
        result = copy(source, destination);
    }
    if (!result) {
        failure(BackupFailedMessage, result);
        return false;
    }
    message(BackupDoneMessage, "Notice", int(platform::Icon::Information));
    return true;
}

// ---- restore ----------------------------------------------------------------------------

// Whether the file is a table with the columns of a video database. Only read: the chosen
// file may sit on read-only media and must stay as it is.
bool BackupRestore::sourceIsOurDatabase(const std::string &path)
{
    db::ColumnList columns;
    // Errors opening or reading the file are reported with the database's own message and end the
    // check as false, without NotOurDatabaseMessage.
    try {
        const auto file = db::DbfFile::open(path, db::OpenMode::ReadOnly);
        // A damaged copy (cut short, say) reads in part but would be refused every write.
        file->refuseIfDamaged("restore");
        columns = file->columns();
    } catch (const db::DatabaseError &error) {
        platform::reportError(m_state.platform.messages, error);
        return false;
    }
    // Columns must match the field table in count and, position by position, in name ignoring
    // case; the same names in another order are refused. Checking the count first keeps
    // fieldTable()[i] in range.
    bool ours = columns.size() == db::FieldCount;
    for (size_t i = 0; ours && i < columns.size(); ++i)
        ours = db::upperCase(columns[i].name) == db::upperCase(db::fieldTable()[i].columnName);
    if (!ours)
        message(NotOurDatabaseMessage, "Error", int(platform::Icon::Error));
    return ours;
}

void BackupRestore::reopenShared()
{
    // Undoes the exclusive hold taken by restoreDatabase when a restore stops before a copy is
    // installed; a failed reopen is reported, not thrown.
    db::Table &table = m_state.table;
    table.close();
    try {
        table.open(db::OpenMode::Shared);
    } catch (const db::DatabaseError &error) {
        platform::reportError(m_state.platform.messages, error);
    }
    call(m_hooks.setViewerOptions);
}

// The restored file becomes the open database with the sort tag built over its records.
void BackupRestore::installRestored(const std::string &path)
{
    db::Table &table = m_state.table;
    table.close();
    // The new path is stored in settings and on the table before the caption hook runs, and the
    // production index path is read after setPath so it follows the restored file.
    m_state.settings.lastDatabase = path;
    table.setPath(path);
    if (m_hooks.databaseChanged)
        m_hooks.databaseChanged(tableNameOf(path));
    m_state.productionIndexPath = table.indexPath();
    try {
        // No tag is selected while tags are removed and added.
        table.selectIndex("");
        // An index file left beside it belonged to the file just replaced.
        const bool hadIndex = exists(table.indexPath());
        if (hadIndex) {
            // The old sort tag is dropped so it is rebuilt from the current sort expression below.
            if (table.hasIndexTag(db::SortIndexTag))
                table.deleteIndexTag(db::SortIndexTag);
        } else {
            db::removeMDXByte(path);
        }
        // With an empty sort expression no sort tag is added and records show in file order.
        if (!m_state.sortExpression.empty()) {
            table.addIndexTag(db::SortIndexTag, m_state.sortExpression);
            table.selectIndex(db::SortIndexTag);
        }
        // Regenerating the remaining tags needs exclusive use; afterwards the table is closed and
        // opened shared like on every other path.
        if (hadIndex && !table.indexTags().empty()) {
            // Other tags of that index still hold the old file's keys.
            table.open(db::OpenMode::Exclusive);
            table.regenerateIndexes();
            table.close();
        }
        table.open(db::OpenMode::Shared);
    } catch (const db::DatabaseError &error) {
        // Show the records in file order rather than leave the program without a database.
        table.close();
        platform::reportError(m_state.platform.messages, error);
        // The second attempt opens with no tag selected; if that fails too the table is left
        // closed.
        try {
            table.selectIndex("");
            table.open(db::OpenMode::Shared);
        } catch (const db::DatabaseError &) {
            table.close();
        }
    }
    // Called on every path, including when the table ended closed.
    call(m_hooks.setViewerOptions);
}

bool BackupRestore::restoreDatabase(const std::string &chosen)
{
    // The search is ended before the chosen file is checked, so it stays ended even when that file
    // is refused.
    if (m_state.searchOn)
        call(m_hooks.endSearch);
    // The restored file keeps the chosen file's name inside the program directory: choosing
    // "/media/usb/VIDEOS.DBF" writes the program directory's "VIDEOS.DBF".
    const std::string destination = pathIn(m_state.programDirectory, fileNameOf(chosen));
    // Checked before the open table is touched, so a refused file changes nothing else.
    if (!sourceIsOurDatabase(chosen))
        return false;

    db::Table &table = m_state.table;
    // True only when the destination exists and is the file open now; a restore under another name
    // leaves the open table alone until installRestored switches to the new file.
    const bool replacesOpen = sameFile(destination, m_state.settings.lastDatabase);
    if (replacesOpen) {
        // Held for exclusive use until the copy is in place.
        table.close();
        try {
            table.open(db::OpenMode::Exclusive);
        } catch (const db::DatabaseError &) {
            message(RestoreInUseMessage, PlainCaption, int(platform::Icon::None));
            reopenShared();
            return false;
        }
    } else if (exists(destination) && db::dBaseInUse(m_state.checkTable, destination)) {
        // Another table of that name in the program directory, open elsewhere.
        message(RestoreInUseMessage, PlainCaption, int(platform::Icon::None));
        return false;
    }

    // The file replaced stays whole until its successor is written and checked, so the
    // destination must hold both for a moment.
    const std::uint64_t size = fileSize(chosen).value_or(0);
    // No replaced size is counted: copyFile writes a complete temporary file beside the old one
    // before renaming, so the full source size must be free. Example: 20 MB free is refused for a
    // 25 MB backup even if the file replaced is also 25 MB.
    if (!hasRoom(m_state.platform.diskSpace.freeSpace(m_state.programDirectory), size, std::nullopt)) {
        message(RestoreNoRoomMessage, "Error", int(platform::Icon::Error));
        if (replacesOpen)
            reopenShared();
        return false;
    }

    CopyResult result;
    {
        Busy cursor(m_hooks.busy);
        // installRestored runs only after the verified copy is renamed into place, and still
        // inside the guard so the hourglass covers the index rebuild.
        result = copy(chosen, destination);
        if (result)
            installRestored(destination);
    }
    // Only the exclusive hold needs undoing: copyFile renames only a verified copy, so after a
    // failure the destination is as it was.
    if (!result) {
        if (replacesOpen)
            reopenShared();
        failure(RestoreFailedMessage, result);
        return false;
    }
    message(RestoreDoneMessage, "Notice", int(platform::Icon::Information));
    return true;
}

bool BackupRestore::restoreLists(const std::string &chosen)
{
    // Lists are looked for in the folder of whichever file was chosen, not by that file's name.
    const std::string sourceDirectory = directoryOf(chosen);
    bool all = true;
    {
        Busy cursor(m_hooks.busy);
        for (std::string_view listName : db::backupListFiles()) {
            const std::string name(listName);
            const std::string source = pathIn(sourceDirectory, name);
            if (!exists(source)) {
                // A missing list is warned about and the rest are still copied; the final message
                // then says not all were restored, yet the result is true.
                all = false;
                busy(false);
                message(listMissingMessage(name), "Warning", int(platform::Icon::Warning));
                busy(true);
                continue;
            }
            const CopyResult result = copy(source, pathIn(m_state.programDirectory, name));
            if (!result) {
                busy(false);
                failure(RestoreFailedMessage, result);
                // The lists copied so far are in place: the editor must not write its older
                // copies over them when it closes.
                call(m_hooks.loadAllLists);
                busy(true);
                return false;
            }
        }
    }
    message(all ? RestoreListsDoneMessage : RestoreListsMissedMessage, "Notice",
            int(platform::Icon::Information));
    // Reloaded after the message so the editor shows the restored lists and will not save older
    // copies over them.
    call(m_hooks.loadAllLists);
    return true;
}

bool BackupRestore::restoreReports(const std::string &chosen)
{
    // Only the chosen file's folder is used; the definitions file must carry its standard name
    // there.
    const std::string source = pathIn(directoryOf(chosen), reports::DefinitionsFileName);
    const std::string destination = reports::definitionsPath(m_state.programDirectory);
    const auto size = fileSize(source);
    // No size means the file is missing or is not a regular file.
    if (!size) {
        message(RestoreReportsMissingMessage, "Error", int(platform::Icon::Error));
        return false;
    }
    // A definitions file is whole definitions end to end; anything else was cut short or is
    // some other file.
    if (*size == 0 || *size % reports::ReportDefinitionSize != 0) {
        message("The Report Definitions file \"" + source +
                    "\" is damaged or is not a report definitions file.  Restore not completed.",
                "Error", int(platform::Icon::Error));
        return false;
    }
    // The existing definitions file is not counted as room, as in the database restore.
    if (!hasRoom(m_state.platform.diskSpace.freeSpace(m_state.programDirectory), *size, std::nullopt)) {
        message(RestoreNoRoomMessage, "Error", int(platform::Icon::Error));
        return false;
    }
    CopyResult result;
    {
        Busy cursor(m_hooks.busy);
        result = copy(source, destination);
    }
    if (!result) {
        failure(RestoreFailedMessage, result);
        return false;
    }
    // Report lists reread the file before the user is told the restore is done.
    call(m_hooks.reloadReports);
    message(RestoreDoneMessage, "Notice", int(platform::Icon::Information));
    return true;
}

} // namespace backup
