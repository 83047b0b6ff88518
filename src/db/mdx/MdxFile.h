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

    // Re-read the header and tag table from disk (another process may have changed them).
    void reload();

    std::vector<TagInfo> tags() const;
    bool hasTag(const std::string &name) const; // case-insensitive

    // Adds a tag whose B-tree holds the given entries (any order: sorted here by key bytes,
    // equal keys by record number). Replaces nothing: throws when the tag exists or when
    // the tag table is full (47 tags) or the key length is not 1..100.
    void addTag(const TagInfo &tag, std::vector<IndexEntry> entries);
    // Throws DatabaseError when there is no such tag.
    void deleteTag(const std::string &name);

    // What makes the index unfit to use, or "" when it is sound: for every tag, pages inside
    // the file and reached once, key counts within a node's capacity, keys in order (for
    // ascending character tags) and, given the table's record count, every record listed
    // exactly once (tags that hold every record: no FOR filter, not unique).
    std::string structureProblem(std::optional<uint32_t> tableRecords = std::nullopt) const;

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
    // through a temporary file beside it renamed over the old one.
    static void writeFresh(const std::string &path, const std::string &tableName, uint8_t languageDriver,
                           const std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> &tags);

private:
    MdxFile() = default;
    void updateTag(const std::string &tagName, const std::function<void(mdx::TreeUpdate &)> &change);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
};

} // namespace db
