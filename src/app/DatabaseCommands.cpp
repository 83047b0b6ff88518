/*
 * Carries out the main window's database commands: choosing, creating and switching the video
 * database, packing and reindexing it, and opening one at start-up. A candidate file is first
 * checked for a .DBF name and then inspected read-only through the shared check table for the
 * exact column list. switchTo then closes the video table and reopens it on the new path; if that
 * throws, it reopens the table it came from and rethrows. DatabaseError is caught at command level
 * and reported through the platform messages, and the view redraws the caption, grid, count and
 * recent-files menu.
 */
#include "app/DatabaseCommands.h"

#include "app/DatabaseView.h"
#include "app/RecentFiles.h"
#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/ProgramFile.h"
#include "db/VideoDatabase.h"
#include "platform/ErrorReport.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr const char *NotOurs =
    "This DBase file was not created with ReelLedger Rozira 95.  It cannot be opened.  You "
    "may, however, import data from this file using the import function.";
constexpr const char *LastNotValid =
    "The last database used as recorded in the INI file is not a valid ReelLedger "
    "Rozira 95 file.  You will need to choose a new file.";
constexpr const char *InvalidType = "Invalid file type selected.";
constexpr const char *DatabaseFilter = "Database Files (*.DBF)|*.DBF";

constexpr const char *PackQuestion =
    "Deleted items are not permanently removed from the database until packing "
    "occurs.  Packing simply removes them to free up space.  Continue?";
constexpr const char *PackFailure = "Unable to pack table.  Packing requires exclusive use of the DBase "
                                    "File.  Make sure that the DBase File is not "
                                    "in use by another program  or that no other users are running the "
                                    "software or that no other copies of the "
                                    "software are in use.";
constexpr const char *RebuildQuestion =
    "It is possible for your index files to become corrupted.  As a result, some items may not show up in "
    "the "
    "viewer or in reports.  This will rebuild your index files correctly.  Continue?";
constexpr const char *RebuildFailure = "Unable to reindex table.  Reindexing requires exclusive use of the "
                                       "DBase File.  Make sure that the DBase File "
                                       "is not in use by another program  or that no other users are running "
                                       "the software or that no other copies of "
                                       "the software are in use.";

// Fills a message request from its arguments and returns the button the user pressed.
platform::Button ask(platform::Messages &messages, const std::string &text, const char *caption,
                     platform::Button buttons, platform::Icon icon)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    return messages.show(request);
}

void showError(platform::Messages &messages, const std::string &text)
{
    ask(messages, text, "Error", platform::Button::Ok, platform::Icon::Error);
}

// The error_code overload turns a failure to inspect the path into false instead of an exception.
bool exists(const std::string &path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Leaves a table closed however the inspection ends.
struct ClosesOnExit {
    db::Table &table;
    ~ClosesOnExit() { table.close(); }
};

} // namespace

std::string databaseCaption(const std::string &tableName)
{
    return "ReelLedger Rozira 95 (" + tableName + ")";
}

// Cut at the first dot of the file name alone, so MOVIES.OLD.DBF gives MOVIES; a name without a
// dot is kept whole.
std::string tableNameOf(const std::string &path)
{
    const std::string name = fs::path(path).filename().string();
    return name.substr(0, name.find('.'));
}

// A file is ours only when it has exactly db::FieldCount columns whose upper-cased names equal
// those of db::fieldTable, in the same order; the loop stops at the first mismatch. Only a
// mismatch shows the message, because a failed open throws before it.
bool DatabaseCommands::checkDBaseFormat(const std::string &path)
{
    db::Table &check = m_state.checkTable;
    check.close();
    check.setPath(path);
    ClosesOnExit closes{check};
    // A header that announces a missing index would make the engine refuse the table.
    if (!exists(check.indexPath()))
        db::removeMDXByte(check.path());
    check.open(db::OpenMode::ReadOnly);
    const db::ColumnList &columns = check.columns();
    bool ours = columns.size() == db::FieldCount;
    for (size_t i = 0; ours && i < columns.size(); ++i)
        ours = db::upperCase(columns[i].name) == db::upperCase(db::fieldTable()[i].columnName);
    if (!ours)
        showError(m_state.platform.messages, NotOurs);
    return ours;
}

