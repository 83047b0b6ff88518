#pragma once

// Byte layout of the production index and the checked file access shared by the reader,
// the bulk builder and the in-place tree updates. Internal to src/db/mdx.

#include "db/mdx/MdxFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace db::mdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kBlockPages = 2; // what we write; other readers only handle 1024-byte blocks
constexpr uint32_t kHeaderPages = 4;
constexpr uint32_t kHeaderBytes = kHeaderPages * kPageSize;
constexpr uint32_t kTagSlots = 48;
constexpr uint32_t kTagEntryLen = 32;
constexpr uint32_t kTagTableOffset = 544;
constexpr size_t kMaxTags = 47;
constexpr int kMaxKeyLength = 100;
constexpr int kMaxDepth = 32;
constexpr size_t kMaxTagName = 10;
constexpr size_t kExpressionBytes = 220;
constexpr uint32_t kMaxBlockPages = 32;

// File header offsets.
constexpr size_t kHdrVersion = 0;
constexpr size_t kHdrCreated = 1;
constexpr size_t kHdrTableName = 4;
constexpr size_t kHdrBlockPages = 20;
constexpr size_t kHdrBlockBytes = 22;
constexpr size_t kHdrProduction = 24;
constexpr size_t kHdrSlots = 25;
constexpr size_t kHdrSlotLen = 26;
constexpr size_t kHdrTagCount = 28;
constexpr size_t kHdrLanguage = 31;
constexpr size_t kHdrPagesInFile = 32;
constexpr size_t kHdrFreePage = 36;
constexpr size_t kHdrUpdated = 44;
// Our own stamp, in header bytes the format leaves unused (other readers skip them): a mark
// naming this engine, the state flags below and the number of table records the index covered
// when it was last brought up to date.
constexpr size_t kHdrStamp = 48;
constexpr size_t kHdrStampFlags = 52;
constexpr size_t kHdrStampRecords = 56;
constexpr size_t kStampBytes = 12;
constexpr uint8_t kStampMark[4] = {'R', 'L', 'i', 'x'};
constexpr uint8_t kStampSession = 0x01;  // changed since it was last known to be on disk
constexpr uint8_t kStampUpdating = 0x02; // a change is under way

// Tag header offsets.
constexpr size_t kTagRoot = 0;
constexpr size_t kTagPagesUsed = 4;
constexpr size_t kTagFlags = 8;
constexpr size_t kTagKeyType = 9;
constexpr size_t kTagKeyLength = 12;
constexpr size_t kTagMaxKeys = 14;
constexpr size_t kTagEntryLength = 18;
constexpr size_t kTagUnique = 23;
constexpr size_t kTagExpression = 24;
constexpr size_t kTagForFilter = 245;
constexpr size_t kTagHasKeys = 246;
constexpr size_t kTagFirstLeaf = 248;
constexpr size_t kTagLastLeaf = 252;

constexpr uint8_t kFlagDescending = 0x08;
constexpr uint8_t kFlagCharacter = 0x10;
constexpr uint8_t kFlagDistinct = 0x20;
constexpr uint8_t kFlagUnique = 0x40;

inline uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t getU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline void putU32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void putU16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline int entryLengthFor(int keyLength)
{
    return (keyLength + 4 + 3) & ~3;
}
// What we put in one node; a node also needs its count, 4 spare bytes and the trailing pointer.
inline int maxKeysFor(uint32_t blockBytes, int entryLength)
{
    return int(blockBytes - 12) / entryLength;
}

// Bytes a change wrote over, kept so that the change can be taken back.
struct UndoLog {
    bool active = false;
    uint64_t size = 0; // the file's length when the change began
    bool writeFailed = false;
    std::vector<uint8_t> stamp; // the stamp as it was
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> overwritten;
};

// An open index file with its size taken once per operation; every read is checked against it.
struct FileView {
    int fd = -1;
    const std::string &path;
    uint64_t size = 0;
    uint32_t blockPages = kBlockPages;
    UndoLog *undo = nullptr; // when set, write() keeps what it overwrites

    uint32_t blockBytes() const { return blockPages * kPageSize; }
    uint64_t pages() const { return size / kPageSize; }
    [[noreturn]] void fail(const std::string &problem) const;
    void read(void *buffer, size_t length, uint64_t offset) const;
    void write(const void *buffer, size_t length, uint64_t offset) const;
    // Throws unless a whole block starting at page lies inside the file and after the header.
    void checkBlock(uint32_t page, const std::string &what) const;
    // The page to append the next block at: never inside what the file already holds.
    uint32_t appendPage(uint32_t pagesInHeader) const;
};

struct HeaderFacts {
    uint32_t blockPages = 0;
    unsigned tagCount = 0;
};

// One tag as listed in the tag table, with the constant facts of its header.
struct TagSlot {
    TagInfo info;
    uint32_t headerPage = 0;
};

// The changing part of a tag header, read afresh for every operation on the tag.
struct TagState {
    std::string name;
    uint32_t headerPage = 0;
    uint32_t root = 0;
    uint32_t pagesUsed = 0;
    uint32_t firstLeaf = 0;
    uint32_t lastLeaf = 0;
    uint8_t flags = 0;
    char keyType = 'C';
    int keyLength = 0;
    int entryLength = 0;
    int maxKeys = 0; // as the tag header says; 0 when it does not
    std::vector<uint8_t> raw; // the whole header page, so foreign bytes survive a rewrite
};

HeaderFacts parseHeader(const uint8_t *header, const FileView &file);
TagSlot readTagSlot(const FileView &file, const uint8_t *header, unsigned index);
TagState readTagState(const FileView &file, const TagSlot &slot);
void writeTagState(const FileView &file, TagState &tag, bool hasKeys);

bool sameName(const std::string &a, const std::string &b);
std::string upperName(const std::string &name);
// Empty when the tag and its entries can be written, else what is wrong.
std::string checkNewTag(const TagInfo &tag, const std::vector<IndexEntry> &entries);

void stampDate(uint8_t *at);
void initHeader(uint8_t *header, const std::string &tableName, uint8_t languageDriver);
void fillTagSlot(uint8_t *slot, const TagInfo &tag, uint32_t headerPage);
// Zero the name-order links of the first count slots: readers accept zeros, stale links they may not.
void clearTagLinks(uint8_t *header, size_t count);

// The tag header block followed by the tag's whole B-tree, for placing at page `at`.
std::vector<uint8_t> buildTagImage(const TagInfo &tag, const std::vector<IndexEntry> &entries, uint32_t at,
                                   uint32_t blockPages);

// Writes the parts one after another to a temporary file beside path, syncs it and renames
// it over path.
void replaceFile(const std::string &path, const std::vector<std::vector<uint8_t>> &parts);

} // namespace db::mdx
