#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db {

namespace mdx {
class TreeUpdate;
}

// One key of a tag: the key bytes (exactly the tag's key length) and the 1-based record number.
struct IndexEntry {
    std::string key;
    uint32_t record = 0;
};

// The engine's own stamp in the index header: whether a change was cut short, and how many
// table records the index covered when it was last brought up to date.
struct IndexStamp {
    bool present = false;  // false for indexes other programs wrote
    bool updating = false; // a change began and did not finish
    bool session = false;  // changed since it was last known to be on disk
    uint32_t recordCount = 0;
};

struct TagInfo {
    std::string name;       // upper case as stored
    std::string expression;
    char keyType = 'C';
    int keyLength = 0;
};

// A dBase IV production index (.MDX): 512-byte pages, 1024-byte blocks, a tag table in the
// header pages and one B-tree per tag. Reading checks every page number and count against
// the file, so a damaged file raises DatabaseError (naming the file) rather than crashing
// or looping. Writing appends blocks; nothing is ever written past a check that failed.
//
// The object holds a file descriptor, not a cached tree: callers that share the file with
// other processes call reload() after taking their write lock.
class MdxFile {
public:
    // Writes a new, empty index file (no tags) at path, replacing any file there.
    // tableName is stored in the header (the table's file name without extension);
    // languageDriver is the table's header byte 29, repeated at header byte 31.
    static void createEmpty(const std::string &path, const std::string &tableName, uint8_t languageDriver);

    // Opens an existing file; throws DatabaseError when it is missing or not a readable index.
    static std::unique_ptr<MdxFile> open(const std::string &path, bool writable);

    ~MdxFile();
    MdxFile(const MdxFile &) = delete;
    MdxFile &operator=(const MdxFile &) = delete;

    const std::string &path() const { return m_path; }

    // Re-read the header and tag table from disk (another process may have changed them, or
    // put a new file in this one's place: that one is opened instead).
    void reload();

    IndexStamp stamp() const;

    // A change made in place, as posting a record makes. beginUpdate() marks the file as
    // changing (the first time also as holding changes that may not be on disk, and syncs that
    // mark before anything else is written); until endUpdate() every write can be taken back
    // by rollbackUpdate(), which answers whether the file is again as it was (with clearMark,
    // the mark too; without, it stays for the next user to rebuild the index). endUpdate()
    // records the table's record count and clears the mark. A program that dies in between
    // leaves the mark for the next user to find.
    void beginUpdate();
    void endUpdate(uint32_t recordCount);
    bool rollbackUpdate(bool clearMark);
    // Whether a write failed since beginUpdate() (as opposed to a check of the tree).
    bool updateWriteFailed() const;
    // Syncs the file and clears the mark of changes that may not be on disk.
    void endSession();

    // What makes the index unfit to use, or "" when it is sound: for every tag, pages inside
    // the file and reached once, key counts within a node's capacity, keys in order (for
    // ascending character tags) and, given the table's record count, no record listed twice,
    // none past the count, and every record listed (tags that hold every record: no FOR
    // filter, not unique).
    std::string structureProblem(std::optional<uint32_t> tableRecords = std::nullopt) const;
    // One tag's record numbers in key order, checked on the way as structureProblem checks
    // it, except that records past recordCount are left out unless strict is set. Throws
    // DatabaseError naming the fault.
    std::vector<uint32_t> checkedRecordOrder(const std::string &tagName, uint32_t recordCount, bool strict) const;

    std::vector<TagInfo> tags() const;
    bool hasTag(const std::string &name) const; // case-insensitive

    // Adds a tag whose B-tree holds the given entries (any order: sorted here by key bytes,
    // equal keys by record number). Replaces nothing: throws when the tag exists or when
    // the tag table is full (47 tags) or the key length is not 1..100.
    void addTag(const TagInfo &tag, std::vector<IndexEntry> entries);
    // Throws DatabaseError when there is no such tag.
    void deleteTag(const std::string &name);

    // Every entry of a tag in key order (equal keys in record order).
    std::vector<IndexEntry> entries(const std::string &tagName) const;
    // Only the record numbers, in key order: what a table needs to walk the tag.
    std::vector<uint32_t> recordOrder(const std::string &tagName) const;

    // Keep a tag current as records are appended and edited. insert places the entry among
    // equal keys by record number; remove deletes the entry with that key and record
    // (throws when it is not there).
    void insertKey(const std::string &tagName, const std::string &key, uint32_t record);
    void removeKey(const std::string &tagName, const std::string &key, uint32_t record);

    // Writes a complete new index holding the given tags (with their entries) to path,
    // through a temporary file beside it (path + ".tmp"), synced and renamed over the old one.
    // With a record count the engine's stamp says the index covers that many records;
    // without one the file carries no stamp, as another program's would not.
    static void writeFresh(const std::string &path, const std::string &tableName, uint8_t languageDriver,
                           const std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> &tags,
                           std::optional<uint32_t> recordCount = std::nullopt);

private:
    MdxFile() = default;
    void updateTag(const std::string &tagName, const std::function<void(mdx::TreeUpdate &)> &change);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

} // namespace db
