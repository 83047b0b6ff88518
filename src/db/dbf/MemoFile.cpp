/*
 * Opens a table's memo file read-only, trying the upper-case extension beside the table before the
 * lower-case one, and records the file's size and block size once. text() then turns a memo
 * column's stored block number into the memo's bytes with positioned reads, so it moves no file
 * offset and can be called any number of times. A failed open leaves the descriptor negative, and
 * text() then returns empty for every input.
 */
#include "db/dbf/MemoFile.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace db {

MemoFile::MemoFile(const std::string &tablePath, uint8_t version)
{
    const fs::path table(tablePath);
    for (const char *extension : {".DBT", ".dbt"}) {
        // For a table at "/data/CUST.DBF" the candidates are "/data/CUST.DBT", then
        // "/data/CUST.dbt".
        const std::string candidate = (table.parent_path() / (table.stem().string() + extension)).string();
        m_fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0) {
            m_path = candidate;
            break;
        }
    }
    if (m_fd < 0)
        return;
    struct stat st {};
    if (fstat(m_fd, &st) == 0)
        m_size = static_cast<uint64_t>(st.st_size);
    // dBase IV (and later) keeps its block size in the header; dBase III always uses 512.
    unsigned char header[32];
    // Header bytes 20 and 21 hold a little-endian block size: 0x00,0x02 gives 512 and 0x40,0x00
    // gives 64. A value that is not a non-zero multiple of 64 keeps the default.
    if ((version & 0x0F) != 0x03 && pread(m_fd, header, sizeof header, 0) == 32) {
        const size_t size = size_t(header[20]) | size_t(header[21]) << 8;
        if (size >= 64 && size % 64 == 0)
            m_blockSize = size;
    }
}

MemoFile::~MemoFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The column holds a decimal block number padded with blanks or NULs. Any other character, no
// digits at all, or block 0 yields an empty memo.
std::string MemoFile::text(std::string_view stored) const
{
    uint64_t block = 0;
    bool any = false;
    for (char c : stored) {
        if (c >= '0' && c <= '9') {
            // Capping the running value before multiplying keeps block * 10 well inside 64 bits.
            if (block > (uint64_t(1) << 40))
                return {};
            block = block * 10 + uint64_t(c - '0');
            any = true;
        } else if (c != ' ' && c != '\0') {
            return {};
        }
    }
    if (!any || block == 0 || m_fd < 0)
        return {};
    // With 512-byte blocks, block 3 starts at byte 1536.
    const uint64_t start = block * m_blockSize;
    if (start >= m_size)
        return {};
    // The extra 8 bytes leave room for a dBase IV memo's 8-byte header in front of MaxLength bytes
    // of text.
    const size_t available = size_t(std::min<uint64_t>(m_size - start, MaxLength + 8));
    std::vector<char> bytes(available);
    const ssize_t n = pread(m_fd, bytes.data(), bytes.size(), off_t(start));
    if (n <= 0)
        return {};
    std::string_view data(bytes.data(), size_t(n));
    if (data.size() >= 8 && data.substr(0, 4) == std::string_view("\xFF\xFF\x08\x00", 4)) {
        const auto *p = reinterpret_cast<const unsigned char *>(data.data() + 4);
        const size_t length = size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
        // The stored length counts the 8-byte header, so a length of 20 yields 12 bytes of text;
        // substr also stops at what was actually read.
        data = data.substr(8, length >= 8 ? length - 8 : 0);
    } else {
        // Without a 0x1A, find gives npos and everything read is kept.
        data = data.substr(0, data.find('\x1A'));
    }
    return std::string(data.substr(0, MaxLength));
}

} // namespace db
