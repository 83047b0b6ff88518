#pragma once

#include <filesystem>

namespace settings {

// RELLDG.INI in $RELLDG_WINDIR when that is set, else in the per-user configuration folder
// ($XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path settingsFilePath();

} // namespace settings
