/*
 * Byte-level helpers for MDX files: FileView reads with bounds checks and writes with undo
 * logging, parsing validates the header and tag headers, slot encoding fills the tag table, and
 * buildTagImage sorts entries and lays out a complete B-tree in memory, from the leaves up.
 * Parsing checks every page number and count against the file size before following it, and each
 * failure throws a DatabaseError that starts with the file's path. Writers build whole images in
 * zeroed buffers and pass them to FileView::write, or to replaceFile, which writes a temporary
 * file, syncs it and renames it into place.
 */
#include "db/mdx/MdxLayout.h"

#include "db/DatabaseError.h"
#include "db/io/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace db::mdx {

void FileView::fail(const std::string &problem) const
{
    throw DatabaseError(path + ": " + problem);
}

void FileView::read(void *buffer, size_t length, uint64_t offset) const
{
    auto *out = static_cast<uint8_t *>(buffer);
    while (length > 0) {
        // Loops over short reads. Reaching the end of the file before length bytes is reported as
        // truncation, giving the offset reached.
        ssize_t got = ::pread(fd, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(std::string("cannot read the index: ") + strerror(errno));
        if (got == 0)
            fail("the file ends early (truncated at " + std::to_string(offset) + " bytes)");
        out += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
}

void FileView::write(const void *buffer, size_t length, uint64_t offset) const
{
    // Saves only the bytes below the size recorded at beginUpdate; bytes past it are new, and a
    // rollback truncates them. Example: with size 8192, a 2048-byte write at 7168 saves 1024 old
    // bytes.
    if (undo && undo->active && offset < undo->size) {
        const size_t kept = size_t(std::min<uint64_t>(length, undo->size - offset));
        std::vector<uint8_t> old(kept);
        // The old bytes are read before the write, and if this read throws, nothing is written.
        read(old.data(), kept, offset);
        undo->overwritten.emplace_back(offset, std::move(old));
    }
    if (const int error = io::pwriteAll(fd, buffer, length, static_cast<off_t>(offset))) {
        // The flag is set even when no update is active.
        if (undo)
            undo->writeFailed = true;
        fail(std::string("cannot write the index: ") + strerror(error));
    }
}

void FileView::checkBlock(uint32_t page, const std::string &what) const
{
    if (page < kHeaderPages)
        fail(what + " points at page " + std::to_string(page) + ", inside the file header");
    // A block spans blockPages pages, so it has to end inside the file. Example: with 2-page
    // blocks and a 10-page file, page 8 passes and page 9 fails.
    if ((uint64_t(page) + blockPages) * kPageSize > size)
        fail(what + " points at page " + std::to_string(page) + ", beyond the end of the file (" +
             std::to_string(pages()) + " pages)");
}

uint32_t FileView::appendPage(uint32_t pagesInHeader) const
{
    // Rounds the size up to whole pages. Example: 5000 bytes gives 10 pages, so a new block starts
    // at page 10 unless the header counts more.
    uint64_t held = (size + kPageSize - 1) / kPageSize;
    uint64_t at = std::max<uint64_t>({held, pagesInHeader, kHeaderPages});
    if (at + 0x10000 > UINT32_MAX)
        fail("the index has grown too large");
    return static_cast<uint32_t>(at);
}

HeaderFacts parseHeader(const uint8_t *h, const FileView &file)
{
    // The version byte must be 2, the value initHeader writes.
    if (h[kHdrVersion] != 2)
        file.fail("not a dBase IV index (version byte " + std::to_string(h[kHdrVersion]) + ")");
    HeaderFacts facts;
    facts.blockPages = getU16(h + kHdrBlockPages);
    uint32_t blockBytes = getU16(h + kHdrBlockBytes);
    // The block size must agree with itself: a nonzero page count no greater than kMaxBlockPages,
    // with the byte count equal to that count times the page size.
    if (facts.blockPages == 0 || facts.blockPages > kMaxBlockPages ||
        blockBytes != facts.blockPages * kPageSize)
        file.fail("unsupported block size (" + std::to_string(facts.blockPages) + " pages, " +
                  std::to_string(blockBytes) + " bytes)");
    if (h[kHdrSlotLen] != kTagEntryLen || h[kHdrSlots] == 0 || h[kHdrSlots] > kTagSlots)
        file.fail("unexpected tag table shape (" + std::to_string(h[kHdrSlots]) + " slots of " +
                  std::to_string(h[kHdrSlotLen]) + " bytes)");
    facts.tagCount = getU16(h + kHdrTagCount);
    // The tag count must stay strictly below the declared slots, since slot 0 is never a tag; this
    // matches addTag's room of slots minus one.
    if (facts.tagCount > kMaxTags || facts.tagCount >= h[kHdrSlots])
        file.fail("the header claims " + std::to_string(facts.tagCount) +
                  " tags, more than the tag table holds");
    uint64_t pagesInFile = getU32(h + kHdrPagesInFile);
    // pagesInFile is widened to 64 bits first, so the multiplication cannot overflow.
    if (pagesInFile * kPageSize > file.size)
        file.fail("the file is truncated (the header counts " + std::to_string(pagesInFile) +
                  " pages, the file has " + std::to_string(file.pages()) + ")");
    return facts;
}

namespace {

std::string fieldText(const uint8_t *p, size_t length)
{
    size_t n = 0;
    // A field that fills all its bytes has no NUL and is taken whole.
    while (n < length && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

// The root is checked only by those about to use the tree: listing the tags must work on an
// index whose tree is damaged, so that it can be rebuilt.
TagState parseTagState(const FileView &file, uint32_t headerPage, const std::string &name, bool checkRoot = true)
{
    std::string what = "tag " + name;
    if (headerPage < kHeaderPages)
        file.fail(what + ": its header page " + std::to_string(headerPage) + " lies inside the file header");
    // Only this one page is read here, so only it has to fit in the file; the root block is
    // checked separately.
    if ((uint64_t(headerPage) + 1) * kPageSize > file.size)
        file.fail(what + ": its header page " + std::to_string(headerPage) +
                  " is beyond the end of the file");
    TagState t;
    t.name = name;
    t.headerPage = headerPage;
    // Keeps the whole page so that writeTagState can later write it back with the unread fields
    // intact.
    t.raw.assign(kPageSize, 0);
    file.read(t.raw.data(), kPageSize, uint64_t(headerPage) * kPageSize);
    const uint8_t *r = t.raw.data();
    t.root = getU32(r + kTagRoot);
    t.pagesUsed = getU32(r + kTagPagesUsed);
    t.flags = r[kTagFlags];
    t.keyType = static_cast<char>(r[kTagKeyType]);
    t.keyLength = getU16(r + kTagKeyLength);
    t.entryLength = getU16(r + kTagEntryLength);
    t.maxKeys = getU16(r + kTagMaxKeys);
    t.firstLeaf = getU32(r + kTagFirstLeaf);
    t.lastLeaf = getU32(r + kTagLastLeaf);
    if (t.keyLength == 0 || t.keyLength > kMaxKeyLength)
        file.fail(what + ": bad key length " + std::to_string(t.keyLength));
    if (t.entryLength != entryLengthFor(t.keyLength) || uint32_t(t.entryLength) + 12 > file.blockBytes())
        file.fail(what + ": entry length " + std::to_string(t.entryLength) + " does not match key length " +
                  std::to_string(t.keyLength));
    // Only trees about to be walked or changed get their root checked.
    if (checkRoot)
        file.checkBlock(t.root, what + ": the root");
    return t;
}

} // namespace

TagSlot readTagSlot(const FileView &file, const uint8_t *header, unsigned index)
{
    const uint8_t *e = header + kTagTableOffset + size_t(kTagEntryLen) * index;
    TagSlot slot;
    slot.headerPage = getU32(e);
    // The name field is 11 bytes, starting 4 bytes into the slot, after the header page number.
    slot.info.name = fieldText(e + 4, 11);
    TagState t = parseTagState(file, slot.headerPage, slot.info.name, false);
    slot.info.expression = fieldText(t.raw.data() + kTagExpression, kExpressionBytes);
    // The key type comes from the tag header; when that byte is 0, slot byte 20 is used instead.
    // fillTagSlot and buildTagImage write both.
    slot.info.keyType = t.keyType != 0 ? t.keyType : static_cast<char>(e[20]);
    slot.info.keyLength = t.keyLength;
    return slot;
}

TagState readTagState(const FileView &file, const TagSlot &slot)
{
    return parseTagState(file, slot.headerPage, slot.info.name);
}

// Changes only the root, the pages used, the has-keys flag and the leaf links in raw, leaving the
// other fields as they were read. The whole page goes through the view, so an update can undo it.
void writeTagState(const FileView &file, TagState &tag, bool hasKeys)
{
    uint8_t *r = tag.raw.data();
    putU32(r + kTagRoot, tag.root);
    putU32(r + kTagPagesUsed, tag.pagesUsed);
    r[kTagHasKeys] = hasKeys ? 1 : 0;
    putU32(r + kTagFirstLeaf, tag.firstLeaf);
    putU32(r + kTagLastLeaf, tag.lastLeaf);
    file.write(r, kPageSize, uint64_t(tag.headerPage) * kPageSize);
}

bool sameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds only ASCII a to z, so any other byte has to match exactly.
               auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
               return up(x) == up(y);
           });
}

std::string upperName(const std::string &name)
{
    std::string out = name;
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// Answers a message instead of throwing, so that callers can prefix it with their own file name;
// an empty string means the tag is acceptable.
std::string checkNewTag(const TagInfo &tag, const std::vector<IndexEntry> &entries)
{
    const std::string &name = tag.name;
    if (name.empty() || name.size() > kMaxTagName)
        return "tag name \"" + name + "\" must have 1 to " + std::to_string(kMaxTagName) + " characters";
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return "tag name \"" + name + "\" may hold only letters, digits and _";
    std::string what = "tag " + upperName(name);
    // The expression must leave room for a terminating NUL in the fixed field. An embedded NUL
    // would cut it short when fieldText reads it back.
    if (tag.expression.size() >= kExpressionBytes || tag.expression.find('\0') != std::string::npos)
        return what + ": the key expression is too long";
    // Only 'C' keys pass, matching buildTagImage, which always sets the character flag.
    if (tag.keyType != 'C')
        return what + ": only character keys can be written";
    if (tag.keyLength < 1 || tag.keyLength > kMaxKeyLength)
        return what + ": bad key length " + std::to_string(tag.keyLength);
    for (const IndexEntry &e : entries) {
        if (e.key.size() != size_t(tag.keyLength))
            return what + ": a key of " + std::to_string(e.key.size()) + " bytes, the tag's keys have " +
                   std::to_string(tag.keyLength);
        // Record numbers start at 1, so 0 is refused.
        if (e.record == 0)
            return what + ": record number 0";
    }
    return {};
}

void stampDate(uint8_t *at)
{
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    // The year byte is tm_year, the years since 1900, and the month is shifted to run from 1 to
    // 12.
    at[0] = static_cast<uint8_t>(tm.tm_year);
    at[1] = static_cast<uint8_t>(tm.tm_mon + 1);
    at[2] = static_cast<uint8_t>(tm.tm_mday);
}

void initHeader(uint8_t *h, const std::string &tableName, uint8_t languageDriver)
{
    std::memset(h, 0, kHeaderBytes);
    h[kHdrVersion] = 2;
    stampDate(h + kHdrCreated);
    // The header was zeroed: the name stays NUL-terminated.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(h + kHdrTableName, tableName.data(), std::min<size_t>(tableName.size(), 15));
    putU16(h + kHdrBlockPages, kBlockPages);
    putU16(h + kHdrBlockBytes, kBlockPages * kPageSize);
    h[kHdrProduction] = 1;
    h[kHdrSlots] = kTagSlots;
    h[kHdrSlotLen] = kTagEntryLen;
    h[kHdrLanguage] = languageDriver;
    // A fresh header counts only the header pages, and its free-page field is 0.
    putU32(h + kHdrPagesInFile, kHeaderPages);
    putU32(h + kHdrFreePage, 0);
    stampDate(h + kHdrUpdated);
}

void fillTagSlot(uint8_t *slot, const TagInfo &tag, uint32_t headerPage)
{
    std::memset(slot, 0, kTagEntryLen);
    putU32(slot, headerPage);
    std::string name = upperName(tag.name);
    // Copied upper-cased; checkNewTag has already limited the name to kMaxTagName characters.
    std::memcpy(slot + 4, name.data(), name.size());
    slot[15] = 0x00; // expression tag: no single column's flag is set for it
    slot[19] = 0x02;
    slot[20] = static_cast<uint8_t>(tag.keyType);
}

void clearTagLinks(uint8_t *header, size_t count)
{
    // Zeroes bytes 16 to 18 of each of the first count slots and leaves the rest of each slot as
    // it is.
    for (size_t i = 0; i < count; ++i)
        std::memset(header + kTagTableOffset + kTagEntryLen * i + 16, 0, 3);
}

// Returns the tag header block followed by every node block, all zeroed first. at is the page the
// tag header will occupy, and node i lands at page at + blockPages * (i + 1).
std::vector<uint8_t> buildTagImage(const TagInfo &tag, const std::vector<IndexEntry> &entries, uint32_t at,
                                   uint32_t blockPages)
{
    const uint32_t blockBytes = blockPages * kPageSize;
    const size_t keyLength = size_t(tag.keyLength);
    const int entryLength = entryLengthFor(tag.keyLength);
    const int maxKeys = maxKeysFor(blockBytes, entryLength);
    // Leave one slot free per node so the first insert into a fresh tree does not split
    // every node on its path.
    const size_t leafFill = size_t(std::max(1, maxKeys - 1));
    // A fanout of at least 2 makes every level smaller than the one below it, so the loops end.
    const size_t fanout = size_t(std::max(2, maxKeys));

    // Sort small records holding the first 16 key bytes as two big-endian numbers: most
    // comparisons then never touch the keys themselves. Large inputs sort in two halves on
    // two threads and are merged.
    struct Sortable {
        uint64_t high;
        uint64_t low;
        const IndexEntry *entry;
    };
    std::vector<Sortable> sortable(entries.size());
    const size_t prefixBytes = std::min<size_t>(keyLength, 16);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint64_t part[2] = {0, 0};
        const auto *k = reinterpret_cast<const uint8_t *>(entries[i].key.data());
        // Keys shorter than 16 bytes are padded with zeros in these numbers. Example: with key
        // length 20, bytes 0 to 7 go into high, bytes 8 to 15 into low, and memcmp compares bytes
        // 16 to 19 only on a tie.
        for (size_t j = 0; j < 16; ++j)
            part[j / 8] = part[j / 8] << 8 | (j < prefixBytes ? k[j] : 0);
        sortable[i] = Sortable{part[0], part[1], &entries[i]};
    }
    const auto less = [keyLength, prefixBytes](const Sortable &a, const Sortable &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        int c = keyLength > prefixBytes ? std::memcmp(a.entry->key.data() + prefixBytes,
                                                      b.entry->key.data() + prefixBytes, keyLength - prefixBytes)
                                        : 0;
        // Ties on all key bytes fall back to the record number, so equal keys end up in record
        // order.
        return c < 0 || (c == 0 && a.entry->record < b.entry->record);
    };
    constexpr size_t SplitAbove = 20000;
    // The two sorts touch disjoint halves of the vector, and inplace_merge joins them only after
    // join().
    if (sortable.size() > SplitAbove && std::thread::hardware_concurrency() > 1) {
        const auto middle = sortable.begin() + static_cast<std::ptrdiff_t>(sortable.size() / 2);
        std::thread other([&] { std::sort(middle, sortable.end(), less); });
        std::sort(sortable.begin(), middle, less);
        other.join();
        std::inplace_merge(sortable.begin(), middle, sortable.end(), less);
    } else {
        std::sort(sortable.begin(), sortable.end(), less);
    }
    std::vector<const IndexEntry *> order(sortable.size());
    for (size_t i = 0; i < sortable.size(); ++i)
        order[i] = sortable[i].entry;
    // Frees the sort records before the image buffer is allocated.
    std::vector<Sortable>().swap(sortable);

    const size_t count = order.size();
    // An empty tag still gets one empty leaf, so the root and the leaf links have a block to name.
    // Example: 10 entries with a leafFill of 4 give 3 leaves.
    const size_t leaves = count == 0 ? 1 : (count + leafFill - 1) / leafFill;
    size_t nodes = leaves;
    // Adds one count per internal level. Example: 3 leaves with a fanout of 5 add a single root,
    // giving 4 nodes.
    for (size_t level = leaves; level > 1;) {
        level = (level + fanout - 1) / fanout;
        nodes += level;
    }
    std::vector<uint8_t> image((nodes + 1) * blockBytes, 0);
    const uint32_t base = at + blockPages;
    auto blockAt = [&](size_t i) { return image.data() + (i + 1) * blockBytes; };
    auto pageOf = [&](size_t i) { return base + static_cast<uint32_t>(i) * blockPages; };

    struct Child {
        uint32_t page;
        const char *high;
    };
    std::vector<Child> level;
    level.reserve(leaves);
    size_t next = 0;
    for (size_t i = 0; i < leaves; ++i) {
        // Spreads the entries evenly, with the earlier leaves taking one extra each. Example: 10
        // entries over 3 leaves give 4, 3 and 3, never more than leafFill.
        size_t n = count / leaves + (i < count % leaves ? 1 : 0);
        uint8_t *b = blockAt(i);
        putU32(b, static_cast<uint32_t>(n));
        uint8_t *e = b + 8;
        for (size_t k = 0; k < n; ++k, e += entryLength) {
            const IndexEntry *x = order[next++];
            putU32(e, x->record);
            std::memcpy(e + 4, x->key.data(), keyLength);
        }
        // Each child carries a pointer to its highest key, which becomes its separator in the
        // parent. An empty leaf occurs only when count is 0; as the only node it never gets a
        // parent.
        if (n > 0)
            level.push_back(Child{pageOf(i), order[next - 1]->key.data()});
        else
            level.push_back(Child{pageOf(i), nullptr});
    }

    size_t written = leaves;
    while (level.size() > 1) {
        const size_t children = level.size();
        const size_t parents = (children + fanout - 1) / fanout;
        std::vector<Child> up;
        up.reserve(parents);
        size_t c = 0;
        for (size_t i = 0; i < parents; ++i) {
            // An internal node with k children stores k - 1 keyed entries and a final bare page
            // pointer, so its count field is k - 1.
            size_t k = children / parents + (i < children % parents ? 1 : 0);
            uint8_t *b = blockAt(written);
            putU32(b, static_cast<uint32_t>(k - 1));
            uint8_t *e = b + 8;
            for (size_t j = 0; j + 1 < k; ++j, e += entryLength) {
                putU32(e, level[c + j].page);
                std::memcpy(e + 4, level[c + j].high, keyLength);
            }
            putU32(e, level[c + k - 1].page);
            // A parent's highest key is its last child's, so separators stay correct at every
            // level.
            up.push_back(Child{pageOf(written), level[c + k - 1].high});
            c += k;
            ++written;
        }
        level.swap(up);
    }

    uint8_t *h = image.data();
    // One node is left when the loop ends, and it becomes the root; with a single leaf, that leaf
    // is the root.
    putU32(h + kTagRoot, level.front().page);
    // pagesUsed counts the header block as well as the nodes, in pages.
    putU32(h + kTagPagesUsed, static_cast<uint32_t>((nodes + 1) * blockPages));
    h[kTagFlags] = kFlagCharacter;
    h[kTagKeyType] = static_cast<uint8_t>(tag.keyType);
    putU16(h + kTagKeyLength, static_cast<uint16_t>(keyLength));
    putU16(h + kTagMaxKeys, static_cast<uint16_t>(maxKeys));
    putU16(h + kTagEntryLength, static_cast<uint16_t>(entryLength));
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the block was zeroed, the text is shorter
    std::memcpy(h + kTagExpression, tag.expression.data(), tag.expression.size());
    h[kTagHasKeys] = count > 0 ? 1 : 0;
    putU32(h + kTagFirstLeaf, pageOf(0));
    // The leaves are nodes 0 to leaves - 1, in key order, so the first and last of them bound the
    // leaf chain.
    putU32(h + kTagLastLeaf, pageOf(leaves - 1));
    return image;
}

void replaceFile(const std::string &path, const std::vector<std::vector<uint8_t>> &parts)
{
    auto fail = [&](const std::string &problem) { throw DatabaseError(path + ": " + problem); };
    std::string temp = path + ".tmp";
    // O_TRUNC discards whatever an earlier run left in the temporary file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        fail("cannot create " + temp + ": " + strerror(errno));
    int error = 0;
    for (const std::vector<uint8_t> &part : parts) {
        // After the first failure the remaining parts are skipped, but the descriptor is still
        // closed.
        if (error == 0)
            error = io::writeAll(fd, part.data(), part.size());
    }
    if (error == 0 && io::fsync(fd) != 0)
        error = errno;
    // A close error counts only when nothing failed before it.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && io::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    // The temporary file is removed on any failure. path itself changes only when the rename
    // succeeds.
    if (error != 0) {
        ::unlink(temp.c_str());
        fail("cannot write the index: " + std::string(strerror(error)));
    }
    // Make the rename itself durable.
    io::syncDirectoryOf(path);
}

} // namespace db::mdx
