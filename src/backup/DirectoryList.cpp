/*
 * Builds the lines of a folder list for one drive: normal and isWithin tidy the paths and keep the
 * current folder under the root, then directoryEntries lists the folders from the root down to the
 * current one, followed by its visible subfolders sorted by name.
 */
#include "backup/DirectoryList.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace fs = std::filesystem;

namespace backup {

namespace {

std::string normal(const std::string &path)
{
    // Trailing slashes are dropped, so "/media/usb/" becomes "/media/usb"; an empty result stands
    // for "/".
    std::string p = fs::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p.empty() ? std::string("/") : p;
}

bool isWithin(const std::string &root, const std::string &path)
{
    if (root == "/")
        return !path.empty() && path.front() == '/';
    // A prefix must end at a slash: "/media/usb/a" is within "/media/usb" but "/media/usbx" is
    // not.
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

} // namespace

std::vector<DirectoryEntry> directoryEntries(const std::string &rootPath, const std::string &currentPath)
{
    const std::string root = normal(rootPath);
    std::string current = normal(currentPath);
    if (!isWithin(root, current))
        current = root;

    std::vector<DirectoryEntry> entries;
    entries.push_back({root, root == "/" ? std::string("/") : fs::path(root).filename().string(), 0, true});
    // The part below the root: root "/media/usb" and current "/media/usb/a/b" leave "/a/b", which
    // adds "a" at depth 1 and "b" at depth 2 after the root at depth 0.
    const std::string rest = current.substr(root == "/" ? 1 : root.size());
    std::string path = root;
    int depth = 0;
    for (const auto &part : fs::path(rest)) {
        const std::string name = part.string();
        if (name.empty() || name == "/")
            continue;
        path = path == "/" ? "/" + name : path + "/" + name;
        entries.push_back({path, name, ++depth, true});
    }

    std::vector<DirectoryEntry> children;
    std::error_code ec;
    // A folder that cannot be read gives no subfolders instead of an error; entries whose type
    // cannot be read are skipped.
    for (fs::directory_iterator it(current, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.empty() || name.front() == '.' || !it->is_directory(typeError))
            continue;
        children.push_back({it->path().string(), name, depth + 1, false});
    }
    std::sort(children.begin(), children.end(), [](const DirectoryEntry &a, const DirectoryEntry &b) {
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names equal apart from case are ordered case-sensitively, so repeated calls give the
        // same order.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    entries.insert(entries.end(), children.begin(), children.end());
    return entries;
}

} // namespace backup
