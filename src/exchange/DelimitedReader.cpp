/*
 * Streams a delimited text file through one fixed buffer and splits it into lines of values. The
 * constructor opens the file, primes the buffer and skips a byte order mark. readLine then pulls
 * bytes through next and peek, which call fill when the buffer runs dry, and it hands NUL bytes to
 * skipZeros, which can seek past holes in a sparse file. Raw bytes are capped while scanning. Once
 * the line ends, it is converted from UTF-8 if it qualifies, and each value is cut to
 * MaxValueLength.
 */
#include "exchange/DelimitedReader.h"

#include "exchange/ExchangeError.h"
#include "exchange/LineFormat.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange {

namespace {

constexpr size_t BufferSize = 1u << 20;
// Raw bytes kept of a value: room for 255 letters of up to four UTF-8 bytes each.
constexpr size_t RawLimit = 4 * MaxValueLength;

std::string inQuotes(const std::string &path)
{
    return "\"" + path + "\"";
}

} // namespace

DelimitedReader::DelimitedReader(const std::string &path) : m_path(path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw ExchangeError("Cannot open " + inQuotes(path) + ": " + std::strerror(errno) + ".");
    struct stat st {};
    // Directories, pipes and devices are refused here, so m_size is always the length of a regular
    // file.
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw ExchangeError("Cannot read " + inQuotes(path) + ": it is not a file.");
    }
    m_size = static_cast<uint64_t>(st.st_size);
    posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_buffer.resize(BufferSize);
    m_pos = m_end = m_buffer.data();
    // peek performs the first fill, so the mark is found only when the file starts with it and the
    // first read returns at least three bytes.
    if (peek() == 0xEF && m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

DelimitedReader::~DelimitedReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DelimitedReader::fill()
{
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ExchangeError("Cannot read " + inQuotes(m_path) + ": " + std::strerror(errno) + ".");
        }
        m_pos = m_buffer.data();
        m_end = m_pos + n;
        m_offset += static_cast<uint64_t>(n);
        return n > 0;
    }
}

// Runs of zero bytes (a sparse or padded file) are skipped eight at a time.
void DelimitedReader::skipZeros()
{
    for (;;) {
        while (m_end - m_pos >= 8) {
            uint64_t word;
            std::memcpy(&word, m_pos, 8);
            if (word != 0)
                break;
            m_pos += 8;
        }
        while (m_pos < m_end && *m_pos == 0)
            ++m_pos;
        if (m_pos < m_end)
            return;
        // A hole in a sparse file reads as zeros: jump to the data after it.
        const off_t data = lseek(m_fd, off_t(m_offset), SEEK_DATA);
        // When the buffer held only zeros, SEEK_DATA looks for data at or after m_offset: a later
        // offset is taken over, ENXIO means only a hole remains so reading resumes at the end, and
        // otherwise the position is set back to m_offset.
        if (data > off_t(m_offset))
            m_offset = uint64_t(data);
        else if (data < 0 && errno == ENXIO)
            m_offset = uint64_t(lseek(m_fd, 0, SEEK_END));
        else if (data >= 0)
            lseek(m_fd, off_t(m_offset), SEEK_SET);
        if (!fill())
            return;
    }
}

void DelimitedReader::endOfLine(int c)
{
    if (c == '\r' && peek() == '\n')
        next();
}

