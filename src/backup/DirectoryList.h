#pragma once

#include <string>
#include <vector>

namespace backup {

// One line of the directory list: the folders from the drive's root down to the current one
// shown open, then the current one's subfolders shown closed, each indented by its depth.
struct DirectoryEntry {
    std::string path;
    std::string name; // "/" for the root itself
    int depth = 0;
    bool open = false;
};

// The lines for a current folder on a drive (a mounted file system) whose root is given. A
// current folder outside the root shows the root. Hidden folders (".name") are left out;
// subfolders are in name order without regard to case.
std::vector<DirectoryEntry> directoryEntries(const std::string &root, const std::string &current);

} // namespace backup
