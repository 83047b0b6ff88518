#pragma once

#include <string>

namespace app {

// The program directory: $RELLDG_HOME when set; else the executable's directory when we may
// write there; else the per-user data folder ($XDG_DATA_HOME/ReelLedger, else
// ~/.local/share/ReelLedger). Made when missing, so MASTER.DBF can be created in it. Never
// ends in a separator.
std::string programDirectory(const std::string &executableDirectory, bool executableDirectoryWritable);
// The same for the running executable.
std::string programDirectory(const std::string &executableDirectory);

// The current directory at start.
std::string startDirectory();

// Path of a file in a directory: "dir/name".
std::string inDirectory(const std::string &directory, const std::string &name);

} // namespace app
