#include "db/mdx/MdxFile.h"

#include "db/DatabaseError.h"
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
    uint32_t blockPages = kBlockPages;
    std::vector<uint8_t> header; // pages 0-3: file header and tag table
    std::vector<TagSlot> tags;

    [[noreturn]] void fail(const std::string &problem) const { throw DatabaseError(path + ": " + problem); }

    FileView view() const
    {
        struct stat st {};
        if (fstat(fd, &st) != 0)
            fail(std::string("cannot examine the file: ") + strerror(errno));
        return FileView{fd, path, static_cast<uint64_t>(st.st_size), blockPages};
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
        f.blockPages = h.blockPages;
        std::vector<TagSlot> found;
        found.reserve(h.tagCount);
        for (unsigned i = 0; i < h.tagCount; ++i)
            found.push_back(readTagSlot(f, read.data(), i));
        header = std::move(read);
        blockPages = h.blockPages;
        tags = std::move(found);
    }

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
    if (fstat(d.fd, &st) == 0 && !S_ISREG(st.st_mode))
        d.fail("not a regular file");
    d.load();
    return file;
}

void MdxFile::reload()
{
    m_impl->load();
}

std::vector<TagInfo> MdxFile::tags() const
{
    std::vector<TagInfo> out;
    out.reserve(m_impl->tags.size());
    for (const TagSlot &t : m_impl->tags)
        out.push_back(t.info);
    return out;
}

bool MdxFile::hasTag(const std::string &name) const
{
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
    uint32_t at = f.appendPage(getU32(d.header.data() + kHdrPagesInFile));
    std::vector<uint8_t> image = buildTagImage(tag, entries, at, d.blockPages);
    f.write(image.data(), image.size(), uint64_t(at) * kPageSize);

    uint8_t *slot = d.header.data() + kTagTableOffset + kTagEntryLen * d.tags.size();
    fillTagSlot(slot, tag, at);
    putU16(d.header.data() + kHdrTagCount, static_cast<uint16_t>(d.tags.size() + 1));
    clearTagLinks(d.header.data(), d.tags.size() + 1);
    d.writeHeader(at + static_cast<uint32_t>(image.size() / kPageSize));
    d.load();
}

void MdxFile::deleteTag(const std::string &name)
{
    Impl &d = *m_impl;
    d.requireWritable();
    d.load();
    size_t index = d.tags.size();
    for (size_t i = 0; i < d.tags.size(); ++i)
        if (sameName(d.tags[i].info.name, name))
            index = i;
    if (index == d.tags.size())
        d.fail("the index has no tag " + name);
    // The tag's blocks stay where they are: this file is only ever appended to.
    uint8_t *table = d.header.data() + kTagTableOffset;
    size_t count = d.tags.size();
    std::memmove(table + kTagEntryLen * index, table + kTagEntryLen * (index + 1),
                 kTagEntryLen * (count - index - 1));
    std::memset(table + kTagEntryLen * (count - 1), 0, kTagEntryLen);
    putU16(d.header.data() + kHdrTagCount, static_cast<uint16_t>(count - 1));
    clearTagLinks(d.header.data(), count - 1);
    FileView f = d.view();
    d.writeHeader(f.appendPage(getU32(d.header.data() + kHdrPagesInFile)));
    d.load();
}

std::string MdxFile::structureProblem(std::optional<uint32_t> tableRecords) const
{
    const Impl &d = *m_impl;
    try {
        FileView f = d.view();
        for (const TagSlot &slot : d.tags) {
            TagState t = readTagState(f, slot);
            const bool everyRecord = t.raw[kTagForFilter] == 0 && t.raw[kTagUnique] == 0 &&
                                     !(t.flags & (kFlagUnique | kFlagDistinct));
            std::vector<bool> seen(tableRecords && everyRecord ? size_t(*tableRecords) + 1 : 0, false);
            uint64_t count = 0;
            std::string problem;
            walkTree(f, t, [&](const uint8_t *, uint32_t record) {
                ++count;
                if (seen.empty() || !problem.empty())
                    return;
                if (record > *tableRecords)
                    problem = "it lists record " + std::to_string(record) + " of a table of " +
                              std::to_string(*tableRecords);
                else if (seen[record])
                    problem = "it lists record " + std::to_string(record) + " twice";
                else
                    seen[record] = true;
            });
            if (problem.empty() && !seen.empty() && count < *tableRecords)
                problem = "it lists " + std::to_string(count) + " of the table's " + std::to_string(*tableRecords) +
                          " records";
            if (!problem.empty())
                return "tag " + t.name + ": " + problem;
        }
    } catch (const DatabaseError &error) {
        // The reader's messages start with the file's name; the caller names it its own way.
        std::string message = error.what();
        const std::string prefix = d.path + ": ";
        if (message.compare(0, prefix.size(), prefix) == 0)
            message.erase(0, prefix.size());
        return message;
    }
    return {};
}

std::vector<IndexEntry> MdxFile::entries(const std::string &tagName) const
{
    const Impl &d = *m_impl;
    const TagSlot &slot = d.find(tagName);
    FileView f = d.view();
    TagState t = readTagState(f, slot);
    std::vector<IndexEntry> out;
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
    TreeUpdate update(f, t, getU32(d.header.data() + kHdrPagesInFile));
    change(update);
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
                         const std::vector<std::pair<TagInfo, std::vector<IndexEntry>>> &tags)
{
    auto fail = [&](const std::string &problem) { throw DatabaseError(path + ": " + problem); };
    if (tags.size() > kMaxTags)
        fail("too many tags for one index (" + std::to_string(tags.size()) + ", at most " +
             std::to_string(kMaxTags) + ")");
    for (size_t i = 0; i < tags.size(); ++i) {
        std::string problem = checkNewTag(tags[i].first, tags[i].second);
        if (!problem.empty())
            fail(problem);
        for (size_t j = 0; j < i; ++j)
            if (sameName(tags[i].first.name, tags[j].first.name))
                fail("two tags are named " + upperName(tags[i].first.name));
    }

    std::vector<std::vector<uint8_t>> parts(1, std::vector<uint8_t>(kHeaderBytes, 0));
    uint8_t *header = parts[0].data();
    initHeader(header, tableName, languageDriver);
    uint32_t page = kHeaderPages;
    for (size_t i = 0; i < tags.size(); ++i) {
        parts.push_back(buildTagImage(tags[i].first, tags[i].second, page, kBlockPages));
        fillTagSlot(header + kTagTableOffset + kTagEntryLen * i, tags[i].first, page);
        page += static_cast<uint32_t>(parts.back().size() / kPageSize);
    }
    putU16(header + kHdrTagCount, static_cast<uint16_t>(tags.size()));
    putU32(header + kHdrPagesInFile, page);
    replaceFile(path, parts);
}

} // namespace db
