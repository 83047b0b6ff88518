#pragma once

#include <array>
#include <string>

namespace app {

using RecentFileList = std::array<std::string, 5>; // entry 1 first; empty = no entry

// After a change of database: the first entry spelled exactly like the database now open is
// taken out, the others move down one place and the database left becomes entry 1.
void updateRecentFiles(RecentFileList &entries, const std::string &left, const std::string &opened);

// The caption of recent-files menu item k (1..5): "&k", three blanks, the path.
std::string recentFileCaption(int k, const std::string &path);

bool hasRecentFiles(const RecentFileList &entries);

} // namespace app
