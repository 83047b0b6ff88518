/*
 * Picks the settings file path from environment variables: RELLDG_WINDIR first, then an absolute
 * XDG_CONFIG_HOME, then HOME/.config, and last .config under the working directory.
 */
#include "settings/SettingsLocation.h"

#include <cstdlib>

namespace settings {

namespace {

// Unset and empty both give null, so an empty value falls through to the next choice.
const char *variable(const char *name)
{
    const char *value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

} // namespace

std::filesystem::path settingsFilePath()
{
    constexpr const char *FileName = "RELLDG.INI";
    if (const char *windir = variable("RELLDG_WINDIR"))
        return std::filesystem::path(windir) / FileName;
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (const char *config = variable("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / FileName;
    const char *home = variable("HOME");
    return std::filesystem::path(home ? home : ".") / ".config" / FileName;
}

} // namespace settings
