#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

// One line of a delimited text file, scanned by the format's rules.
struct ScannedLine {
    std::vector<std::string> values; // the first ones (as many as asked for), Windows-1252
    size_t count = 0;                // values on the line, kept or not
    bool unterminated = false;       // the last value ended at the line end without its closing quote
    bool extraText = false;          // a value beyond the kept ones holds something
    int firstTooLong = -1;           // index of the first value longer than 255 characters
    bool binary = false;             // a NUL byte: not text at all

    // An empty line: one empty value and nothing else.
    bool isEmpty() const { return count == 1 && values.size() == 1 && values[0].empty(); }
};

// Reads a delimited text file line by line through a fixed buffer, so files of any size
// (beyond 2 GB too) stream through in little memory.
//
// A value starts outside quotes; a double quote outside quotes opens them; inside quotes a
// double quote closes the value at the line end or before a comma (which it consumes), and
// two double quotes stand for one. A double quote followed by anything else is taken as a
// quote character of the value. Characters below 32 are skipped; a comma anywhere else is an
// ordinary character. Lines end at LF, CR LF or CR.
//
// Encoding: a line whose bytes are UTF-8 with letters beyond ASCII is converted to
// Windows-1252 (letters the code page lacks become '?'); any other line is taken as
// Windows-1252 already. A UTF-8 byte order mark at the start is skipped.
class DelimitedReader {
public:
    explicit DelimitedReader(const std::string &path); // throws ExchangeError
    ~DelimitedReader();
    DelimitedReader(const DelimitedReader &) = delete;
    DelimitedReader &operator=(const DelimitedReader &) = delete;

    // Scans the next line keeping at most keep values; false when the file has no more.
    // With stopEarly the scan gives up as soon as the line has more than keep values or a
    // value grows far too long (the first line's checks need no more).
    bool readLine(ScannedLine &line, size_t keep, bool stopEarly = false);

    uint64_t size() const { return m_size; }
    uint64_t position() const { return m_offset - uint64_t(m_end - m_pos); }
    // The number of the line readLine returned last, from 1.
    long lineNumber() const { return m_line; }

private:
    bool fill();
    int next()
    {
        if (m_pos == m_end && !fill())
            return -1;
        return static_cast<unsigned char>(*m_pos++);
    }
    int peek()
    {
        if (m_pos == m_end && !fill())
            return -1;
        return static_cast<unsigned char>(*m_pos);
    }
    void endOfLine(int c);
    void skipZeros();

    std::string m_path;
    int m_fd = -1;
    uint64_t m_size = 0;
    uint64_t m_offset = 0; // file offset of m_end
    std::vector<char> m_buffer;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
    long m_line = 0;
};

} // namespace exchange
