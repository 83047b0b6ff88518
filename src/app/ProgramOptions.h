#pragma once

#include <string_view>

namespace app {

// Whether the command-line argument asks for browse-only mode: its first 30 characters,
// upper-cased, are exactly "/BROWSE".
bool isBrowseSwitch(std::string_view argument);

} // namespace app
