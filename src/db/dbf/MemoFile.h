#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// The memo file (.DBT) beside a dBase III or IV table, read only. A memo column holds the
// number of the memo's first block: dBase III memos run in 512-byte blocks up to a 0x1A,
// dBase IV memos start with a mark and their own length, in blocks of the size the file's
// header gives.
class MemoFile {
public:
    // Finds the memo file beside the table (.DBT, else .dbt); isOpen() tells whether it did.
    MemoFile(const std::string &tablePath, uint8_t version);
    ~MemoFile();
    MemoFile(const MemoFile &) = delete;
    MemoFile &operator=(const MemoFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const std::string &path() const { return m_path; }

    // The memo text as stored, for a memo column's bytes; empty for a blank column, a block
    // outside the file or a missing memo file. At most MaxLength bytes are read.
    std::string text(std::string_view stored) const;

    static constexpr size_t MaxLength = 1u << 20;

private:
    std::string m_path;
    int m_fd = -1;
    uint64_t m_size = 0;
    size_t m_blockSize = 512;
};

} // namespace db
