#pragma once

#include "state/ProgramState.h"

#include <string>

namespace app {

class DatabaseView;

// The caption of the main window while a database is open.
std::string databaseCaption(const std::string &tableName);
// The table name of a file: its file name up to the first ".".
std::string tableNameOf(const std::string &path);

// Opening, creating and maintaining the video database: the rules behind the main window's
// Open Database, New Database, recent-files, Pack Database and Rebuild Indexes commands and
// the opening of the last database at start-up.
class DatabaseCommands {
public:
    DatabaseCommands(ProgramState &state, DatabaseView &view) : m_state(state), m_view(view) {}
    DatabaseCommands(const DatabaseCommands &) = delete;
    DatabaseCommands &operator=(const DatabaseCommands &) = delete;

    // Yes when the file has the 40 columns of a video database; otherwise the message and no.
    // A file the engine cannot open at all throws its DatabaseError.
    bool checkDBaseFormat(const std::string &path);
    // Yes when another program or table has the file open.
    bool dBaseInUse(const std::string &path);

    enum class Outcome { Switched, Cancelled, Refused };
    Outcome doOpen();
    Outcome doNew();
    Outcome openSaveFile(const std::string &path);
    // Opens a database named from outside (the command line, a file manager) as Open Database
    // opens the one chosen in its dialog.
    Outcome openNamed(const std::string &path);

    void pack();
    void rebuildIndexes();

    // Start-up: opens the last database, falling back to MASTER.DBF of the program directory
    // (created when missing), and asks for another file while the one recorded is not a
    // database of ours. False when no database could be opened: the program must end.
    bool openLastDatabase();

private:
    enum class IndexStep { WhenNotInUse, Always };
    // The common part of every change of database, given a path that passed its check.
    void switchTo(const std::string &path, IndexStep indexStep);
    // Closes the video table, points it at path and opens it shared with the sort index.
    void openVideoTable(const std::string &path, bool replaceIndex);
    // Start-up's opening of a checked file.
    void openAtStartUp(const std::string &path);
    bool checkReportingErrors(const std::string &path);
    // Tells the user when opening found the production index damaged or out of date.
    void showIndexNotice();
    bool extensionIsDbf(const std::string &path);
    void exclusiveMaintenance(const char *question, const char *failure, void (db::Table::*operation)());

    ProgramState &m_state;
    DatabaseView &m_view;
};

} // namespace app
