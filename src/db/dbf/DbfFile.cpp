/*
 * Reads, locks and writes dBase table files. open() maps the file read-only and parses the header
 * and column descriptors with readLayoutParts, recording what disagrees in two damage strings
 * instead of refusing the file. Three lock bytes far past any table's end carry the sharing rules:
 * the open byte enforces the open mode, the write byte serialises writers against each other and
 * against readers, and the session byte marks users with unwritten index changes. Every change
 * runs under a WriteLock, which re-reads the header, refuses a damaged table, writes with pwrite
 * and finishes by rewriting the header. Reads go through the mapping, which is only widened or
 * remapped when a record past its covered end is needed.
 */
#include "db/dbf/DbfFile.h"

#include "db/DatabaseError.h"
#include "db/io/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// Lock bytes far past any real table's end: one for "who has the table open" (shared
// readers take it shared, an exclusive user takes it exclusively), one for writers.
constexpr long OpenLockOffset = 0x7FFFFF00L;
// Taken shared by ReadLock and exclusively by WriteLock, both waiting, so a writer waits until
// readers are done and readers wait until a writer is done.
constexpr long WriteLockOffset = 0x7FFFFF01L;
// Held shared by every user whose index changes may not have reached the disk yet.
constexpr long SessionLockOffset = 0x7FFFFF02L;

// Little-endian decoding: bytes 0x21 0x01 give 0x0121, which is 289.
uint16_t get16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Only the low 16 bits of v are stored; anything above them is dropped.
void put16(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The update date as header bytes 1 to 3: tm_year counts years since 1900 and tm_mon starts at 0,
// hence the +1.
void stampDate(unsigned char *p)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    p[0] = static_cast<unsigned char>(local.tm_year);
    p[1] = static_cast<unsigned char>(local.tm_mon + 1);
    p[2] = static_cast<unsigned char>(local.tm_mday);
}

std::string inQuotes(const std::string &path) { return "\"" + path + "\""; }

// io::pwriteAll returns 0 on success or an errno value, which becomes the text of the thrown
// DatabaseError.
void writeAll(int fd, const void *data, size_t size, off_t offset, const std::string &path)
{
    if (const int error = io::pwriteAll(fd, data, size, offset))
        throw DatabaseError("Cannot write table " + inQuotes(path) + ": " + std::strerror(error));
}

bool isKnownType(char type)
{
    // strchr also finds the string's terminating NUL, so a type byte of 0 has to be excluded on
    // its own.
    return std::strchr("CNFDLM", type) != nullptr && type != '\0';
}

// What the descriptors and the header length say against each other; they are readable.
std::string layoutDamage(const unsigned char *p, size_t size, const DbfHeader &header, const ColumnList &columns,
                         bool terminated, size_t descriptorsEnd)
{
    // The header must end right after the terminator, or one byte later. With 3 columns the
    // descriptors end at 32 + 96 = 128, so 129 and 130 pass.
    const size_t expected = descriptorsEnd + 1;
    if (terminated && header.headerLength != expected && header.headerLength != expected + 1)
        return "header length " + std::to_string(header.headerLength) + " does not match its " +
               std::to_string(columns.size()) + " column descriptors (" + std::to_string(expected) + ")";
    // Without a terminator the descriptors fill the header; a terminator just past it means
    // the header length stops one byte short.
    if (!terminated && header.headerLength < size && p[header.headerLength] == 0x0D)
        return "header length " + std::to_string(header.headerLength) + " stops before the end of the descriptors";
    // Each column is checked for a printable name, a known type, a size its type allows and a name
    // no earlier column has; the first problem found is the one reported.
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        const std::string which = "column " + std::to_string(i + 1);
        for (char ch : c.name)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E)
                return which + " has a garbled name";
        if (!isKnownType(c.type))
            return which + " (" + c.name + ") has the unknown type " +
                   (c.type > 0x20 && c.type < 0x7F ? std::string(1, c.type) : "byte " + std::to_string(uint8_t(c.type)));
        // N(21,0) is too wide and N(5,5) leaves no digit before the point; N(20,0) and N(5,4)
        // pass.
        if ((c.type == 'D' && c.width != 8) || (c.type == 'L' && c.width != 1) ||
            ((c.type == 'N' || c.type == 'F') && (c.width > 20 || (c.decimals > 0 && c.decimals >= c.width))) ||
            (c.type == 'M' && c.width != 10))
            return which + " (" + c.name + ") has an impossible size for type " + std::string(1, c.type) + " (" +
                   std::to_string(c.width) + "," + std::to_string(c.decimals) + ")";
        // Compares with each earlier column ignoring case, so "Title" and "TITLE" clash.
        for (size_t j = 0; j < i; ++j)
            if (strcasecmp(columns[j].name.c_str(), c.name.c_str()) == 0)
                return "two columns are named " + c.name;
    }
    return {};
}

