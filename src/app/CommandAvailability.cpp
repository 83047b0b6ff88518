#include "app/CommandAvailability.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

// Controls of commands whose windows are not part of the program yet, one command a line, so
// that each command is switched on by deleting its own line.
// clang-format off
const std::vector<std::string_view> UnavailableControls = {
};
// clang-format on

} // namespace

bool isAvailable(std::string_view controlName)
{
    return std::find(std::begin(UnavailableControls), std::end(UnavailableControls), controlName) ==
           std::end(UnavailableControls);
}

const std::vector<std::string_view> &browseOnlyDisabledControls()
{
    static const std::vector<std::string_view> names{
        "MenuAdd",     "MenuCopy",     "MenuDelete",        "MenuBackup", "MenuRestore",  "MenuViewer",
        "MenuImport",  "MenuMaintain", "MenuSearchReplace", "AddSpeed",   "CopySpeed",    "ImportSpeed",
        "DeleteSpeed", "ViewerSpeed",  "AddButton",         "CopyButton", "DeleteButton", "ViewerButton"};
    return names;
}

} // namespace app
