/*
 * Recognises the browse-only switch among command-line arguments.
 */
#include "app/ProgramOptions.h"

#include "db/Values.h"

#include <string>

namespace app {

bool isBrowseSwitch(std::string_view argument)
{
    std::string kept = db::upperCase(argument.substr(0, 30));
    return kept == "/BROWSE";
}

} // namespace app
