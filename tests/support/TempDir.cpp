/*
 * Makes and removes per-test temporary directories, and runs shell commands while capturing their
 * output.
 */
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <stdexcept>

TempDir::TempDir()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs this writable copy.
    std::string pattern = (std::filesystem::temp_directory_path() / "relldg-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

int runCommand(const std::string &command, std::string *out)
{
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (out)
            out->append(buffer, n);
    int status = pclose(pipe);
    // A command killed by a signal returns -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
