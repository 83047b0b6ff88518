#pragma once

#include <filesystem>
#include <string>

// A fresh directory under the system temporary directory, removed with everything in it
// when the object goes away. Tests write every file they make in one of these.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a shell command, returns its exit status and fills out with what it printed on stdout.
int runCommand(const std::string &command, std::string *out = nullptr);
