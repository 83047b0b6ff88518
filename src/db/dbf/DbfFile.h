#pragma once

#include "db/Column.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace db {

enum class OpenMode { Shared, Exclusive, ReadOnly };

struct DbfHeader {
    uint8_t version = 0x03;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t productionIndex = 0; // byte 28
    uint8_t languageDriver = 0;  // byte 29
};

// The language driver mark we write for the Windows ANSI code page (1252). 0x57, the usual
// Windows dBase mark, is read as ISO-8859-1 by some readers, which garbles the euro sign,
// curly quotes and dashes; 0x03 means 1252 to every reader we know. Tables marked 0x57 are
// still read as 1252.
inline constexpr uint8_t AnsiLanguageDriver = 0x03;

// A dBase table file opened in one of the three modes. Opening modes are enforced with
// open-file-description locks, which conflict between processes and between two opens in
// the same process alike, so a second open of the same file is "another user".
//
// Records are read through a read-only shared mapping; writes go through pwrite so they
// are in the file the moment a call returns. Writers serialise on a second lock byte and
// re-read the record count under it, so two processes appending at once lose nothing.
class DbfFile {
public:
    static std::unique_ptr<DbfFile> open(const std::string &path, OpenMode mode);
    // Writes a new empty table (through a temporary file renamed over path).
    static void create(const std::string &path, const ColumnList &columns,
                       uint8_t languageDriver = AnsiLanguageDriver);
    // Reads header and columns without opening for use (no lock), checking everything.
    // Without damage, a record count beyond the file is refused; with it, the count is cut
    // to the records the file holds and damage says what disagrees (empty when nothing).
    static void readLayout(const std::string &path, const char *data, size_t size, DbfHeader &header,
                           ColumnList &columns, std::string *damage = nullptr);

    ~DbfFile();
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    const std::string &path() const { return m_path; }
    OpenMode mode() const { return m_mode; }
    const DbfHeader &header() const { return m_header; }
    const ColumnList &columns() const { return m_columns; }
    // The records that can be read: the header's count, or fewer when the file is shorter.
    uint32_t recordCount() const { return m_header.recordCount; }
    int recordLength() const { return m_header.recordLength; }

    // Record bytes (deletion flag first) of record 1..recordCount(). Valid until the next
    // call that changes the file or refreshes it.
    const char *record(uint32_t recno) const;
    bool isDeleted(uint32_t recno) const { return record(recno)[0] == '*'; }

    // Re-read the header from disk (another process may have appended) and map new records.
    void refresh();

    // What in the header disagrees with the file (record count against the file's size,
    // header length, column descriptors); empty when they agree. Such a table is read as
    // far as it can be, but never written.
    std::string damage() const;
    // Throws, saying what is wrong, when the table is damaged. Write locks check this
    // after re-reading the header, so every change to the file is refused.
    void refuseIfDamaged(const std::string &operation) const;

    // Held while changing the file; blocks until other writers are done. Re-reads the header.
    class WriteLock {
    public:
        explicit WriteLock(DbfFile &file);
        ~WriteLock();
        WriteLock(const WriteLock &) = delete;
        WriteLock &operator=(const WriteLock &) = delete;

    private:
        DbfFile &m_file;
    };
    // Held while reading data another process might be writing (index pages).
    class ReadLock {
    public:
        explicit ReadLock(DbfFile &file);
        ~ReadLock();
        ReadLock(const ReadLock &) = delete;
        ReadLock &operator=(const ReadLock &) = delete;

    private:
        DbfFile &m_file;
    };

    // These need a WriteLock held (or exclusive use).
    uint32_t appendRecord(const std::string &bytes);
    // Appends count records laid end to end in bytes with one write and one header update:
    // for filling a new table.
    uint32_t appendRecords(const char *bytes, uint32_t count);
    void writeRecord(uint32_t recno, const std::string &bytes);
    void setDeleted(uint32_t recno, bool deleted);
    void setProductionIndexFlag(bool on);
    // Takes back the last appendRecord: the count, the file's length and the bytes the record
    // was written over. For a change that failed after the append.
    void undoAppend();
    // Throws when the data cannot be written to disk.
    void sync();

    // Maps every record now, so that record() no longer remaps: for reading from several
    // threads at once.
    void mapRecords() const;

    // Users with index changes that may not be on disk yet hold this (released on close), so
    // that an opener can tell a mark left by a program that ended without closing.
    void holdSessionLock();
    bool othersHoldSessionLock() const;

private:
    DbfFile() = default;
    void mapFile() const;
    void coverFile(size_t fileSize) const;
    void growMapping() const;
    void unmap() const;
    static void readLayoutParts(const std::string &path, const char *data, size_t size, DbfHeader &header,
                                ColumnList &columns, std::string *layout, std::string *records);
    void readHeader();
    void checkRecordArea(uint64_t fileSize);
    void writeHeader();
    void lockByte(long offset, short type, bool wait, const char *what);
    void unlockByte(long offset);
    [[noreturn]] void fail(const std::string &problem) const;

    std::string m_path;
    OpenMode m_mode = OpenMode::Shared;
    int m_fd = -1;
    DbfHeader m_header;
    uint32_t m_countedRecords = 0; // the header's record count, which may exceed what the file holds
    ColumnList m_columns;
    std::string m_layoutDamage; // header length and descriptors: fixed once opened
    std::string m_recordDamage; // record count and record area: checked at every header read
    mutable char *m_map = nullptr;
    mutable size_t m_mapSize = 0;        // bytes mapped, with room to grow
    mutable size_t m_mappedFileSize = 0; // bytes of the file when it was mapped
    int m_writeDepth = 0;
    int m_readDepth = 0;
    bool m_undoReady = false;
    uint32_t m_undoCount = 0;
    off_t m_undoSize = 0;
    std::string m_undoTail;
    uint32_t m_endKnownAt = 0; // record count after our last append: the file ends with its mark
};

// Sets header byte 28 of the file at path to 0; does nothing when it cannot be opened or its
// header is not a valid table header.
void clearProductionIndexFlag(const std::string &path);

} // namespace db
