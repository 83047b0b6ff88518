#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace backup {

// Length and CRC-32 of a file's bytes: what a copy is checked against.
struct FileDigest {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const FileDigest &) const = default;
};

// CRC-32 (the zip and PNG polynomial) continued over more bytes; start from 0.
std::uint32_t crc32(std::uint32_t crc, const void *data, std::size_t size);
// Nothing when the file cannot be read to its end.
std::optional<FileDigest> digestOf(const std::string &path);

struct CopyOptions {
    // Told the bytes copied so far and the source's size as the copy goes.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    // Called with the finished copy's path (still under its temporary name) after it reached
    // the disk and before it is checked; lets a test damage it.
    std::function<void(const std::string &written)> beforeCheck;
};

struct CopyResult {
    bool ok = false;
    std::string problem; // why not, in words for the user
    explicit operator bool() const { return ok; }
};

// Copies a file byte for byte. The copy is written under a temporary name beside the
// destination, flushed to disk, read back and compared with the source (length and CRC-32),
// and only then renamed to the destination's name, replacing a file there. A copy that fails
// at any step removes its temporary file: the destination keeps what it had and the source is
// only ever read.
CopyResult copyFile(const std::string &source, const std::string &destination,
                    const CopyOptions &options = {});

// The room test: a copy fits when the free space plus what the file it replaces occupies is at
// least the source's size. Free space that cannot be told does not stop a copy.
bool hasRoom(std::optional<std::uint64_t> freeSpace, std::uint64_t sourceSize,
             std::optional<std::uint64_t> replacedSize);

// Size of a regular file; nothing when there is none.
std::optional<std::uint64_t> fileSize(const std::string &path);

// "dir/name", without a doubled separator when dir is the root.
std::string pathIn(const std::string &directory, const std::string &name);
// The directory holding a file ("/" for a file in the root).
std::string directoryOf(const std::string &path);
std::string fileNameOf(const std::string &path);

} // namespace backup
