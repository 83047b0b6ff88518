#pragma once

#include <string>
#include <string_view>

namespace exchange {

// The memo file (.DBT) beside a dBase table, read for the text of its memo columns: dBase III
// blocks of 512 bytes ended by 0x1A, and dBase IV blocks that carry their own length.
class MemoFile {
public:
    // The table's path and its version byte; the memo file is looked for when first needed.
    MemoFile(std::string tablePath, unsigned char version);
    ~MemoFile();
    MemoFile(const MemoFile &) = delete;
    MemoFile &operator=(const MemoFile &) = delete;

    // The text of the memo a column's stored bytes point at (its block number), at most
    // limit characters, line breaks turned into blanks. Throws ExchangeError when the memo
    // file is missing or unreadable.
    std::string text(std::string_view stored, size_t limit);

private:
    void open();

    std::string m_tablePath;
    unsigned char m_version;
    std::string m_path;
    int m_fd = -1;
    size_t m_blockSize = 512;
};

} // namespace exchange
