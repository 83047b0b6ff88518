#pragma once

#include "db/Table.h"
#include "db/Values.h"
#include "platform/Platform.h"
#include "platform/RegionalSettings.h"
#include "reports/ReportDefinition.h"
#include "settings/Settings.h"
#include "state/SearchCriteria.h"

#include <string>

namespace reports {
class ReportDevices;
}

namespace app {

enum class EditorMode { Add = 1, Edit = 2, Copy = 3 };

// Everything program-wide: owned by the main window for the whole run and handed to each
// window that needs it. Plain data; the windows hold the rules.
struct ProgramState {
    explicit ProgramState(platform::Platform &services) : platform(services) {}
    ProgramState(const ProgramState &) = delete;
    ProgramState &operator=(const ProgramState &) = delete;

    platform::Platform &platform;

    std::string programDirectory; // where the user's pick lists, report definitions and MASTER.DBF live
    std::string startDirectory;   // the current directory at start

    // Every persisted value; settings.lastDatabase is the current database path and
    // settings.recentFiles the recent-files list.
    settings::Settings settings;

    db::Table table;       // the video table (MyTable)
    db::Table checkTable;  // inspects a file before it is used (MyCheckTable)
    db::Table createTable; // creates files (MyCreateTable)

    std::string sortExpression;      // built from settings.sortOrder
    std::string productionIndexPath; // directory + table name + ".MDX"

    SearchCriteria searchCriteria; // the criteria of the search the user is building or has applied
    bool searchOn = false;
    bool browseOnly = false;
    bool savedFieldEditing = false; // "Field Editing" before browse-only mode switched it off
    EditorMode editorMode = EditorMode::Add;

    int screenWidth = 0;
    int screenHeight = 0;
    double sizeFactor = 1.0; // window-size factor every window scales by

    reports::ReportDefinition currentReport;         // the one report definition the report windows share
    reports::ReportDevices *reportDevices = nullptr; // the printer and screen reports go to

    platform::RegionalSettings regional; // the regional number settings read at start
    db::TextFormat textFormat;           // date format (and decimal separator) in force
};

} // namespace app
