#include "exchange/OutputFile.h"

#include "exchange/ExchangeError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace exchange {

namespace {

constexpr size_t Capacity = 1u << 20;

std::string inQuotes(const std::string &path)
{
    return "\"" + path + "\"";
}

} // namespace

OutputFile::OutputFile(std::string target) : m_target(std::move(target))
{
    const fs::path t(m_target);
    const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + t.filename().string() + ".XXXXXX")).string();
    m_fd = mkstemp(pattern.data());
    if (m_fd < 0)
        throw ExchangeError("Cannot create " + inQuotes(m_target) + ": " + std::strerror(errno) + ".");
    m_temporary = pattern;
    fchmod(m_fd, 0644);
    m_buffer.reserve(Capacity);
}

OutputFile::~OutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void OutputFile::fail(int error)
{
    throw ExchangeError("Cannot write " + inQuotes(m_target) + ": " + std::strerror(error) + ".");
}

void OutputFile::write(const char *data, size_t size)
{
    if (m_buffer.size() + size > Capacity)
        flush();
    if (size >= Capacity)
        writeOut(data, size); // large blocks go out as they are, not through the buffer
    else
        m_buffer.append(data, size);
}

void OutputFile::flush()
{
    writeOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void OutputFile::writeOut(const char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += static_cast<size_t>(n);
    }
}

void OutputFile::replaceTarget(bool sync)
{
    // Only when a file is being replaced does its content have to be on the disk before
    // the name moves: otherwise a crash could leave neither the old file nor the new one.
    std::error_code ec;
    if (sync && fs::exists(m_target, ec) && fdatasync(m_fd) != 0)
        fail(errno);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        fail(errno);
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(errno);
    m_committed = true;
}

void OutputFile::commit()
{
    flush();
    replaceTarget(true);
}

void OutputFile::commitWrittenFile()
{
    m_buffer.clear();
    replaceTarget(false);
}

} // namespace exchange