bool DatabaseCommands::dBaseInUse(const std::string &path)
{
    return db::dBaseInUse(m_state.checkTable, path);
}

// Wraps the format check so that an open error is reported and counts as a refusal.
bool DatabaseCommands::checkReportingErrors(const std::string &path)
{
    try {
        return checkDBaseFormat(path);
    } catch (const db::DatabaseError &error) {
        platform::reportError(m_state.platform.messages, error);
        return false;
    }
}

bool DatabaseCommands::extensionIsDbf(const std::string &path)
{
    // Only the last four characters are compared, upper-cased: movies.dbf passes, while dbf alone
    // is too short and gets the message.
    if (path.size() >= 4 && db::upperCase(path.substr(path.size() - 4)) == ".DBF")
        return true;
    showError(m_state.platform.messages, InvalidType);
    return false;
}

void DatabaseCommands::openVideoTable(const std::string &path, bool replaceIndex)
{
    db::Table &table = m_state.table;
    table.close();
    table.setPath(path);
    // Caption and production index path are set before the open, which may throw.
    m_view.setWindowCaption(databaseCaption(tableNameOf(path)));
    m_state.productionIndexPath = table.indexPath();
    // With replaceIndex, the sort index is rebuilt from m_state.sortExpression before opening.
    if (replaceIndex) {
        db::replaceSortIndex(table, m_state.sortExpression);
    } else if (!table.indexName().empty() && !table.hasIndexTag(table.indexName())) {
        // In use elsewhere and without our tag: show it in physical order rather than fail.
        table.selectIndex("");
    }
    table.open(db::OpenMode::Shared);
}

void DatabaseCommands::switchTo(const std::string &path, IndexStep indexStep)
{
    // A running search is ended before the table it runs over is closed.
    if (m_state.searchOn)
        m_view.endSearch();
    // The previous path, whether a table was open, and its index name are kept for going back on
    // failure. Meanwhile lastDatabase already names the new path.
    const std::string left = m_state.settings.lastDatabase;
    const bool hadTable = m_state.table.isOpen();
    const std::string leftIndex = m_state.table.indexName();
    m_state.settings.lastDatabase = path;
    try {
        m_state.table.close();
        // The index is replaced for a new file, or when nobody else holds the file; a file in use
        // elsewhere keeps its index.
        const bool replaceIndex = indexStep == IndexStep::Always || !dBaseInUse(path);
        openVideoTable(path, replaceIndex);
    } catch (const db::DatabaseError &error) {
        // Go back to the database we came from rather than stay without one.
        m_state.settings.lastDatabase = left;
        m_state.table.close();
        if (hadTable) {
            try {
                // The old index name is selected again before reopening, and replaceIndex is false
                // so the old file's index is not rebuilt.
                m_state.table.selectIndex(leftIndex);
                openVideoTable(left, false);
            } catch (const db::DatabaseError &) {
                // A second failure leaves no table open; the first error, not this one, is
                // rethrown.
                m_state.table.close();
            }
        }
        // The grid is rebuilt on failure too, over whatever table is now open, or none.
        m_view.setViewerOptions();
        throw;
    }
    m_view.setViewerOptions();
    // Recent files change only after a successful switch, from the path left to the new one.
    updateRecentFiles(m_state.settings.recentFiles, left, path);
    m_view.recentFilesChanged();
    showIndexNotice();
}

void DatabaseCommands::showIndexNotice()
{
    // The index is rebuilt from the table, or set aside, without the user's help; say so.
    const std::string &notice = m_state.table.indexNotice();
    if (!notice.empty())
        ask(m_state.platform.messages, notice, "Notice", platform::Button::Ok, platform::Icon::Information);
}

