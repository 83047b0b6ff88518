/*
 * Reads memo text for a dBase table from the memo file beside it. The file is opened on the first
 * text() call that names a nonzero block and stays open until destruction. open() also fixes the
 * block size that text() multiplies block numbers by. Each call reads only bytes near one block
 * and returns their text with control characters folded into blanks.
 */
#include "exchange/MemoFile.h"

#include "exchange/ExchangeError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace exchange {

MemoFile::MemoFile(std::string tablePath, unsigned char version)
    : m_tablePath(std::move(tablePath)), m_version(version)
{}

MemoFile::~MemoFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void MemoFile::open()
{
    const fs::path table(m_tablePath);
    // The upper-case name is tried first. The first name that opens wins and is kept for error
    // messages.
    for (const char *extension : {".DBT", ".dbt"}) {
        const std::string candidate = (table.parent_path() / (table.stem().string() + extension)).string();
        m_fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0) {
            m_path = candidate;
            break;
        }
    }
    if (m_fd < 0)
        throw ExchangeError("The memo file (.DBT) of \"" + m_tablePath + "\" is missing.");
    // dBase IV keeps its block size in the header; dBase III always uses 512.
    unsigned char header[32];
    // The header is used only when the version's low four bits are 0x0B and all 32 bytes are read.
    // The size is little-endian in bytes 20 and 21, and a value below 64 leaves 512 in place.
    if ((m_version & 0x0F) == 0x0B && pread(m_fd, header, sizeof header, 0) == 32) {
        const size_t size = size_t(header[20]) | size_t(header[21]) << 8;
        if (size >= 64)
            m_blockSize = size;
    }
}

std::string MemoFile::text(std::string_view stored, size_t limit)
{
    uint64_t block = 0;
    bool any = false;
    // Digits form a decimal block number, and blanks and NULs are ignored anywhere. Any other byte
    // means no memo. For example, "      12" gives block 12, at offset 6144 with 512-byte blocks.
    for (char c : stored) {
        if (c >= '0' && c <= '9') {
            block = block * 10 + uint64_t(c - '0');
            any = true;
        } else if (c != ' ' && c != '\0') {
            return {};
        }
    }
    if (!any || block == 0)
        return {};
    if (m_fd < 0)
        open();
    // Leaves room for limit * 4 bytes of text plus the eight header bytes of the marked form. A
    // short read near the end of the file just yields less data.
    std::vector<char> bytes(limit * 4 + 8);
    const ssize_t n = pread(m_fd, bytes.data(), bytes.size(), off_t(block * m_blockSize));
    if (n < 0)
        throw ExchangeError("Cannot read \"" + m_path + "\": " + std::strerror(errno) + ".");
    std::string_view data(bytes.data(), size_t(n));
    // In the marked form, bytes 4 to 7 hold a little-endian length that includes the eight header
    // bytes, so the text is length - 8 bytes, clamped by substr to what was read. Otherwise the
    // text runs to the first 0x1A, or to the end of the read when there is none.
    if (data.size() >= 8 && data.substr(0, 4) == std::string_view("\xFF\xFF\x08\x00", 4)) {
        const auto *p = reinterpret_cast<const unsigned char *>(data.data() + 4);
        const size_t length = size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
        data = data.substr(8, length >= 8 ? length - 8 : 0);
    } else {
        data = data.substr(0, data.find('\x1A'));
    }
    std::string out;
    bool blank = false;
    // A run of control characters becomes one blank, written only before a following character, so
    // no blank leads or trails: ab CR LF cd gives "ab cd". Output stops once it reaches limit * 4
    // bytes.
    for (char c : data) {
        if (static_cast<unsigned char>(c) < ' ') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
        if (out.size() >= limit * 4)
            break;
    }
    return out;
}

} // namespace exchange