bool DelimitedReader::readLine(ScannedLine &line, size_t keep, bool stopEarly)
{
    line.count = 0;
    line.unterminated = false;
    line.extraText = false;
    line.firstTooLong = -1;
    line.binary = false;
    if (peek() < 0) {
        line.values.clear();
        return false;
    }
    ++m_line;
    line.values.resize(keep);
    std::string scratch; // values beyond the kept ones
    bool beyondAscii = false;
    bool lineDone = false;
    while (!lineDone) {
        ++line.count;
        std::string &value = line.count <= keep ? line.values[line.count - 1] : scratch;
        value.clear();
        // With stopEarly the scan stops at the first value beyond keep, leaving count at keep + 1
        // and the rest of the line unread.
        if (stopEarly && line.count > keep)
            break;
        bool inQuotes = false;
        bool valueDone = false;
        auto add = [&](int c) {
            // Bytes past RawLimit are dropped, but the index of the first value that overflows is
            // recorded and scanning goes on to the end of the value.
            if (value.size() < RawLimit)
                value += static_cast<char>(c);
            else if (line.firstTooLong < 0)
                line.firstTooLong = int(line.count - 1);
            if (c >= 0x80)
                beyondAscii = true;
        };
        while (!valueDone) {
            if (inQuotes && m_pos < m_end) {
                // The bulk of a quoted value goes over in one piece.
                const size_t run = plainRun(m_pos, size_t(m_end - m_pos));
                if (run > 0) {
                    // For example, with MaxValueLength 255 RawLimit is 1020; a value of 1010 bytes
                    // and a run of 30 appends only 10 bytes and sets firstTooLong, while m_pos
                    // still moves past all 30.
                    const size_t room = RawLimit - std::min(RawLimit, value.size());
                    value.append(m_pos, std::min(run, room));
                    if (run > room && line.firstTooLong < 0)
                        line.firstTooLong = int(line.count - 1);
                    for (size_t i = 0; i < run && !beyondAscii; ++i)
                        beyondAscii = static_cast<unsigned char>(m_pos[i]) >= 0x80;
                    m_pos += run;
                    if (stopEarly && line.firstTooLong >= 0)
                        return true;
                    continue;
                }
            }
            const int c = next();
            if (c < 0) {
                line.unterminated = true;
                valueDone = lineDone = true;
            } else if (c == '\n' || c == '\r') {
                endOfLine(c);
                line.unterminated = true;
                valueDone = lineDone = true;
            } else if (c == '"') {
                if (!inQuotes) {
                    inQuotes = true;
                    continue;
                }
                // After a closing quote the next byte decides: "a""b",x gives a"b and moves on to
                // x, while "a"b keeps the quote and also gives a"b.
                const int n = peek();
                if (n < 0) {
                    valueDone = lineDone = true;
                } else if (n == '\n' || n == '\r') {
                    endOfLine(next());
                    valueDone = lineDone = true;
                } else if (n == ',') {
                    next();
                    valueDone = true;
                } else if (n == '"') {
                    next();
                    add('"');
                } else {
                    add('"');
                }
            } else if (c < ' ') {
                // Other control bytes vanish silently; a NUL marks the line binary and the rest of
                // the zero run is skipped in one go.
                if (c == 0) {
                    line.binary = true;
                    skipZeros();
                }
            } else {
                add(c);
            }
            // An early return leaves the line partly read and its values neither converted nor
            // truncated.
            if (stopEarly && (line.firstTooLong >= 0 || line.binary))
                return true;
        }
        if (line.count > keep && !scratch.empty())
            line.extraText = true;
    }
    if (line.count < keep)
        line.values.resize(line.count);

    // Decide the encoding for the line as a whole, then hold every value to 255 letters.
    bool utf8 = false;
    // Only the kept values are checked, and a single invalid one keeps the whole line as
    // Windows-1252.
    if (beyondAscii) {
        utf8 = true;
        for (const std::string &v : line.values)
            if (!isValidUtf8(v))
                utf8 = false;
    }
    for (size_t i = 0; i < line.values.size(); ++i) {
        std::string &v = line.values[i];
        if (utf8)
            v = platform::cp1252FromUtf8(v);
        if (v.size() > MaxValueLength) {
            v.resize(MaxValueLength);
            // The lowest index wins: if scanning already flagged value 3 and value 1 is cut here,
            // firstTooLong becomes 1.
            if (line.firstTooLong < 0 || size_t(line.firstTooLong) > i)
                line.firstTooLong = int(i);
        }
    }
    return true;
}

} // namespace exchange