// A cancelled dialog still refreshes the count and returns Cancelled, which openLastDatabase
// treats differently from a refusal.
DatabaseCommands::Outcome DatabaseCommands::doOpen()
{
    platform::FileDialogRequest request;
    request.title = "Open Database File";
    request.filter = DatabaseFilter;
    request.defaultExtension = "DBF";
    request.options.hideReadOnly = true;
    request.options.fileMustExist = true;
    const auto chosen = m_state.platform.fileDialogs.openFileName(request);
    if (!chosen) {
        m_view.displayCount();
        return Outcome::Cancelled;
    }
    return openNamed(*chosen);
}

// Refused covers a wrong extension, a wrong layout and a failed switch; each shows its own
// message. The count is refreshed on every path.
DatabaseCommands::Outcome DatabaseCommands::openNamed(const std::string &path)
{
    Outcome outcome = Outcome::Refused;
    if (extensionIsDbf(path) && checkReportingErrors(path)) {
        try {
            switchTo(path, IndexStep::WhenNotInUse);
            outcome = Outcome::Switched;
        } catch (const db::DatabaseError &error) {
            platform::reportError(m_state.platform.messages, error);
        }
    }
    m_view.displayCount();
    return outcome;
}

// A running search is ended once a name is chosen, even if creating or opening then fails.
// IndexStep::Always rebuilds the index of the new file.
DatabaseCommands::Outcome DatabaseCommands::doNew()
{
    platform::FileDialogRequest request;
    request.title = "New Database File";
    request.filter = DatabaseFilter;
    request.defaultExtension = "DBF";
    request.options.overwritePrompt = true;
    request.options.hideReadOnly = true;
    request.options.pathMustExist = true;
    const auto chosen = m_state.platform.fileDialogs.saveFileName(request);
    Outcome outcome = Outcome::Cancelled;
    if (chosen) {
        outcome = Outcome::Refused;
        if (m_state.searchOn)
            m_view.endSearch();
        try {
            if (extensionIsDbf(*chosen) &&
                db::makeNewDB(m_state.createTable, m_state.checkTable, m_state.platform.messages, *chosen)) {
                switchTo(*chosen, IndexStep::Always);
                outcome = Outcome::Switched;
            }
        } catch (const db::DatabaseError &error) {
            platform::reportError(m_state.platform.messages, error);
        }
    }
    m_view.displayCount();
    return outcome;
}

DatabaseCommands::Outcome DatabaseCommands::openSaveFile(const std::string &path)
{
    Outcome outcome = Outcome::Refused;
    if (checkReportingErrors(path)) {
        try {
            switchTo(path, IndexStep::WhenNotInUse);
            outcome = Outcome::Switched;
        } catch (const db::DatabaseError &error) {
            platform::reportError(m_state.platform.messages, error);
        }
    }
    m_view.displayCount();
    return outcome;
}

// After a Yes, the table is reopened exclusively, the member operation runs, and the table is
// reopened shared. Any DatabaseError ends this: the table is reopened shared, and a failure of
// that reopen is reported on its own. The grid is then rebuilt and the fixed failure text is
// shown, not the operation's own error.
void DatabaseCommands::exclusiveMaintenance(const char *question, const char *failure,
                                            void (db::Table::*operation)())
{
    platform::Messages &messages = m_state.platform.messages;
    if (ask(messages, question, "Confirm", platform::Button::Yes | platform::Button::No,
            platform::Icon::Question) != platform::Button::Yes)
        return;
    db::Table &table = m_state.table;
    try {
        table.close();
        table.open(db::OpenMode::Exclusive);
        (table.*operation)();
        table.close();
        table.open(db::OpenMode::Shared);
        m_view.setViewerOptions();
    } catch (const db::DatabaseError &) {
        table.close();
        try {
            table.open(db::OpenMode::Shared);
        } catch (const db::DatabaseError &error) {
            platform::reportError(messages, error);
        }
        m_view.setViewerOptions();
        showError(messages, failure);
    }
}

void DatabaseCommands::pack()
{
    exclusiveMaintenance(PackQuestion, PackFailure, &db::Table::pack);
}

void DatabaseCommands::rebuildIndexes()
{
    exclusiveMaintenance(RebuildQuestion, RebuildFailure, &db::Table::regenerateIndexes);
}

