/*
 * Chooses the directory for the program's data files and joins or resolves paths using '/'
 * separators.
 */
#include "app/ProgramPaths.h"

#include "db/ProgramFile.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace app {

namespace {

// Unset and empty variables both come back as null.
const char *variable(const char *name)
{
    const char *value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// Strips trailing slashes but keeps a lone slash.
std::string withoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string programDirectory(const std::string &executableDirectory)
{
    std::string directory;
    // The first match wins: RELLDG_HOME, then the executable's directory if MASTER.DBF is there,
    // then a subdirectory of XDG_DATA_HOME when that is absolute, else one under
    // HOME/.local/share, with . for a missing HOME. Errors creating it are ignored.
    if (const char *home = variable("RELLDG_HOME"))
        directory = home;
    else if (fs::is_regular_file(db::programFilePath(executableDirectory, "MASTER.DBF")))
        directory = executableDirectory;
    else if (const char *data = variable("XDG_DATA_HOME"); data && *data == '/')
        directory = (fs::path(data) / "ReelLedger").string();
    else
        directory = (fs::path(variable("HOME") ? variable("HOME") : ".") / ".local" / "share" / "ReelLedger")
                        .string();
    std::error_code ec;
    fs::create_directories(directory, ec);
    return withoutTrailingSeparator(fs::absolute(directory, ec).lexically_normal().string());
}

std::string startDirectory()
{
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    // Falls back to . when the current directory cannot be read.
    return ec ? std::string(".") : withoutTrailingSeparator(current.string());
}

std::string absoluteFrom(const std::string &directory, const std::string &path)
{
    // Empty and absolute paths come back unchanged.
    if (path.empty() || path.front() == '/')
        return path;
    return (fs::path(directory) / path).lexically_normal().string();
}

std::string inDirectory(const std::string &directory, const std::string &name)
{
    // An empty directory yields the bare name.
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

} // namespace app
