/*
 * Maintains the five recent-database entries: updateRecentFiles reorders them, recentFileCaption
 * labels a menu item and hasRecentFiles reports whether any entry is filled.
 */
#include "app/RecentFiles.h"

#include <algorithm>

namespace app {

void updateRecentFiles(RecentFileList &entries, const std::string &left, const std::string &opened)
{
    const auto found = std::find(entries.begin(), entries.end(), opened);
    if (found != entries.end()) {
        std::move(found + 1, entries.end(), found);
        entries.back().clear();
    }
    // Each entry moves down one place, so a full list loses its last entry here.
    std::move_backward(entries.begin(), entries.end() - 1, entries.end());
    entries.front() = left;
}

std::string recentFileCaption(int k, const std::string &path)
{
    return "&" + std::to_string(k) + "   " + path;
}

bool hasRecentFiles(const RecentFileList &entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const std::string &e) { return !e.empty(); });
}

} // namespace app
