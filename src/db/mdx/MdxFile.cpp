/*
 * Implements MdxFile on top of the layout helpers. Impl owns the descriptor, a copy of the header
 * pages and the parsed tag slots; the tag-changing calls reload these, work through a FileView and
 * write the header back. beginUpdate, endUpdate and rollbackUpdate drive the UndoLog that
 * FileView::write shares: while the log is active, every overwrite of bytes that existed at
 * beginUpdate saves the old bytes, so a rollback can replay them and truncate any growth. The
 * stamp goes straight to pwriteAll, and its session flag decides when an fdatasync is needed.
 */
#include "db/mdx/MdxFile.h"

#include "db/DatabaseError.h"
#include "db/io/FileIo.h"
#include "db/mdx/MdxLayout.h"
#include "db/mdx/MdxTree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

using namespace mdx;

struct MdxFile::Impl {
    std::string path;
    int fd = -1;
    bool writable = false;
    // Holds this default only until load() replaces it with the block size the header declares.
    uint32_t blockPages = kBlockPages;
    std::vector<uint8_t> header; // pages 0-3: file header and tag table
    // Re-parsed on every load. The slots are read without checking each tree's root, so tags can
    // still be listed when a tree is damaged.
    std::vector<TagSlot> tags;
    // Every FileView that view() makes points at this log, which is how writes record the bytes
    // they overwrite.
    UndoLog undo;

    [[noreturn]] void fail(const std::string &problem) const { throw DatabaseError(path + ": " + problem); }

    // Makes a fresh view on each call, with the size taken by fstat now, so checks against the end
    // of the file see blocks appended since the last view.
    FileView view() const
    {
        struct stat st {};
        if (fstat(fd, &st) != 0)
            fail(std::string("cannot examine the file: ") + strerror(errno));
        // The const_cast lets const members build a view; the view touches the log only when it
        // writes.
        return FileView{fd, path, static_cast<uint64_t>(st.st_size), blockPages, const_cast<UndoLog *>(&undo)};
    }

    // Takes what it read only once all of it checked out.
    void load()
    {
        FileView f = view();
        if (f.size < kHeaderBytes)
            fail("the file is too short to be an index (" + std::to_string(f.size) + " bytes)");
        std::vector<uint8_t> read(kHeaderBytes, 0);
        f.read(read.data(), kHeaderBytes, 0);
        HeaderFacts h = parseHeader(read.data(), f);
        // The view must carry the header's block size before any tag slot is parsed, because
        // parseTagState checks each entry length against blockBytes().
        f.blockPages = h.blockPages;
        std::vector<TagSlot> found;
        found.reserve(h.tagCount);
        for (unsigned i = 0; i < h.tagCount; ++i)
            found.push_back(readTagSlot(f, read.data(), i));
        header = std::move(read);
        blockPages = h.blockPages;
        tags = std::move(found);
    }

    // Matches case-insensitively and takes the first matching slot; no match throws.
    const TagSlot &find(const std::string &name) const
    {
        for (const TagSlot &t : tags)
            if (sameName(t.info.name, name))
                return t;
        fail("the index has no tag " + name);
    }

    void requireWritable() const
    {
        if (!writable)
            fail("the index was opened read-only");
    }

    // The stamp counts as present only when its four-byte mark is there.
    bool stamped() const { return std::memcmp(header.data() + kHdrStamp, kStampMark, 4) == 0; }

    // Writes the stamp alone, straight through (a change's undo log never takes it back).
    void writeStamp(uint8_t flags, uint32_t recordCount)
    {
        // Rebuilds the stamp in the cached header (mark, then zeros, then flags and count), so
        // stamp() reads back exactly what was just written.
        uint8_t *p = header.data() + kHdrStamp;
        std::memcpy(p, kStampMark, 4);
        std::memset(p + 4, 0, kStampBytes - 4);
        p[kHdrStampFlags - kHdrStamp] = flags;
        putU32(header.data() + kHdrStampRecords, recordCount);
        if (const int error = io::pwriteAll(fd, p, kStampBytes, kHdrStamp))
            fail(std::string("cannot write the index: ") + strerror(error));
    }

    // Sets the page count and the update date, then writes all header pages through the view, so
    // during an update the old header is logged for rollback.
    void writeHeader(uint32_t pagesInFile)
    {
        putU32(header.data() + kHdrPagesInFile, pagesInFile);
        stampDate(header.data() + kHdrUpdated);
        view().write(header.data(), kHeaderBytes, 0);
    }
};