// counted(1, "record") gives "1 record", counted(3, "record") gives "3 records".
std::string counted(uint64_t n, const char *what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// What the record area says against the header's record count; readable is set to the
// records the file really holds, up to that count. byteAt reads one byte of the file.
template <typename ByteAt>
std::string recordAreaDamage(const DbfHeader &header, uint32_t count, uint64_t size, ByteAt byteAt,
                             uint32_t &readable)
{
    // Example: file size 1000, header length 129, record length 50: area 871 and held 17. A count
    // of 20 needs 1000 bytes, so readable becomes 17. A count of 17 leaves 21 spare bytes, within
    // 51, so there is no damage. A count of 10 leaves 371, which is reported while readable stays
    // 10.
    const uint64_t length = header.recordLength;
    // A header length that reaches or passes the file size gives an empty area rather than an
    // unsigned wrap.
    const uint64_t area = size > header.headerLength ? size - header.headerLength : 0;
    const uint64_t held = area / length;
    const uint64_t needed = uint64_t(count) * length;
    readable = count;
    if (needed > area) {
        readable = static_cast<uint32_t>(held);
        return "the header counts " + counted(count, "record") + " but the file holds " +
               (held == 0 ? std::string("none") : std::to_string(held));
    }
    // Up to one record and an end mark past the count is what an append cut short (a kill, a
    // full disk) leaves before the header counts it: never posted, and the next append writes
    // over it. More than that is records the header has lost.
    const uint64_t rest = area - needed;
    // Surplus is only reported; readable keeps the full count.
    if (rest > length + 1)
        return "the header counts " + counted(count, "record") + " but the file holds " + std::to_string(held);
    // A header length a few bytes off shifts every record: the first one's flag shows it.
    // (Only bytes near the header are read, so opening a large table stays cheap.)
    if (count > 0) {
        // byteAt may answer -1 for an unreadable byte, and that fails the flag test too.
        const int flag = byteAt(header.headerLength);
        if (flag != ' ' && flag != '*')
            return "record 1 does not start with a deletion flag (the header length is wrong)";
    }
    return {};
}

} // namespace

// The two damage texts are joined with "; " only when both are non-empty.
void DbfFile::readLayout(const std::string &path, const char *data, size_t size, DbfHeader &header,
                         ColumnList &columns, std::string *damage)
{
    std::string layout, records;
    // records is always passed because readLayoutParts writes it unconditionally. Passing no
    // layout makes it throw on a record count the file cannot hold.
    readLayoutParts(path, data, size, header, columns, damage ? &layout : nullptr, &records);
    if (damage)
        *damage = layout.empty() || records.empty() ? layout + records : layout + "; " + records;
}

