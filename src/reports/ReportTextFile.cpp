/*
 * Buffers a report's text into a uniquely named temporary file beside the target. Only commit()
 * flushes that file, closes it and renames it over the target. If commit() never clears the
 * descriptor, the destructor removes the temporary file. Every failure throws ReportFileError,
 * naming the target and giving the system's message.
 */
#include "reports/ReportTextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reports {

namespace {
constexpr std::size_t BufferSize = 1 << 16;
}

ReportTextFile::ReportTextFile(std::string target) : m_target(std::move(target))
{
    // mkstemp overwrites the trailing XXXXXX in place, so the real temporary name is read back
    // from pattern afterwards.
    std::string pattern = m_target + ".XXXXXX";
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0)
        fail("create", errno);
    m_temporary = pattern;
    ::fchmod(m_fd, 0644);
    m_buffer.reserve(BufferSize);
}

ReportTextFile::~ReportTextFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temporary.c_str());
    }
}

void ReportTextFile::fail(const char *action, int error)
{
    throw ReportFileError("I/O error: cannot " + std::string(action) + " \"" + m_target +
                          "\": " + std::strerror(error));
}

void ReportTextFile::writeLine(std::string_view text)
{
    m_buffer.append(text);
    m_buffer.append("\r\n");
    // A line may push the buffer past BufferSize; the whole buffer is written once it reaches 64
    // KiB.
    if (m_buffer.size() >= BufferSize)
        flush();
}

void ReportTextFile::flush()
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done until every byte is
        // out, retrying when a signal interrupts it.
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("write", errno);
        }
        done += std::size_t(n);
    }
    m_buffer.clear();
}

void ReportTextFile::commit()
{
    flush();
    // Only when a file is being replaced must the new one be on the disk before the name
    // moves: a crash then could leave neither.
    struct stat existing {};
    if (::stat(m_target.c_str(), &existing) == 0 && ::fdatasync(m_fd) != 0)
        fail("write", errno);
    // m_fd is cleared before closing, so the destructor skips this file from here on; each failure
    // below therefore unlinks the temporary itself before throwing.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        fail("write", error);
    }
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        fail("write", error);
    }
}

} // namespace reports
