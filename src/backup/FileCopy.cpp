/*
 * Copies one file so that the destination is either replaced by a verified copy or left untouched.
 * copyFile reads the source into a hidden temporary file in the destination folder, keeping a
 * running CRC and byte count, flushes it, reads it back through digestOf and renames it over the
 * destination only when both agree. Descriptor and TemporaryFile close and delete on every early
 * return. The other functions are the size, room and path helpers used around each copy.
 */
#include "backup/FileCopy.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

const std::array<std::uint32_t, 256> &crcTable()
{
    // Built once on first use: the 256-entry lookup table for a byte-at-a-time reflected CRC.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Closes a descriptor when the copy leaves early.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Marks the descriptor closed before closing so the destructor does not close it again, and
    // reports whether close succeeded, where a write error can still appear.
    bool close()
    {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// Removes the temporary copy unless it was renamed into place.
struct TemporaryFile {
    std::string path;
    bool kept = false;
    ~TemporaryFile()
    {
        if (!path.empty() && !kept)
            ::unlink(path.c_str());
    }
};

std::string reason(const char *what, const std::string &path, int error)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(error) + ".";
}

CopyResult failed(std::string problem)
{
    return {false, std::move(problem)};
}

ssize_t readSome(int fd, char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        // Reads interrupted by a signal are retried; any other error returns -1 with errno set.
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as a full disk so the message built from errno has a
        // cause.
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder so the rename is written too; failures are ignored because the copy is
// already in place.
void syncDirectory(const std::string &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::uint32_t crc32(std::uint32_t crc, const void *data, std::size_t size)
{
    const auto &table = crcTable();
    const auto *bytes = static_cast<const unsigned char *>(data);
    // Inverted on entry and exit, so a running value can be passed back in: crc32(crc32(0, a, n),
    // b, m) is the CRC of a followed by b.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::optional<FileDigest> digestOf(const std::string &path)
{
    // Any open or read error gives no digest, which copyFile treats as a mismatch.
    Descriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return std::nullopt;
    std::vector<char> buffer(BufferSize);
    FileDigest digest;
    for (;;) {
        const ssize_t n = readSome(in.fd, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return digest;
        digest.crc = crc32(digest.crc, buffer.data(), static_cast<std::size_t>(n));
        digest.size += static_cast<std::uint64_t>(n);
    }
}

CopyResult copyFile(const std::string &source, const std::string &destination, const CopyOptions &options)
{
    Descriptor in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return failed(reason("Cannot read", source, errno));
    struct stat sourceStat {};
    if (::fstat(in.fd, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode))
        return failed("\"" + source + "\" is not a file that can be copied.");
    const auto total = static_cast<std::uint64_t>(sourceStat.st_size);

    const std::string directory = directoryOf(destination);
    // The leading dot hides the temporary file and mkstemp replaces XXXXXX; being in the
    // destination's folder keeps the final rename on one file system.
    TemporaryFile temporary{pathIn(directory, "." + fileNameOf(destination) + ".XXXXXX")};
    std::vector<char> name(temporary.path.begin(), temporary.path.end());
    name.push_back('\0');
    Descriptor out{::mkstemp(name.data())};
    if (out.fd < 0) {
        const int error = errno;
        // The pattern is cleared so the destructor does not unlink a file that was never made.
        temporary.path.clear();
        return failed(reason("Cannot write in", directory, error));
    }
    temporary.path = name.data();

    std::vector<char> buffer(BufferSize);
    FileDigest read;
    if (options.progress)
        options.progress(0, total);
    for (;;) {
        const ssize_t n = readSome(in.fd, buffer.data(), buffer.size());
        if (n < 0)
            return failed(reason("Cannot read", source, errno));
        if (n == 0)
            break;
        if (!writeAll(out.fd, buffer.data(), static_cast<std::size_t>(n)))
            return failed(reason("Cannot write", destination, errno));
        read.crc = crc32(read.crc, buffer.data(), static_cast<std::size_t>(n));
        read.size += static_cast<std::uint64_t>(n);
        if (options.progress)
            options.progress(read.size, total);
    }
    // An ordinary file's permissions, not the private ones of a temporary file.
    ::fchmod(out.fd, sourceStat.st_mode & 0666);
    // Flushed and closed before the check, so a write error reported only by fsync or close fails
    // the copy.
    if (::fsync(out.fd) != 0)
        return failed(reason("Cannot write", destination, errno));
    if (!out.close())
        return failed(reason("Cannot write", destination, errno));

    // Runs between writing and checking, so a test can alter the temporary file and see the check
    // fail.
    if (options.beforeCheck)
        options.beforeCheck(temporary.path);
    const std::optional<FileDigest> written = digestOf(temporary.path);
    // A source that grew or shrank since fstat is refused even when the copy matches what was
    // read.
    if (read.size != total)
        return failed("\"" + source + "\" changed while it was copied.");
    if (!written || *written != read)
        return failed("The copy written to \"" + destination + "\" does not match the original.");

    // rename replaces the destination in one step; until then the old file is unchanged.
    if (::rename(temporary.path.c_str(), destination.c_str()) != 0)
        return failed(reason("Cannot replace", destination, errno));
    temporary.kept = true;
    syncDirectory(directory);
    return {true, {}};
}

bool hasRoom(std::optional<std::uint64_t> freeSpace, std::uint64_t sourceSize,
             std::optional<std::uint64_t> replacedSize)
{
    // Unknown free space never blocks a step. Example: 3 MB free plus a 4 MB file being replaced
    // covers a 6 MB source.
    if (!freeSpace)
        return true;
    return *freeSpace + replacedSize.value_or(0) >= sourceSize;
}

std::optional<std::uint64_t> fileSize(const std::string &path)
{
    struct stat st {};
    // Missing files, folders and other non-regular files have no size.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string pathIn(const std::string &directory, const std::string &name)
{
    // A name with an empty directory stays bare, and a trailing slash is not doubled.
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::string directoryOf(const std::string &path)
{
    // Examples: "a.txt" gives ".", "/a.txt" gives "/", "/x/y/a.txt" gives "/x/y".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace backup