void DbfFile::readLayoutParts(const std::string &path, const char *data, size_t size, DbfHeader &header,
                              ColumnList &columns, std::string *layout, std::string *records)
{
    // Throws, so the checks after each call only run on a file that passed it.
    auto bad = [&](const std::string &problem) {
        throw DatabaseError("Table " + inQuotes(path) + " is damaged or not a dBase table: " + problem);
    };
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    // 32 bytes is the fixed header that comes before the descriptors.
    if (size < 32)
        bad("the file is shorter than a table header");
    header.version = p[0];
    header.recordCount = get32(p + 4);
    header.headerLength = get16(p + 8);
    header.recordLength = get16(p + 10);
    header.productionIndex = p[28];
    header.languageDriver = p[29];
    // Only the low three bits count, so 0x83 & 0x07 reads as version 3.
    const int version = header.version & 0x07;
    if (version != 3 && version != 4 && version != 5)
        bad("unknown version byte " + std::to_string(header.version));
    // 33 is the fixed header plus at least the terminator byte.
    if (header.headerLength < 33)
        bad("header length " + std::to_string(header.headerLength) + " is too small");
    if (header.headerLength > size)
        bad("header length " + std::to_string(header.headerLength) + " is beyond the end of the file");
    // The smallest record is the deletion flag plus one data byte.
    if (header.recordLength < 2)
        bad("record length " + std::to_string(header.recordLength) + " is too small");

    columns.clear();
    size_t pos = 32;
    bool terminated = false;
    // Column offsets count from 0 and leave out the deletion flag; the record length check below
    // adds that byte.
    int offset = 0;
    while (pos < header.headerLength) {
        if (p[pos] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor that would cross the header's end is not read, and the loop ends
        // unterminated.
        if (pos + 32 > header.headerLength)
            break;
        const unsigned char *d = p + pos;
        Column c;
        size_t nameLength = 0;
        // Names take up to 11 bytes and stop at the first NUL; trailing spaces are trimmed next.
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        c.name.assign(reinterpret_cast<const char *>(d), nameLength);
        while (!c.name.empty() && c.name.back() == ' ')
            c.name.pop_back();
        if (c.name.empty())
            bad("column " + std::to_string(columns.size() + 1) + " has no name");
        // Lower-case types are accepted: 'n' is read as 'N'.
        c.type = static_cast<char>(std::toupper(d[11]));
        c.width = d[16];
        c.decimals = d[17];
        // Some writers keep the width of wide character columns in both bytes.
        if (c.type == 'C' && d[17] != 0 && c.width + 256 * d[17] <= 0xFFFF) {
            c.width += 256 * d[17];
            c.decimals = 0;
        }
        if (c.width == 0)
            bad("column " + c.name + " has width 0");
        c.offset = offset;
        offset += c.width;
        columns.push_back(std::move(c));
        pos += 32;
    }
    if (!terminated) {
        // Files met in the wild sometimes leave the terminator out; that is only readable
        // when the descriptors fill the header exactly.
        if (pos < header.headerLength && !(pos + 1 == header.headerLength && p[pos] == 0))
            bad("the column descriptors have no terminator");
    }
    if (columns.empty())
        bad("it has no columns");
    // Widths 10 and 20 give offset 30, so the record length must be at least 31.
    if (offset + 1 > header.recordLength)
        bad("record length " + std::to_string(header.recordLength) + " is shorter than its columns (" +
            std::to_string(offset + 1) + ")");
    uint32_t readable = 0;
    *records = recordAreaDamage(
        header, header.recordCount, size, [p](uint64_t at) { return int(p[at]); }, readable);
    // This is the readLayout path without a damage string: a record count beyond the file is
    // refused, while surplus bytes past the count pass silently.
    if (!layout) {
        if (readable < header.recordCount)
            bad(*records);
        return;
    }
    *layout = layoutDamage(p, size, header, columns, terminated, pos);
    // The header count is cut to what the file holds; open() keeps the raw count separately.
    header.recordCount = readable;
}

std::unique_ptr<DbfFile> DbfFile::open(const std::string &path, OpenMode mode)
{
    // new rather than make_unique, because the constructor is private.
    std::unique_ptr<DbfFile> file(new DbfFile);
    file->m_path = path;
    file->m_mode = mode;
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    file->m_fd = ::open(path.c_str(), flags);
    if (file->m_fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw DatabaseError("Table " + inQuotes(path) + " does not exist.");
        throw DatabaseError("Cannot open table " + inQuotes(path) + ": " + std::strerror(error));
    }
    struct stat st {};
    // Directories, devices and other non-regular files are refused before any lock is taken.
    if (fstat(file->m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw DatabaseError("Cannot open table " + inQuotes(path) + ": not a regular file");

    // Neither lock waits. An exclusive open fails against any other open, while any number of
    // shared and read-only opens can coexist with each other.
    if (mode == OpenMode::Exclusive)
        file->lockByte(OpenLockOffset, F_WRLCK, false, "is in use by another program or user");
    else
        file->lockByte(OpenLockOffset, F_RDLCK, false, "is opened exclusively by another program or user");

    // Holds writers off while the file is mapped and parsed. guard is destroyed before file, and
    // if anything throws, file's destructor closes the descriptor, which drops the open lock.
    ReadLock guard(*file);
    file->mapFile();
    readLayoutParts(path, file->m_map, file->m_mappedFileSize, file->m_header, file->m_columns,
                    &file->m_layoutDamage, &file->m_recordDamage);
    // The raw header count, taken before readLayoutParts cut it; checkRecordArea compares against
    // it on every header read.
    file->m_countedRecords = get32(reinterpret_cast<const unsigned char *>(file->m_map) + 4);
    return file;
}

DbfFile::~DbfFile()
{
    unmap();
    if (m_fd >= 0)
        ::close(m_fd); // closing the descriptor releases its locks
}

void DbfFile::fail(const std::string &problem) const
{
    throw DatabaseError("Table " + inQuotes(m_path) + ": " + problem);
}

// OFD locks on one byte; wait selects the blocking call. EINTR retries, a conflict throws with
// what as the reason, and any other error throws with the system's message.
void DbfFile::lockByte(long offset, short type, bool wait, const char *what)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    for (;;) {
        if (fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EACCES)
            throw DatabaseError("Table " + inQuotes(m_path) + " " + what + ".");
        throw DatabaseError("Cannot lock table " + inQuotes(m_path) + ": " + std::strerror(errno));
    }
}

void DbfFile::unlockByte(long offset)
{
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    // Errors are ignored: there is nothing to do about a lock that cannot be released.
    fcntl(m_fd, F_OFD_SETLK, &lock);
}

void DbfFile::mapFile() const
{
    // The old mapping is dropped first, so after a failure m_map is null and m_mapSize is 0.
    unmap();
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        fail(std::string("cannot read its size: ") + std::strerror(errno));
    // Room to grow, so appends do not remap every time; only bytes inside the file are read.
    constexpr size_t Headroom = 16u << 20;
    // A 1 MiB file gets a 17 MiB mapping; m_mappedFileSize stays 1 MiB and bounds what is read.
    m_mapSize = static_cast<size_t>(st.st_size) + Headroom;
    void *map = mmap(nullptr, m_mapSize, PROT_READ, MAP_SHARED, m_fd, 0);
    if (map == MAP_FAILED) {
        m_mapSize = 0;
        fail(std::string("cannot map the file: ") + std::strerror(errno));
    }
    m_map = static_cast<char *>(map);
    m_mappedFileSize = static_cast<size_t>(st.st_size);
}

void DbfFile::unmap() const
{
    if (m_map)
        munmap(m_map, m_mapSize);
    m_map = nullptr;
    m_mapSize = 0;
    m_mappedFileSize = 0;
}

// Only the record count and byte 28 are refreshed; the header length, record length and columns
// stay as they were at open.
void DbfFile::readHeader()
{
    unsigned char buffer[32];
    ssize_t n = pread(m_fd, buffer, sizeof buffer, 0);
    if (n != 32)
        fail("cannot read its header");
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        fail(std::string("cannot read its size: ") + std::strerror(errno));
    m_countedRecords = get32(buffer + 4);
    m_header.productionIndex = buffer[28];
    checkRecordArea(static_cast<uint64_t>(st.st_size));
    // Uses the count already cut by checkRecordArea, so the mapping never has to cover bytes the
    // file lacks.
    const uint64_t needed =
        uint64_t(m_header.headerLength) + uint64_t(m_header.recordCount) * m_header.recordLength;
    if (needed > m_mappedFileSize)
        coverFile(static_cast<size_t>(st.st_size));
}

// A file that grew within the mapping's headroom is read through the mapping as it stands:
// the pages past the old end become readable as the file reaches them. Only a file that
// outgrew the headroom is mapped afresh.
void DbfFile::coverFile(size_t fileSize) const
{
    if (m_map && fileSize <= m_mapSize)
        m_mappedFileSize = fileSize;
    else
        mapFile();
}

void DbfFile::growMapping() const
{
    struct stat st {};
    if (fstat(m_fd, &st) != 0)
        fail(std::string("cannot read its size: ") + std::strerror(errno));
    // Covers the file at its current size, not the size it had when it was mapped.
    coverFile(static_cast<size_t>(st.st_size));
}

// Reads through pread rather than the mapping, which may not yet cover a file another process has
// grown.
void DbfFile::checkRecordArea(uint64_t fileSize)
{
    auto byteAt = [this](uint64_t at) {
        unsigned char byte = 0;
        // -1 when the byte cannot be read.
        return pread(m_fd, &byte, 1, static_cast<off_t>(at)) == 1 ? int(byte) : -1;
    };
    uint32_t readable = 0;
    m_recordDamage = recordAreaDamage(m_header, m_countedRecords, fileSize, byteAt, readable);
    m_header.recordCount = readable;
}

std::string DbfFile::damage() const
{
    if (m_layoutDamage.empty() || m_recordDamage.empty())
        return m_layoutDamage + m_recordDamage;
    return m_layoutDamage + "; " + m_recordDamage;
}

void DbfFile::refuseIfDamaged(const std::string &operation) const
{
    // Recomputed on each call, so record damage found by a later header read counts too.
    const std::string problem = damage();
    if (!problem.empty())
        throw DatabaseError("Cannot " + operation + " table " + inQuotes(m_path) + ": " + problem +
                            ". The file was left as it is.");
}

void DbfFile::refresh()
{
    ReadLock guard(*this);
    readHeader();
}

const char *DbfFile::record(uint32_t recno) const
{
    // Bounds checked against the readable count, not the header's raw count.
    if (recno == 0 || recno > m_header.recordCount)
        throw DatabaseError("Table " + inQuotes(m_path) + ": record " + std::to_string(recno) +
                            " does not exist.");
    // Example: header length 129, record length 50, record 3 starts at 129 + 2 * 50 = 229.
    const size_t offset = m_header.headerLength + size_t(recno - 1) * m_header.recordLength;
    if (offset + m_header.recordLength > m_mappedFileSize)
        growMapping();
    return m_map + offset;
}

// Only the outermost lock blocks on the write byte, re-reads the header and checks for damage;
// nested locks just count. On failure the depth is restored and the byte released, so a throwing
// constructor leaves nothing held.
DbfFile::WriteLock::WriteLock(DbfFile &file) : m_file(file)
{
    // Read-only files are refused before the depth counter changes, so the destructor never runs
    // for them.
    if (file.m_mode == OpenMode::ReadOnly)
        file.fail("it is open for reading only.");
    if (file.m_writeDepth++ == 0) {
        bool locked = false;
        try {
            file.lockByte(WriteLockOffset, F_WRLCK, true, "is locked");
            locked = true;
            file.readHeader();
            file.refuseIfDamaged("change");
        } catch (...) {
            --file.m_writeDepth;
            if (locked)
                file.unlockByte(WriteLockOffset);
            throw;
        }
    }
}

DbfFile::WriteLock::~WriteLock()
{
    if (--m_file.m_writeDepth == 0)
        m_file.unlockByte(WriteLockOffset);
}

DbfFile::ReadLock::ReadLock(DbfFile &file) : m_file(file)
{
    // Inside a write lock, or another read lock, we already exclude every other writer.
    if (file.m_writeDepth == 0 && file.m_readDepth == 0)
        file.lockByte(WriteLockOffset, F_RDLCK, true, "is locked");
    ++file.m_readDepth;
}

DbfFile::ReadLock::~ReadLock()
{
    // Under a write lock the byte stays held, as WriteLock's destructor releases it.
    if (--m_file.m_readDepth == 0 && m_file.m_writeDepth == 0)
        m_file.unlockByte(WriteLockOffset);
}

// Reads the 32 header bytes back first, so fields this object does not track stay as they are;
// then stamps the date, the count and byte 28.
void DbfFile::writeHeader()
{
    unsigned char buffer[32];
    if (pread(m_fd, buffer, sizeof buffer, 0) != 32)
        fail("cannot read its header");
    stampDate(buffer + 1);
    put32(buffer + 4, m_header.recordCount);
    buffer[28] = m_header.productionIndex;
    writeAll(m_fd, buffer, sizeof buffer, 0, m_path);
}

uint32_t DbfFile::appendRecord(const std::string &bytes)
{
    // Cleared first, so a failure before the undo state is complete makes undoAppend do nothing.
    m_undoReady = false;
    if (bytes.size() != m_header.recordLength)
        fail("internal error: record of the wrong length");
    const uint32_t recno = m_header.recordCount + 1;
    const off_t offset = off_t(m_header.headerLength) + off_t(recno - 1) * m_header.recordLength;
    // What undoAppend() needs to put back: the count, the length and the bytes written over.
    // After an append of ours those are known: the end-of-file mark alone.
    if (m_endKnownAt == m_header.recordCount && m_endKnownAt != 0) {
        m_undoSize = offset + 1;
        m_undoTail.assign(1, '\x1A');
    } else {
        struct stat st {};
        if (fstat(m_fd, &st) != 0)
            fail(std::string("cannot read its size: ") + std::strerror(errno));
        // Otherwise the real file length is kept, along with every byte from the new record's
        // offset to the end; the tail is empty when the file ends exactly there.
        m_undoSize = st.st_size;
        m_undoTail.assign(static_cast<size_t>(std::max<off_t>(0, st.st_size - offset)), '\0');
        if (!m_undoTail.empty() && pread(m_fd, m_undoTail.data(), m_undoTail.size(), offset) < 0)
            fail(std::string("cannot read its end: ") + std::strerror(errno));
    }
    m_undoCount = m_header.recordCount;
    m_undoReady = true;
    // Cleared before writing, so a failed write never leaves the shortcut above believing a stale
    // end.
    m_endKnownAt = 0;
    std::string block = bytes;
    // The record and its end-of-file mark go out in one write.
    block += '\x1A';
    writeAll(m_fd, block.data(), block.size(), offset, m_path);
    m_header.recordCount = recno;
    try {
        writeHeader();
    } catch (...) {
        // Only the in-memory count is restored; the written bytes remain, and undoAppend can
        // remove them because m_undoReady is already set.
        m_header.recordCount = recno - 1;
        throw;
    }
    m_endKnownAt = recno;
    return recno; // the mapping grows when a record past its end is read
}

uint32_t DbfFile::appendRecords(const char *bytes, uint32_t count)
{
    // Nothing is written, and the current count is returned.
    if (count == 0)
        return m_header.recordCount;
    const size_t length = size_t(count) * m_header.recordLength;
    const off_t offset = off_t(m_header.headerLength) + off_t(m_header.recordCount) * m_header.recordLength;
    std::string block;
    block.reserve(length + 1);
    // bytes must hold count * recordLength bytes; the end mark is added after them.
    block.append(bytes, length);
    block += '\x1A';
    writeAll(m_fd, block.data(), block.size(), offset, m_path);
    m_endKnownAt = 0;
    m_header.recordCount += count;
    try {
        writeHeader();
    } catch (...) {
        m_header.recordCount -= count;
        throw;
    }
    return m_header.recordCount;
}

void DbfFile::writeRecord(uint32_t recno, const std::string &bytes)
{
    if (recno == 0 || recno > m_header.recordCount)
        fail("record " + std::to_string(recno) + " does not exist.");
    if (bytes.size() != m_header.recordLength)
        fail("internal error: record of the wrong length");
    const off_t offset = off_t(m_header.headerLength) + off_t(recno - 1) * m_header.recordLength;
    writeAll(m_fd, bytes.data(), bytes.size(), offset, m_path);
    // The count is unchanged; rewriting the header stamps the update date.
    writeHeader();
}

void DbfFile::setDeleted(uint32_t recno, bool deleted)
{
    if (recno == 0 || recno > m_header.recordCount)
        fail("record " + std::to_string(recno) + " does not exist.");
    // Only the flag byte at the start of the record is written.
    const char flag = deleted ? '*' : ' ';
    const off_t offset = off_t(m_header.headerLength) + off_t(recno - 1) * m_header.recordLength;
    writeAll(m_fd, &flag, 1, offset, m_path);
    writeHeader();
}

void DbfFile::setProductionIndexFlag(bool on)
{
    m_header.productionIndex = on ? 1 : 0;
    const unsigned char flag = m_header.productionIndex;
    // Byte 28 alone is written, without a date stamp.
    writeAll(m_fd, &flag, 1, 28, m_path);
}

void DbfFile::undoAppend()
{
    if (!m_undoReady)
        return; // the append failed before it wrote anything
    m_undoReady = false;
    m_endKnownAt = 0;
    // Kept so a failed header write can put the in-memory count back. m_undoReady is already
    // false, so a second call does nothing.
    const uint32_t count = m_header.recordCount;
    m_header.recordCount = m_undoCount;
    try {
        writeHeader();
    } catch (...) {
        m_header.recordCount = count;
        throw;
    }
    // Order: header first, then truncate to the saved length, then write the saved tail back where
    // the appended record began. Undoing a count of 6 back to 5 writes at headerLength + 5 *
    // recordLength.
    const off_t offset = off_t(m_header.headerLength) + off_t(m_undoCount) * m_header.recordLength;
    if (io::ftruncate(m_fd, m_undoSize) != 0)
        fail(std::string("cannot be cut back to its length: ") + std::strerror(errno));
    writeAll(m_fd, m_undoTail.data(), m_undoTail.size(), offset, m_path);
}

void DbfFile::sync()
{
    // fdatasync flushes the written data to disk.
    if (io::fdatasync(m_fd) != 0)
        fail(std::string("cannot be written to disk: ") + std::strerror(errno));
}

void DbfFile::mapRecords() const
{
    // Once this covers every record, record() never calls growMapping, so concurrent calls only
    // read the mapping.
    const size_t end = m_header.headerLength + size_t(m_header.recordCount) * m_header.recordLength;
    if (end > m_mappedFileSize)
        growMapping();
}

void DbfFile::holdSessionLock()
{
    // Shared and waiting; it lasts until the descriptor is closed.
    lockByte(SessionLockOffset, F_RDLCK, true, "is locked");
}

bool DbfFile::othersHoldSessionLock() const
{
    struct flock lock {};
    // Probes with a write lock, which conflicts with any shared session lock held by another open
    // file description.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SessionLockOffset;
    lock.l_len = 1;
    // Our own lock never conflicts with a test from the same open file description.
    return fcntl(m_fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

void DbfFile::create(const std::string &path, const ColumnList &columns, uint8_t languageDriver)
{
    // Limits: 1 to 1024 columns, names of 1 to 10 characters, widths of 1 to 254, and a record of
    // at most 0xFFFF bytes.
    if (columns.empty() || columns.size() > 1024)
        throw DatabaseError("Cannot create table " + inQuotes(path) + ": it needs 1 to 1024 columns.");
    // Starts at 1 for the deletion flag.
    int recordLength = 1;
    for (const Column &c : columns) {
        if (c.name.empty() || c.name.size() > 10)
            throw DatabaseError("Cannot create table " + inQuotes(path) + ": invalid column name \"" + c.name +
                                "\".");
        if (c.width < 1 || c.width > 254)
            throw DatabaseError("Cannot create table " + inQuotes(path) + ": column " + c.name +
                                " has an invalid width.");
        recordLength += c.width;
    }
    if (recordLength > 0xFFFF)
        throw DatabaseError("Cannot create table " + inQuotes(path) + ": records would be too long.");
    // 32 + 32 per column + the terminator: 3 columns give 161. bytes gets one more byte for the
    // 0x1A that ends the empty record area.
    const size_t headerLength = 32 + 32 * columns.size() + 1;
    std::string bytes(headerLength + 1, '\0');
    auto *p = reinterpret_cast<unsigned char *>(bytes.data());
    p[0] = 0x03;
    stampDate(p + 1);
    put32(p + 4, 0);
    put16(p + 8, static_cast<uint32_t>(headerLength));
    put16(p + 10, static_cast<uint32_t>(recordLength));
    p[28] = 0;
    p[29] = languageDriver;
    size_t pos = 32;
    for (const Column &c : columns) {
        unsigned char *d = p + pos;
        for (size_t i = 0; i < c.name.size(); ++i)
            d[i] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c.name[i])));
        d[11] = static_cast<unsigned char>(c.type);
        d[16] = static_cast<unsigned char>(c.width);
        d[17] = static_cast<unsigned char>(c.decimals);
        pos += 32;
    }
    p[pos] = 0x0D;
    p[pos + 1] = 0x1A;

    // The whole table is written and fsynced under a temporary name, then renamed over path, and
    // the directory is synced so the rename lasts. On failure the temporary file is removed and
    // path is left untouched.
    const std::string temp = path + ".tmp~";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw DatabaseError("Cannot create table " + inQuotes(path) + ": " + std::strerror(errno));
    try {
        writeAll(fd, bytes.data(), bytes.size(), 0, path);
        if (io::fsync(fd) != 0)
            throw DatabaseError("Cannot create table " + inQuotes(path) + ": " + std::strerror(errno));
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    if (io::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw DatabaseError("Cannot create table " + inQuotes(path) + ": " + std::strerror(error));
    }
    io::syncDirectoryOf(path);
}

void clearProductionIndexFlag(const std::string &path)
{
    // A file that cannot be opened for writing is left alone without a message.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // Only a table is ever written: anything else is left byte for byte as it was, and the
    // open that follows says what is wrong with it.
    struct stat st {};
    bool table = false;
    if (fstat(fd, &st) == 0 && st.st_size >= 32) {
        const size_t size = static_cast<size_t>(st.st_size);
        // Maps exactly the file's size just for the check below, and unmaps it afterwards.
        void *map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            try {
                DbfHeader header;
                ColumnList columns;
                // No damage string, so a layout problem or a record count beyond the file throws
                // here and the file is never written.
                DbfFile::readLayout(path, static_cast<const char *>(map), size, header, columns);
                table = true;
            } catch (const DatabaseError &) {
            }
            munmap(map, size);
        }
    }
    const unsigned char zero = 0;
    // A failed write is ignored.
    if (table && io::pwrite(fd, &zero, 1, 28) != 1) {
        // Nothing to report: the caller only wants the flag gone when it can be.
    }
    ::close(fd);
}

} // namespace db
