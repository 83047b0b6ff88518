#pragma once

#include <string>

namespace app {

// The program directory, where the user's files live (MASTER.DBF, pick lists, report
// definitions): $RELLDG_HOME when set; else the executable's directory when it already holds a
// MASTER.DBF (a collection kept there before stays where it is); else the per-user data folder
// ($XDG_DATA_HOME/ReelLedger, else ~/.local/share/ReelLedger). Made when missing, so MASTER.DBF
// can be created in it. Never ends in a separator.
std::string programDirectory(const std::string &executableDirectory);

// The current directory at start.
std::string startDirectory();

// A path given relative to a directory made absolute; an absolute path is kept.
std::string absoluteFrom(const std::string &directory, const std::string &path);

// Path of a file in a directory: "dir/name".
std::string inDirectory(const std::string &directory, const std::string &name);

} // namespace app
