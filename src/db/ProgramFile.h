#pragma once

#include <string>
#include <string_view>

namespace db {

// The path of one of the program's own files (pick lists, report definitions, help file,
// MASTER.DBF, the earlier versions' tables) in a directory. The program names them in upper
// case, but a copy made elsewhere may spell them in any case: a file spelled exactly so is
// taken first, then the first in name order whose name differs only in the case of ASCII
// letters. When there is none, the name as given, for creating the file.
std::string programFilePath(const std::string &directory, std::string_view name);

} // namespace db