// Picks the index before opening. No sort expression means physical order, and an existing
// SortIndexTag is selected. Otherwise the tag is added while no index is selected; if that fails,
// the table falls back to physical order and the message is kept for later.
void DatabaseCommands::openAtStartUp(const std::string &path)
{
    db::Table &table = m_state.table;
    table.close();
    table.setPath(path);
    m_view.setWindowCaption(databaseCaption(tableNameOf(path)));
    m_state.productionIndexPath = table.indexPath();
    const std::string &expression = m_state.sortExpression;
    std::string indexFailure;
    if (expression.empty()) {
        table.selectIndex("");
    } else if (table.hasIndexTag(db::SortIndexTag)) {
        table.selectIndex(db::SortIndexTag);
    } else {
        // No index yet, or one made elsewhere without our tag: add it. When that is not
        // possible (the file is in use elsewhere) the records show in physical order.
        try {
            table.selectIndex("");
            table.addIndexTag(db::SortIndexTag, expression);
            table.selectIndex(db::SortIndexTag);
        } catch (const db::DatabaseError &error) {
            table.selectIndex("");
            indexFailure = error.what();
        }
    }
    try {
        table.open(db::OpenMode::Shared);
    } catch (const db::DatabaseError &error) {
        // The caller reports this one; a file that refused the index for the same reason
        // (read-only, say) is not reported twice.
        if (!indexFailure.empty() && indexFailure != error.what())
            platform::reportError(m_state.platform.messages, indexFailure);
        throw;
    }
    // After a successful open, the index failure is reported first, then any index notice.
    if (!indexFailure.empty())
        platform::reportError(m_state.platform.messages, indexFailure);
    showIndexNotice();
}

// An empty or non-regular recorded path becomes MASTER.DBF, which is created when absent; a failed
// creation ends start-up. A file that fails the check or the open gets LastNotValid and then the
// Open dialog, repeatedly. Switched ends the loop and Refused asks again. Cancelled falls back to
// MASTER.DBF, unless that was the file just refused.
bool DatabaseCommands::openLastDatabase()
{
    platform::Messages &messages = m_state.platform.messages;
    // A reference into the settings, so the fallback to MASTER.DBF is also what lastDatabase
    // records.
    std::string &current = m_state.settings.lastDatabase;
    const std::string master = db::programFilePath(m_state.programDirectory, "MASTER.DBF");
    std::error_code ec;
    if (current.empty() || !fs::is_regular_file(current, ec))
        current = master;
    if (!exists(current)) {
        try {
            if (!db::makeNewDB(m_state.createTable, m_state.checkTable, messages, current))
                return false;
        } catch (const db::DatabaseError &error) {
            platform::reportError(messages, error);
            return false;
        }
    }

    try {
        if (checkDBaseFormat(current)) {
            openAtStartUp(current);
            return true;
        }
    } catch (const db::DatabaseError &error) {
        // Unreadable, or held by someone else: say why, then that another file is needed.
        m_state.table.close();
        platform::reportError(messages, error);
    }
    showError(messages, LastNotValid);

    for (;;) {
        const Outcome outcome = doOpen();
        if (outcome == Outcome::Switched)
            return true;
        if (outcome != Outcome::Cancelled)
            continue; // the pass has shown why the file was refused
        // Cancelled: without a way out the user could only kill the program. Fall back to
        // MASTER.DBF as for a missing database; when that fails too, the program ends.
        if (current == master)
            return false;
        try {
            // MASTER.DBF is created only when absent, then checked with errors reported before
            // switching to it.
            if (!exists(master) && !db::makeNewDB(m_state.createTable, m_state.checkTable, messages, master))
                return false;
            if (!checkReportingErrors(master))
                return false;
            switchTo(master, IndexStep::WhenNotInUse);
            // switchTo does not refresh the count, so it is done here, as the dialog passes do.
            m_view.displayCount();
            return true;
        } catch (const db::DatabaseError &error) {
            platform::reportError(messages, error);
            return false;
        }
    }
}

} // namespace app