MdxFile::~MdxFile()
{
    if (m_impl && m_impl->fd >= 0)
        ::close(m_impl->fd);
}

void MdxFile::createEmpty(const std::string &path, const std::string &tableName, uint8_t languageDriver)
{
    writeFresh(path, tableName, languageDriver, {});
}

std::unique_ptr<MdxFile> MdxFile::open(const std::string &path, bool writable)
{
    // Uses plain new because the constructor is private.
    std::unique_ptr<MdxFile> file(new MdxFile);
    file->m_path = path;
    file->m_impl = std::make_unique<Impl>();
    Impl &d = *file->m_impl;
    d.path = path;
    d.writable = writable;
    d.fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (d.fd < 0)
        d.fail(std::string("cannot open the index: ") + strerror(errno));
    struct stat st {};
    // A failed fstat is let through here; load() then fails on its own fstat.
    if (fstat(d.fd, &st) == 0 && !S_ISREG(st.st_mode))
        d.fail("not a regular file");
    // If load() throws, the unique_ptr destroys the object and its destructor closes the
    // descriptor.
    d.load();
    return file;
}

void MdxFile::reload()
{
    Impl &d = *m_impl;
    // Rebuilding writes a new file and renames it over this one: follow it.
    struct stat now {}, held {};
    // Compares the inode and device now behind the path with those of the held descriptor. If
    // either stat fails, the old descriptor is kept.
    if (::stat(d.path.c_str(), &now) == 0 && fstat(d.fd, &held) == 0 &&
        (now.st_ino != held.st_ino || now.st_dev != held.st_dev)) {
        const int fresh = ::open(d.path.c_str(), (d.writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        // If the new file cannot be opened, the old descriptor stays and load() reads from it.
        if (fresh >= 0) {
            ::close(d.fd);
            d.fd = fresh;
        }
    }
    d.load();
}

IndexStamp MdxFile::stamp() const
{
    const Impl &d = *m_impl;
    IndexStamp s;
    // Without the mark, every field keeps its default and present stays false.
    if (!d.stamped())
        return s;
    const uint8_t flags = d.header[kHdrStampFlags];
    s.present = true;
    s.updating = (flags & kStampUpdating) != 0;
    s.session = (flags & kStampSession) != 0;
    s.recordCount = getU32(d.header.data() + kHdrStampRecords);
    return s;
}

void MdxFile::beginUpdate()
{
    Impl &d = *m_impl;
    d.requireWritable();
    // Reloads so that the stamp saved for rollback is the one on disk now, not one cached earlier.
    d.load();
    const IndexStamp s = stamp();
    // Keeps the stamp bytes from before the update so that a rollback can put them back.
    d.undo.stamp.assign(d.header.begin() + kHdrStamp, d.header.begin() + kHdrStamp + kStampBytes);
    // Sets both the session and updating flags and carries over the record count.
    d.writeStamp(kStampSession | kStampUpdating, s.recordCount);
    // The mark must be on disk before any change it guards can be.
    if (!s.session && io::fdatasync(d.fd) != 0) {
        const int error = errno;
        io::pwriteAll(d.fd, d.undo.stamp.data(), kStampBytes, kHdrStamp); // nothing else was written
        // Reloads so the cached header matches the stamp just restored.
        d.load();
        d.fail(std::string("cannot write the index to disk: ") + strerror(error));
    }
    d.undo.overwritten.clear();
    d.undo.writeFailed = false;
    // The log is armed last. This size is the bound below which writes are logged and above which
    // a rollback truncates.
    d.undo.size = d.view().size;
    d.undo.active = true;
}

void MdxFile::endUpdate(uint32_t recordCount)
{
    Impl &d = *m_impl;
    // Logging stops before the stamp is written. The session flag is kept, so endSession still
    // knows to sync.
    d.undo.active = false;
    d.undo.overwritten.clear();
    d.writeStamp(d.header[kHdrStampFlags] & ~kStampUpdating, recordCount);
}

bool MdxFile::rollbackUpdate(bool clearMark)
{
    Impl &d = *m_impl;
    d.undo.active = false;
    bool restored = true;
    // Replays the saved ranges newest first, so a range written twice ends up with its oldest
    // bytes, those from before beginUpdate. A failed write marks the result, but the remaining
    // ranges are still tried.
    for (auto it = d.undo.overwritten.rbegin(); it != d.undo.overwritten.rend(); ++it)
        if (io::pwriteAll(d.fd, it->second.data(), it->second.size(), static_cast<off_t>(it->first)) != 0)
            restored = false;
    d.undo.overwritten.clear();
    struct stat st {};
    // Growth past the size recorded at beginUpdate is cut off; a file at or below that size is
    // left alone.
    if (restored && fstat(d.fd, &st) == 0 && uint64_t(st.st_size) > d.undo.size &&
        io::ftruncate(d.fd, static_cast<off_t>(d.undo.size)) != 0)
        restored = false;
    // Without clearMark, or after any failure, the updating mark written by beginUpdate stays on
    // disk.
    if (restored && clearMark) {
        // The stamp as it was; a clean one only once what it vouches for is on disk again.
        const bool clean = (d.undo.stamp[kHdrStampFlags - kHdrStamp] & kStampSession) == 0;
        // Clean means the saved stamp had no session flag. A failed sync skips rewriting the
        // stamp, so the updating mark stays.
        if (clean && io::fdatasync(d.fd) != 0)
            restored = false;
        else if (io::pwriteAll(d.fd, d.undo.stamp.data(), kStampBytes, kHdrStamp) != 0)
            restored = false;
    }
    // A failed reload is reported as an incomplete restore rather than thrown.
    try {
        d.load();
    } catch (const DatabaseError &) {
        restored = false;
    }
    return restored;
}

bool MdxFile::updateWriteFailed() const
{
    return m_impl->undo.writeFailed;
}

void MdxFile::endSession()
{
    Impl &d = *m_impl;
    d.load();
    const IndexStamp s = stamp();
    // Nothing is done when no session is open, or when an update is marked as cut short: that mark
    // is left for the next user.
    if (!s.session || s.updating)
        return;
    // Syncing first means a stamp without the session flag is written only once the changes are on
    // disk.
    if (io::fdatasync(d.fd) != 0)
        d.fail(std::string("cannot write the index to disk: ") + strerror(errno));
    d.writeStamp(0, s.recordCount);
}

namespace {

// Whether a tag lists every record of its table: no FOR filter, not unique.
bool holdsEveryRecord(const TagState &t)
{
    return t.raw[kTagForFilter] == 0 && t.raw[kTagUnique] == 0 && !(t.flags & (kFlagUnique | kFlagDistinct));
}

// Walks a tag and hands back its record numbers in key order. The walk itself checks that
// pages lie inside the file and are reached once, that nodes hold no more keys than the tag
// allows and that the keys of ascending character tags are in order. Given the table's record
// count it also checks that no record is listed twice and that a tag holding every record
// lists each of 1..recordCount; records past the count are left out, or with strict set are a
// fault. Throws DatabaseError naming the fault.
std::vector<uint32_t> walkChecked(const FileView &f, const TagState &t, const uint32_t *recordCount, bool strict)
{
    const bool everyRecord = holdsEveryRecord(t);
    std::vector<uint32_t> out;
    // Sized recordCount + 1 so that record numbers index it directly. Without a count it stays
    // empty and is never consulted.
    std::vector<bool> seen(recordCount ? size_t(*recordCount) + 1 : 0);
    std::string problem;
    walkTree(f, t, [&](const uint8_t *, uint32_t record) {
        // Only the first problem is kept; the walk goes on, but its later records are ignored.
        if (!problem.empty())
            return;
        if (recordCount) {
            // A record past the count is dropped silently when strict is off: it enters neither
            // out nor seen.
            if (record > *recordCount) {
                if (strict)
                    problem = "it lists record " + std::to_string(record) + " of a table of " +
                              std::to_string(*recordCount);
                return;
            }
            if (seen[record]) {
                problem = "it lists record " + std::to_string(record) + " twice";
                return;
            }
            seen[record] = true;
        }
        out.push_back(record);
    });
    // Example: a table of 5 records with an unfiltered, non-unique tag that lists 1, 2, 4 and 5
    // ends with out.size() 4 and fails here.
    if (problem.empty() && recordCount && everyRecord && out.size() != *recordCount)
        problem = "it lists " + std::to_string(out.size()) + " of the table's " + std::to_string(*recordCount) +
                  " records";
    if (!problem.empty())
        f.fail("tag " + t.name + ": " + problem);
    return out;
}

} // namespace

std::string MdxFile::structureProblem(std::optional<uint32_t> tableRecords) const
{
    const Impl &d = *m_impl;
    try {
        FileView f = d.view();
        for (const TagSlot &slot : d.tags)
            walkChecked(f, readTagState(f, slot), tableRecords ? &*tableRecords : nullptr, true);
    } catch (const DatabaseError &error) {
        // The reader's messages start with the file's name; the caller names it its own way.
        std::string message = error.what();
        const std::string prefix = d.path + ": ";
        // Example: "/d/t.mdx: tag NAME: ..." becomes "tag NAME: ...". Only a leading copy of the
        // prefix is removed.
        if (message.compare(0, prefix.size(), prefix) == 0)
            message.erase(0, prefix.size());
        return message;
    }
    return {};
}

std::vector<uint32_t> MdxFile::checkedRecordOrder(const std::string &tagName, uint32_t recordCount,
                                                  bool strict) const
{
    const Impl &d = *m_impl;
    // An unknown tag throws before anything is read from the trees.
    const TagSlot &slot = d.find(tagName);
    FileView f = d.view();
    return walkChecked(f, readTagState(f, slot), &recordCount, strict);
}

std::vector<TagInfo> MdxFile::tags() const
{
    // Answers from the slots cached at the last load, without rereading the file.
    std::vector<TagInfo> out;
    out.reserve(m_impl->tags.size());
    for (const TagSlot &t : m_impl->tags)
        out.push_back(t.info);
    return out;
}

bool MdxFile::hasTag(const std::string &name) const
{
    // Also reads only the cached slots; addTag reloads before relying on it.
    for (const TagSlot &t : m_impl->tags)
        if (sameName(t.info.name, name))
            return true;
    return false;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the public signature takes the entries.
void MdxFile::addTag(const TagInfo &tag, std::vector<IndexEntry> entries)
{
    Impl &d = *m_impl;
    d.requireWritable();
    std::string problem = checkNewTag(tag, entries);
    if (!problem.empty())
        d.fail(problem);
    d.load();
    if (hasTag(tag.name))
        d.fail("the index already has a tag " + upperName(tag.name));
    // Slot 0 of the table is never a tag; some writers declare fewer than 48 slots.
    const size_t room = std::min<size_t>(kMaxTags, d.header[kHdrSlots] - 1u);
    if (d.tags.size() >= room)
        d.fail("the tag table is full (" + std::to_string(room) + " tags)");

    FileView f = d.view();
    // The tag starts at the largest of the file's end, the header's page count and the first page
    // after the header, so it never lands on pages already in use.
    uint32_t at = f.appendPage(getU32(d.header.data() + kHdrPagesInFile));
    std::vector<uint8_t> image = buildTagImage(tag, entries, at, d.blockPages);
    // The tag header page and all the tree blocks go out in one write.
    f.write(image.data(), image.size(), uint64_t(at) * kPageSize);

    // The new slot goes right after the last used one, so the tags stay packed from index 0.
    uint8_t *slot = d.header.data() + kTagTableOffset + kTagEntryLen * d.tags.size();
    fillTagSlot(slot, tag, at);
    putU16(d.header.data() + kHdrTagCount, static_cast<uint16_t>(d.tags.size() + 1));
    clearTagLinks(d.header.data(), d.tags.size() + 1);
    // The page count becomes the tag's first page plus the pages of its image.
    d.writeHeader(at + static_cast<uint32_t>(image.size() / kPageSize));
    // Reloads so that the cached slots include the new tag.
    d.load();
}

void MdxFile::deleteTag(const std::string &name)
{
    Impl &d = *m_impl;
    d.requireWritable();
    d.load();
    size_t index = d.tags.size();
    // If several slots match, the last one is taken.
    for (size_t i = 0; i < d.tags.size(); ++i)
        if (sameName(d.tags[i].info.name, name))
            index = i;
    if (index == d.tags.size())
        d.fail("the index has no tag " + name);
    // The tag's blocks stay where they are: this file is only ever appended to.
    uint8_t *table = d.header.data() + kTagTableOffset;
    size_t count = d.tags.size();
    // Shifts the following slots down by one and zeroes the slot freed at the end. Example: with 3
    // tags, deleting index 0 moves slots 1 and 2 to 0 and 1 and clears slot 2.
    std::memmove(table + kTagEntryLen * index, table + kTagEntryLen * (index + 1),
                 kTagEntryLen * (count - index - 1));
    std::memset(table + kTagEntryLen * (count - 1), 0, kTagEntryLen);
    putU16(d.header.data() + kHdrTagCount, static_cast<uint16_t>(count - 1));
    clearTagLinks(d.header.data(), count - 1);
    FileView f = d.view();
    // The page count becomes the larger of the file's whole pages and the header's own count.
    d.writeHeader(f.appendPage(getU32(d.header.data() + kHdrPagesInFile)));
    d.load();
}

std::vector<IndexEntry> MdxFile::entries(const std::string &tagName) const
{
    const Impl &d = *m_impl;
    const TagSlot &slot = d.find(tagName);
    FileView f = d.view();
    TagState t = readTagState(f, slot);
    std::vector<IndexEntry> out;
    // Copies each key at the tag's key length. Unlike checkedRecordOrder, no record-number checks
    // are made.
    walkTree(f, t, [&](const uint8_t *key, uint32_t record) {
        out.push_back(IndexEntry{std::string(reinterpret_cast<const char *>(key), t.keyLength), record});
    });
    return out;
}

std::vector<uint32_t> MdxFile::recordOrder(const std::string &tagName) const
{
    const Impl &d = *m_impl;
    const TagSlot &slot = d.find(tagName);
    FileView f = d.view();
    TagState t = readTagState(f, slot);
    std::vector<uint32_t> out;
    walkTree(f, t, [&](const uint8_t *, uint32_t record) { out.push_back(record); });
    return out;
}

// One change to one tag's tree, worked out in memory, then written with the file header.
void MdxFile::updateTag(const std::string &tagName, const std::function<void(mdx::TreeUpdate &)> &change)
{
    Impl &d = *m_impl;
    d.requireWritable();
    d.load();
    FileView f = d.view();
    TagState t = readTagState(f, d.find(tagName));
    // The update starts from the header's page count, and the value commit() returns becomes the
    // header's new page count.
    TreeUpdate update(f, t, getU32(d.header.data() + kHdrPagesInFile));
    change(update);
    // If change throws, writeHeader is never reached.
    d.writeHeader(update.commit());
}

void MdxFile::insertKey(const std::string &tagName, const std::string &key, uint32_t record)
{
    updateTag(tagName, [&](TreeUpdate &update) { update.insert(key, record); });
}

void MdxFile::removeKey(const std::string &tagName, const std::string &key, uint32_t record)
{
    updateTag(tagName, [&](TreeUpdate &update) { update.remove(key, record); });
}

void MdxFile::writeFresh(const std::string &path, const std::string &tableName, uint8_t languageDriver,
                         const std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> &tags,
                         std::optional<uint32_t> recordCount)
{
    auto fail = [&](const std::string &problem) { throw DatabaseError(path + ": " + problem); };
    // Everything is validated before any byte is written.
    if (tags.size() > kMaxTags)
        fail("too many tags for one index (" + std::to_string(tags.size()) + ", at most " +
             std::to_string(kMaxTags) + ")");
    for (size_t i = 0; i < tags.size(); ++i) {
        std::string problem = checkNewTag(tags[i].first, tags[i].second);
        if (!problem.empty())
            fail(problem);
        // Each name is compared case-insensitively with every earlier one.
        for (size_t j = 0; j < i; ++j)
            if (sameName(tags[i].first.name, tags[j].first.name))
                fail("two tags are named " + upperName(tags[i].first.name));
    }

    std::vector<std::vector<uint8_t>> parts(1, std::vector<uint8_t>(kHeaderBytes, 0));
    uint8_t *header = parts[0].data();
    initHeader(header, tableName, languageDriver);
    // With a count, only the mark and the count are set; the flags stay zero, so the stamp reads
    // as neither updating nor in a session.
    if (recordCount) {
        std::memcpy(header + kHdrStamp, kStampMark, 4);
        putU32(header + kHdrStampRecords, *recordCount);
    }
    // Tags are laid out back to back after the header pages. Example: the second tag starts at
    // kHeaderPages plus the number of pages in the first tag's image.
    uint32_t page = kHeaderPages;
    for (size_t i = 0; i < tags.size(); ++i) {
        // A fresh file always uses kBlockPages, whatever block size an older file had.
        parts.push_back(buildTagImage(tags[i].first, tags[i].second, page, kBlockPages));
        fillTagSlot(header + kTagTableOffset + kTagEntryLen * i, tags[i].first, page);
        page += static_cast<uint32_t>(parts.back().size() / kPageSize);
    }
    putU16(header + kHdrTagCount, static_cast<uint16_t>(tags.size()));
    putU32(header + kHdrPagesInFile, page);
    // Nothing at path changes until replaceFile renames the temporary file over it.
    replaceFile(path, parts);
}

} // namespace db
