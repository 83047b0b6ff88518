/*
 * Finds the path of one of the program's files in a directory while accepting copies whose names
 * differ only in the case of ASCII letters. joined builds a path with one slash between directory
 * and name. programFilePath tries the exact spelling, then scans the directory for a name equal
 * when ASCII letters are compared without case, and falls back to the exact path.
 */
#include "db/ProgramFile.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace db {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string joined(const std::string &directory, std::string_view name)
{
    std::string path = directory;
    // A slash is added only for a non-empty directory that lacks one: ("data", "A.LST") gives
    // data/A.LST, and ("", "A.LST") gives A.LST.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace

std::string programFilePath(const std::string &directory, std::string_view name)
{
    const std::string exact = joined(directory, name);
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    std::string found;
    // An empty directory means the current one. An error opening or advancing the iterator ends
    // the scan quietly, so the exact path becomes the answer.
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : fs::path(directory), ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const std::string entry = entries->path().filename().string();
        // Among several matches the smallest by byte order wins: with MASTER.dbf and master.DBF
        // both present, MASTER.dbf is taken, since uppercase letters sort before lowercase in
        // ASCII.
        if (equalIgnoringCase(entry, name) && (found.empty() || entry < found))
            found = entry;
    }
    return found.empty() ? exact : joined(directory, found);
}

} // namespace db
