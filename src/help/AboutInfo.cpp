/*
 * Gathers what the about box shows: the program name, the build version, the files in use and the
 * licences. Empty database or index paths show placeholder text instead of a blank.
 */
#include "help/AboutInfo.h"

#include "platform/HelpFile.h"
#include "reports/ReportDefinitionsFile.h"
#include "state/ProgramState.h"

#ifndef RELLDG_VERSION
// Builds that do not define the version show "unknown".
#define RELLDG_VERSION "unknown"
#endif

namespace help {

AboutInfo aboutInfo(const app::ProgramState &state, const std::string &settingsFile,
                    const std::string &toolkitVersion)
{
    AboutInfo info;
    info.program = "ReelLedger Rozira 95";
    info.version = RELLDG_VERSION;
    const std::string &home = state.programDirectory;
    const std::string lists = home.empty() || home.back() == '/' ? home + "*.LST" : home + "/*.LST";
    info.files = {
        {"Database",
         state.settings.lastDatabase.empty() ? std::string("(none open)") : state.settings.lastDatabase},
        {"Index", state.productionIndexPath.empty() ? std::string("(none)") : state.productionIndexPath},
        {"Program directory", home},
        {"Pick lists", lists},
        {"Report definitions", reports::definitionsPath(home)},
        {"Help", platform::helpFilePath(home)},
        {"Settings", settingsFile},
    };
    info.licences = {
        {"Qt " + toolkitVersion, "GNU Lesser General Public License, version 3 (LGPL-3.0-only)"},
        {"Liberation fonts (Sans, Serif, Mono), used for reports",
         "SIL Open Font License, version 1.1 (OFL-1.1)"},
        {"Program, its pictures and its help text", "written for ReelLedger and shipped with it"},
    };
    return info;
}

} // namespace help
