/*
 * Wraps each system call that changes a file so that every call advances one shared operation
 * counter, which lets tests kill the process, or inject ENOSPC, at a chosen operation. faultHere()
 * runs first in each wrapper and decides whether that call fails. The retrying helpers call the
 * counted io::pwrite and io::write, so each chunk of a long write counts separately, and
 * syncDirectoryOf counts through io::fsync. The counter, the fault plan and the sync switch are
 * process-wide atomics; setFaultPlan resets the first three.
 */
#include "db/io/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace db::io {

namespace {

// A plan at 0 never fires: the counter is incremented before the comparison, so the first
// operation is already number 1.
std::atomic<long> g_count{0};
std::atomic<long> g_faultAt{0};
std::atomic<Fault> g_fault{Fault::None};
std::atomic<bool> g_syncs{true};

// True when this operation is to fail (errno is then set).
bool faultHere()
{
    // The count advances even when no plan is set, so operationCount() reports how many operations
    // a run made.
    const long n = ++g_count;
    if (n != g_faultAt.load() || g_fault.load() == Fault::None)
        return false;
    // _exit ends the process at once, without destructors or stdio flushing, so nothing a normal
    // exit would do happens.
    if (g_fault.load() == Fault::Kill)
        _exit(KilledExitCode);
    errno = ENOSPC;
    return true;
}

} // namespace

ssize_t write(int fd, const void *data, size_t size)
{
    return faultHere() ? -1 : ::write(fd, data, size);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    return faultHere() ? -1 : ::pwrite(fd, data, size, offset);
}

int fsync(int fd)
{
    if (faultHere())
        return -1;
    // With syncs switched off, the call still counts but reports success without touching the
    // disk.
    return g_syncs.load() ? ::fsync(fd) : 0;
}

int fdatasync(int fd)
{
    if (faultHere())
        return -1;
    return g_syncs.load() ? ::fdatasync(fd) : 0;
}

int rename(const char *from, const char *to)
{
    return faultHere() ? -1 : std::rename(from, to);
}

int ftruncate(int fd, off_t length)
{
    return faultHere() ? -1 : ::ftruncate(fd, length);
}

int pwriteAll(int fd, const void *data, size_t size, off_t offset)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = io::pwrite(fd, p, size, offset);
        // An interrupted write is retried without advancing, and each retry counts as one more
        // operation.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes while data remains is answered with EIO, so the loop cannot spin
        // forever.
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return 0;
}

int writeAll(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = io::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

void syncDirectoryOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    // Examples: "a/b.mdx" gives "a", "/b.mdx" gives "/", and "b.mdx" gives ".".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened is skipped silently, and the fsync result is ignored as
    // well.
    if (fd >= 0) {
        io::fsync(fd);
        ::close(fd);
    }
}

void setFaultPlan(long at, Fault fault)
{
    g_count = 0;
    g_faultAt = at;
    g_fault = fault;
}

long operationCount()
{
    return g_count.load();
}

void setSyncsPerformed(bool performed)
{
    g_syncs = performed;
}

} // namespace db::io
