/*
 * Tests MdxFile, which keeps several named B-tree tags of fixed-length byte keys paired with
 * record numbers in one index file. A tag is built whole through writeFresh or addTag, then
 * updated in place with insertKey and removeKey, or dropped with deleteTag; bad input and damage
 * surface as DatabaseError. Expected results come from sorting the entries by key bytes and then
 * record number, or from a multiset model kept next to the file. checkTree walks the file's raw
 * 512-byte pages without MdxFile, so structure and order are confirmed independently. Several
 * tests patch header or node bytes directly at fixed offsets through u32, u16 and put32.
 */
#include "db/mdx/MdxFile.h"
#include "db/DatabaseError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>

using db::DatabaseError;
using db::IndexEntry;
using db::MdxFile;
using db::TagInfo;

namespace {

using Bytes = std::vector<uint8_t>;

// A missing file gives an empty vector, since the stream fails at once.
Bytes readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian read, so the bytes 00 02 00 00 give 512. b.at throws std::out_of_range if the four
// bytes run past the end.
uint32_t u32(const Bytes &b, size_t at)
{
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}
uint16_t u16(const Bytes &b, size_t at)
{
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}
// Writes v little-endian, the low byte first.
void put32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = uint8_t(v >> (8 * i));
}

bool entryLess(const IndexEntry &a, const IndexEntry &b)
{
    // Ties on the key are broken by record number, so equal keys are expected in ascending record
    // order. Both the tree readers and the listing comparison depend on this.
    return a.key != b.key ? a.key < b.key : a.record < b.record; // std::string orders bytes unsigned
}

std::vector<IndexEntry> sorted(std::vector<IndexEntry> v)
{
    std::sort(v.begin(), v.end(), entryLess);
    return v;
}

// An ASSERT inside a void helper returns from the helper at the first mismatch. The calling test
// goes on running, with the failure recorded.
void expectSame(const std::vector<IndexEntry> &got, const std::vector<IndexEntry> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].key, want[i].key) << "at " << i;
        ASSERT_EQ(got[i].record, want[i].record) << "at " << i;
    }
}

// Keys drawn from a small set, so that many are equal; records are unique.
std::vector<IndexEntry> randomEntries(size_t count, int keyLength, int distinct, uint32_t seed)
{
    // The records are 1..count, shuffled, so each appears once. A fixed seed makes every run build
    // the same entries.
    std::mt19937 rng(seed);
    std::vector<IndexEntry> v;
    std::vector<uint32_t> records(count);
    for (size_t i = 0; i < count; ++i)
        records[i] = uint32_t(i + 1);
    std::shuffle(records.begin(), records.end(), rng);
    for (size_t i = 0; i < count; ++i) {
        std::string key(size_t(keyLength), ' ');
        std::string text = std::to_string(rng() % unsigned(distinct));
        // Bytes above 0x7F too: keys compare as unsigned bytes.
        text.insert(text.begin(), char(0xC0 + rng() % 4));
        // Each key is the prefix byte (0xC0 to 0xC3) followed by the decimal number, written over
        // a space-filled key and cut to the key length. With key length 4, prefix 0xC1 and number
        // 57, the key is 0xC1 '5' '7' ' '. With key length 1, only the prefix byte remains.
        key.replace(0, std::min(key.size(), text.size()), text.substr(0, key.size()));
        v.push_back({key, records[i]});
    }
    return v;
}

// Reads a tag's tree straight from the bytes, checking what other readers rely on: every
// node holds keys (bar the root leaf of an empty tag), leaves share one depth, each separator
// is the highest key below it, and the header fields match the tree.
struct TreeCheck {
    // entries holds the leaf entries in left-to-right order. depth is the level of the leaves,
    // counting the root as 1.
    std::vector<IndexEntry> entries;
    int depth = 0;
};

TreeCheck checkTree(const std::string &path, const std::string &tagName)
{
    TreeCheck out;
    Bytes b = readBytes(path);
    EXPECT_EQ(b.at(0), 2);
    // These fixed header fields are compared with what MdxFile writes. The word at 32 counts
    // pages, so that count times 512 must equal the file size. The word at 36 must be zero.
    EXPECT_EQ(u16(b, 20), 2);
    EXPECT_EQ(u16(b, 22), 1024);
    EXPECT_EQ(b.at(25), 48);
    EXPECT_EQ(b.at(26), 32);
    EXPECT_EQ(uint64_t(u32(b, 32)) * 512, b.size()) << "pages in file";
    EXPECT_EQ(u32(b, 36), 0u) << "free page";
    // The tag count is the 16-bit value at 28. Slots are 32 bytes long starting at 544, each with
    // a NUL-terminated name at slot + 4, compared on up to 11 characters. Real slots start at 544,
    // so a slot of 0 means the tag was not found.
    size_t slot = 0;
    for (unsigned i = 0; i < u16(b, 28); ++i)
        if (std::string(reinterpret_cast<const char *>(&b[544 + 32 * i + 4])).substr(0, 11) == tagName)
            slot = 544 + 32 * i;
    EXPECT_NE(slot, 0u) << "no tag " << tagName;
    if (slot == 0)
        return out;
    EXPECT_EQ(b[slot + 15], 0x00);
    EXPECT_EQ(b[slot + 19], 0x02);
    EXPECT_EQ(b[slot + 20], 'C');
    // A slot's first word is the page of its tag header. The key length, maximum key count and
    // entry length sit at tag-header offsets 12, 14 and 18.
    const size_t th = size_t(u32(b, slot)) * 512;
    const int keyLength = u16(b, th + 12);
    const int entryLength = u16(b, th + 18);
    const int maxKeys = u16(b, th + 14);
    EXPECT_EQ(b[th + 8], 0x10);
    EXPECT_EQ(b[th + 9], 'C');
    // An entry is 4 bytes of record or child plus the key, rounded up to a multiple of 4. Key 48
    // gives 52 bytes and 1012 / 52 = 19 keys a node. Key 100 gives 104 bytes and 9 keys a node.
    EXPECT_EQ(entryLength, (keyLength + 4 + 3) / 4 * 4);
    EXPECT_EQ(maxKeys, (1024 - 12) / entryLength);

    std::vector<uint32_t> leaves;
    int leafDepth = 0;
    // Returns the highest key in the subtree below a page. The depth cap of 33 stops runaway
    // recursion on a chain or cycle. The page + 2 bound fits a node of two 512-byte pages inside
    // the file.
    std::function<std::string(uint32_t, int)> walk = [&](uint32_t page, int depth) -> std::string {
        EXPECT_LT(depth, 33);
        if (depth >= 33 || size_t(page + 2) * 512 > b.size())
            return {};
        const size_t at = size_t(page) * 512;
        const uint32_t n = u32(b, at);
        EXPECT_LE(n, uint32_t(maxKeys)) << "page " << page;
        const uint32_t trailing = u32(b, at + 8 + n * entryLength);
        std::string high;
        // A trailing word of zero marks a leaf. Only a root leaf at depth 1 may be empty. Every
        // leaf must sit at the depth of the first leaf found.
        if (trailing == 0) {
            EXPECT_TRUE(n > 0 || (depth == 1 && u32(b, th) == page)) << "empty leaf at page " << page;
            if (leafDepth == 0)
                leafDepth = depth;
            EXPECT_EQ(depth, leafDepth) << "leaf at page " << page;
            leaves.push_back(page);
            for (uint32_t i = 0; i < n; ++i) {
                const size_t e = at + 8 + i * entryLength;
                high.assign(reinterpret_cast<const char *>(&b[e + 4]), size_t(keyLength));
                // In a leaf, the record number comes first and the key follows at entry offset 4.
                out.entries.push_back({high, u32(b, e)});
            }
            return high;
        }
        EXPECT_GT(n, 0u) << "interior node without keys at page " << page;
        for (uint32_t i = 0; i < n; ++i) {
            const size_t e = at + 8 + i * entryLength;
            std::string sep(reinterpret_cast<const char *>(&b[e + 4]), size_t(keyLength));
            // Each separator must equal the highest key of the child before it.
            EXPECT_EQ(walk(u32(b, e), depth + 1), sep) << "separator " << i << " at page " << page;
        }
        // The trailing child holds the keys above the last separator, so its highest key is the
        // highest of the whole node.
        return walk(trailing, depth + 1);
    };
    walk(u32(b, th), 1);
    out.depth = leafDepth;
    // The flag at 246 must be set exactly when the tag holds keys. The pages at 248 and 252 must
    // be the first and last leaves, in the left-to-right order the walk collected them.
    EXPECT_EQ(b[th + 246], out.entries.empty() ? 0 : 1) << "has keys";
    if (!leaves.empty()) {
        EXPECT_EQ(u32(b, th + 248), leaves.front()) << "first leaf";
        EXPECT_EQ(u32(b, th + 252), leaves.back()) << "last leaf";
    }
    return out;
}

TagInfo tagInfo(const std::string &name, int keyLength)
{
    // Every tag in these tests shares one expression and key type; only the name and key length
    // vary.
    return TagInfo{name, "UPPER(TITLE)", 'C', keyLength};
}

void expectErrorNaming(const std::function<void()> &action, const std::string &path, const std::string &words)
{
    // This passes only if the action throws a DatabaseError whose message holds both the path and
    // the expected words. Any other exception type leaves the helper and fails the test.
    try {
        action();
        ADD_FAILURE() << "no DatabaseError, expected one about: " << words;
    } catch (const DatabaseError &e) {
        std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(words), std::string::npos) << message;
    }
}

} // namespace

TEST(MdxFile, BuildsTreesThatReadBackInOrder)
{
    struct Case {
        size_t count;
        int keyLength;
        int distinct;
    };
    // The cases are an empty tag, a single 1-byte key, and 18 or 19 entries around the 19-key node
    // size for key length 48. The large counts force several levels, and few distinct values give
    // long runs of equal keys.
    const Case cases[] = {{0, 10, 1},     {1, 1, 1},         {18, 48, 5},  {19, 48, 5},
                          {5000, 10, 50}, {3000, 100, 3000}, {20000, 4, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " key length " + std::to_string(c.keyLength));
        TempDir dir;
        const std::string path = dir.file("FILMS.MDX");
        // Seeding with the count gives each case different entries while keeping every run
        // repeatable.
        std::vector<IndexEntry> input = randomEntries(c.count, c.keyLength, c.distinct, uint32_t(c.count));
        MdxFile::writeFresh(path, "FILMS", 0x57, {{tagInfo("ByTitle", c.keyLength), input}});
        // The same tag added to an empty file must come out the same.
        MdxFile::createEmpty(dir.file("OTHER.MDX"), "OTHER", 0x57);
        // The name is given in a different case here, yet both files must list BYTITLE and answer
        // lookups in any case. This shows names are stored upper-cased and matched without regard
        // to case.
        MdxFile::open(dir.file("OTHER.MDX"), true)->addTag(tagInfo("bytitle", c.keyLength), input);

        const std::vector<IndexEntry> want = sorted(input);
        for (const std::string &p : {path, dir.file("OTHER.MDX")}) {
            auto file = MdxFile::open(p, false);
            std::vector<TagInfo> tags = file->tags();
            ASSERT_EQ(tags.size(), 1u);
            EXPECT_EQ(tags[0].name, "BYTITLE");
            EXPECT_EQ(tags[0].expression, "UPPER(TITLE)");
            EXPECT_EQ(tags[0].keyType, 'C');
            EXPECT_EQ(tags[0].keyLength, c.keyLength);
            expectSame(file->entries("ByTitle"), want);
            std::vector<uint32_t> order = file->recordOrder("BYTITLE");
            ASSERT_EQ(order.size(), want.size());
            for (size_t i = 0; i < order.size(); ++i)
                ASSERT_EQ(order[i], want[i].record);
            expectSame(checkTree(p, "BYTITLE").entries, want);
        }
        // Bytes 4 onward hold the file name given to writeFresh, NUL-terminated. The word at 544
        // says the first tag header is page 4.
        Bytes b = readBytes(path);
        EXPECT_EQ(b[31], 0x57) << "language driver";
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[4])), "FILMS");
        EXPECT_EQ(u32(b, 544), 4u) << "first tag header page";
        // No file named like the index with .tmp appended may remain after writeFresh.
        EXPECT_FALSE(std::ifstream(path + ".tmp").good());
    }
}

TEST(MdxFile, BuildsLargeTagsThatReadBackInOrder)
{
    TempDir dir;
    const std::string path = dir.file("BIG.MDX");
    // Drawn from a million values, the 100000 keys are nearly all different.
    std::vector<IndexEntry> input = randomEntries(100000, 48, 1000000, 7);
    MdxFile::writeFresh(path, "BIG", 0x57, {{tagInfo("TITLE", 48), input}});
    const std::vector<uint32_t> order = MdxFile::open(path, false)->recordOrder("TITLE");
    std::vector<IndexEntry> want = sorted(input);
    ASSERT_EQ(order.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(order[i], want[i].record);
    // With 48-byte keys a node holds 19 keys, so three levels reach at most 20 × 20 × 19 = 7600
    // entries. Holding 100000 entries therefore needs at least four levels.
    EXPECT_GE(checkTree(path, "TITLE").depth, 4);
}

TEST(MdxFile, InsertsAndRemovesLikeAMultiset)
{
    struct Case {
        int keyLength; // 100 gives 9 keys a node: the tree grows tall quickly
        size_t initial;
        int distinct;
    };
    // The first case starts empty with 9 keys a node, so the tree grows tall. The second starts
    // with 500 entries drawn from only 5 key values, so most keys are duplicates.
    for (const Case &c : {Case{100, 0, 40}, Case{6, 500, 5}}) {
        SCOPED_TRACE("key length " + std::to_string(c.keyLength));
        TempDir dir;
        const std::string path = dir.file("FILMS.MDX");
        std::vector<IndexEntry> start = randomEntries(c.initial, c.keyLength, c.distinct, 1);
        MdxFile::writeFresh(path, "FILMS", 0x57, {{tagInfo("TITLE", c.keyLength), start}});
        // The file stays open for writing across all the updates. checkTree rereads it from disk
        // after them, so each update must have reached the file by the time the call returns.
        auto file = MdxFile::open(path, true);
        std::multiset<std::pair<std::string, uint32_t>> model;
        for (const IndexEntry &e : start)
            model.insert({e.key, e.record});
        auto compare = [&] {
            std::vector<IndexEntry> want;
            for (const auto &[k, r] : model)
                want.push_back({k, r});
            TreeCheck check = checkTree(path, "TITLE");
            expectSame(check.entries, want);
            expectSame(file->entries("TITLE"), want);
            return check.depth;
        };

        std::mt19937 rng(uint32_t(c.keyLength));
        std::vector<IndexEntry> more = randomEntries(3000, c.keyLength, c.distinct, 99);
        int maxDepth = 0;
        size_t step = 0;
        for (IndexEntry &e : more) {
            // Adding initial moves the new records to 501..3500 in the second case, clear of the
            // starting records 1..500.
            e.record += uint32_t(c.initial);
            file->insertKey("title", e.key, e.record);
            model.insert({e.key, e.record});
            // Remove one now and then, so inserts and removes interleave.
            if (++step % 3 == 0) {
                // Every third insertion removes one random entry from both the file and the model.
                auto it = std::next(model.begin(), long(rng() % model.size()));
                file->removeKey("TITLE", it->first, it->second);
                model.erase(it);
            }
            if (step % 250 == 0)
                maxDepth = std::max(maxDepth, compare());
        }
        maxDepth = std::max(maxDepth, compare());
        if (c.keyLength == 100) {
            // About 3000 insertions minus 1000 removals leave roughly 2000 entries in 9-key nodes,
            // which needs at least four levels.
            EXPECT_GE(maxDepth, 4) << "the root should have split several times";
        }

        // Take out whole runs of neighbours (emptying leaves and whole subtrees), then the rest.
        while (!model.empty()) {
            // Removing up to 40 entries that are neighbours in key order empties whole leaves and
            // subtrees at once.
            auto it = std::next(model.begin(), long(rng() % model.size()));
            for (int k = 0; k < 40 && it != model.end(); ++k) {
                file->removeKey("TITLE", it->first, it->second);
                it = model.erase(it);
            }
            if (model.size() % 7 == 0 || model.size() < 50)
                compare();
        }
        // Once every key is gone, the tree must have shrunk back to a single root leaf at depth 1.
        EXPECT_EQ(compare(), 1);
        EXPECT_TRUE(file->entries("TITLE").empty());
        // An emptied tag takes keys again.
        file->insertKey("TITLE", more[0].key, 5);
        // The emptied tag must take a key again and pass every structure check.
        model.insert({more[0].key, 5});
        compare();
    }
}

TEST(MdxFile, UpdatesTouchOnlyAFewBlocks)
{
    TempDir dir;
    const std::string path = dir.file("FILMS.MDX");
    std::vector<IndexEntry> input = randomEntries(20000, 48, 20000, 3);
    MdxFile::writeFresh(path, "FILMS", 0x57, {{tagInfo("TITLE", 48), input}});
    auto file = MdxFile::open(path, true);
    std::vector<IndexEntry> model = input;
    std::mt19937 rng(5);
    for (int round = 0; round < 20; ++round) {
        // Each round compares the file page by page before and after one insertion or removal.
        // Pages appended at the end count as changed, and the file must never shrink.
        Bytes before = readBytes(path);
        const size_t pick = rng() % model.size();
        if (round % 2 == 0) {
            file->insertKey("TITLE", model[pick].key, uint32_t(30000 + round));
            model.push_back({model[pick].key, uint32_t(30000 + round)});
        } else {
            file->removeKey("TITLE", model[pick].key, model[pick].record);
            model.erase(model.begin() + long(pick));
        }
        Bytes after = readBytes(path);
        ASSERT_GE(after.size(), before.size());
        size_t changed = (after.size() - before.size()) / 512;
        for (size_t p = 0; p < before.size() / 512; ++p)
            changed += std::memcmp(&before[p * 512], &after[p * 512], 512) != 0;
        // At most 10 changed pages out of the whole 20000-entry tag, so an update rewrites only
        // its own path and neighbours, not the tree.
        EXPECT_LE(changed, 10u) << "round " << round << " of " << before.size() / 512 << " pages";
    }
    expectSame(checkTree(path, "TITLE").entries, sorted(model));
}

TEST(MdxFile, KeepsSeveralTagsAndDeletesOne)
{
    TempDir dir;
    const std::string path = dir.file("FILMS.MDX");
    std::vector<IndexEntry> a = randomEntries(700, 20, 30, 11), b = randomEntries(300, 8, 10, 12),
                            c = randomEntries(50, 3, 5, 13);
    // The language byte given here is written at offset 31 and must survive the later updates.
    MdxFile::writeFresh(path, "FILMS", 0x58, {{tagInfo("TITLE", 20), a}, {tagInfo("YEAR", 8), b}});
    auto file = MdxFile::open(path, true);
    file->addTag(tagInfo("Genre", 3), c);
    file->insertKey("YEAR", b[0].key, 9999);
    b.push_back({b[0].key, 9999});
    // Dropping TITLE leaves YEAR and GENRE in their original order. The writer's handle and a
    // freshly opened reader must agree on this.
    file->deleteTag("title");

    auto reader = MdxFile::open(path, false);
    for (MdxFile *f : {file.get(), reader.get()}) {
        std::vector<TagInfo> tags = f->tags();
        ASSERT_EQ(tags.size(), 2u);
        EXPECT_EQ(tags[0].name, "YEAR");
        EXPECT_EQ(tags[1].name, "GENRE");
        EXPECT_FALSE(f->hasTag("TITLE"));
        EXPECT_TRUE(f->hasTag("genre"));
        expectSame(f->entries("YEAR"), sorted(b));
        expectSame(f->entries("genre"), sorted(c));
        expectErrorNaming([&] { f->entries("TITLE"); }, path, "TITLE");
    }
    expectSame(checkTree(path, "GENRE").entries, sorted(c));
    EXPECT_EQ(readBytes(path)[31], 0x58);

    // In order, the refusals are: a name that exists under another case; an unknown tag; a pair
    // that is not indexed; a 5-byte key for an 8-byte tag; key lengths 0 and 101; a 3-byte entry
    // for a 4-byte tag; and a 13-character name.
    expectErrorNaming([&] { file->addTag(tagInfo("year", 8), {}); }, path, "already");
    expectErrorNaming([&] { file->deleteTag("NOSUCH"); }, path, "NOSUCH");
    expectErrorNaming([&] { file->removeKey("YEAR", b[0].key, 12345); }, path, "not indexed");
    expectErrorNaming([&] { file->insertKey("YEAR", "short", 1); }, path, "bytes");
    for (int keyLength : {0, 101})
        expectErrorNaming([&] { file->addTag(tagInfo("BAD", keyLength), {}); }, path, "key length");
    expectErrorNaming([&] { file->addTag(tagInfo("BAD", 4), {{"abc", 1}}); }, path, "bytes");
    expectErrorNaming([&] { file->addTag(tagInfo("TOO_LONG_NAME", 4), {}); }, path, "name");

    // Fill the table to 47 tags; the 48th is refused and the file still reads.
    for (int i = 2; i < 47; ++i)
        file->addTag(tagInfo("T" + std::to_string(i), 4), {{"abcd", uint32_t(i)}});
    // YEAR, GENRE and T2..T46 make 47 tags. Adding a 48th is refused with "full", and a fresh
    // reader still finds every tag intact.
    expectErrorNaming([&] { file->addTag(tagInfo("ONEMORE", 4), {}); }, path, "full");
    auto reopened = MdxFile::open(path, false);
    EXPECT_EQ(reopened->tags().size(), 47u);
    expectSame(reopened->entries("T46"), {{"abcd", 46}});
    expectSame(reopened->entries("YEAR"), sorted(b));
}

TEST(MdxFile, WritesThroughReplacementAndOpensReadOnlyFiles)
{
    TempDir dir;
    const std::string path = dir.file("FILMS.MDX");
    // The old 5000 bytes leave no trace: after createEmpty the file is exactly 2048 bytes, four
    // pages, matching the page count at 32.
    writeBytes(path, Bytes(5000, 0xAB));
    MdxFile::createEmpty(path, "FILMS", 0x03);
    Bytes b = readBytes(path);
    EXPECT_EQ(b.size(), 2048u);
    EXPECT_EQ(b[31], 0x03);
    EXPECT_EQ(u32(b, 32), 4u);
    // The file is made read-only. Opening it without write access works, while addTag through that
    // handle is refused with "read-only".
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    auto file = MdxFile::open(path, false);
    EXPECT_TRUE(file->tags().empty());
    expectErrorNaming([&] { file->addTag(tagInfo("TITLE", 4), {}); }, path, "read-only");
    expectErrorNaming([&] { MdxFile::open(dir.file("MISSING.MDX"), false); }, dir.file("MISSING.MDX"),
                      "open");
}

// Tags written by other programs: numeric and date keys, other flags. They are listed and
// read as raw bytes, and refused for updates (their order is not a byte order).
TEST(MdxFile, ReadsForeignTagsWithoutHarm)
{
    TempDir dir;
    const std::string path = dir.file("FILMS.MDX");
    std::vector<IndexEntry> n = randomEntries(400, 12, 50, 21), d = randomEntries(400, 8, 50, 22);
    MdxFile::writeFresh(path, "FILMS", 0x57, {{tagInfo("PRICE", 12), n}, {tagInfo("shown", 8), d}});
    Bytes b = readBytes(path);
    // This patches the type letter in both the slot and the tag header. It also clears the byte at
    // tag-header offset 8, which checkTree otherwise expects to be 0x10, and sets the byte at 16
    // to 1 only for the date tag.
    for (auto [index, type] : {std::pair{0, 'N'}, std::pair{1, 'D'}}) {
        const size_t slot = 544 + 32 * size_t(index), th = size_t(u32(b, slot)) * 512;
        b[slot + 20] = uint8_t(type);
        b[th + 9] = uint8_t(type);
        b[th + 8] = 0;
        b[th + 16] = type == 'D';
    }
    // writeFresh stored the upper-cased SHOWN; overwriting its five letters leaves the terminating
    // NUL in place.
    std::memcpy(&b[544 + 32 + 4], "shown", 5); // a lower-case name from elsewhere
    writeBytes(path, b);

    auto file = MdxFile::open(path, true);
    std::vector<TagInfo> tags = file->tags();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].keyType, 'N');
    EXPECT_EQ(tags[0].keyLength, 12);
    EXPECT_EQ(tags[1].name, "shown");
    EXPECT_EQ(tags[1].keyType, 'D');
    expectSame(file->entries("PRICE"), sorted(n));
    expectSame(file->entries("SHOWN"), sorted(d));
    expectErrorNaming([&] { file->insertKey("PRICE", n[0].key, 999); }, path, "type N");
    // Opening for writing, listing, reading and the refused insertion together must leave the file
    // byte for byte unchanged.
    EXPECT_EQ(readBytes(path), b);
}

TEST(MdxFile, RejectsDamagedFiles)
{
    TempDir dir;
    const std::string good = dir.file("GOOD.MDX");
    // Long keys give a tree of four levels, so the root's children are interior nodes.
    std::vector<IndexEntry> input = randomEntries(3000, 100, 3000, 31);
    // 100-byte keys give 9 keys a node, so 3000 entries need four levels.
    MdxFile::writeFresh(good, "GOOD", 0x57, {{tagInfo("TITLE", 100), input}});
    const Bytes original = readBytes(good);
    const size_t th = size_t(u32(original, 544)) * 512;
    const uint32_t root = u32(original, th);
    const size_t rootAt = size_t(root) * 512;
    // firstChild is the child of the root's first entry, found 8 bytes into the root node.
    const uint32_t firstChild = u32(original, rootAt + 8);
    const int entryLength = u16(original, th + 18);
    const std::vector<IndexEntry> want = sorted(input);

    struct Damage {
        const char *name;
        std::function<void(Bytes &)> apply;
        const char *words; // part of the expected message
    };
    // Each damage edits a fresh copy of the good file. b.size() / 512 is the first page past the
    // end. The cycle points the first child's own first child back at the root. The shared-child
    // case points the root's second entry at firstChild as well.
    const std::vector<Damage> damages = {
        {"truncated to a few bytes", [](Bytes &b) { b.resize(1000); }, "too short"},
        {"last blocks cut off", [](Bytes &b) { b.erase(b.end() - 2048, b.end()); }, "truncated"},
        {"garbage", [](Bytes &b) { std::fill(b.begin(), b.end(), 0x5A); }, "version"},
        {"too many tags", [](Bytes &b) { b[28] = 48; }, "48 tags"},
        {"tag header beyond the end", [](Bytes &b) { put32(b, 544, 100000); }, "beyond the end"},
        {"key length 0", [&](Bytes &b) { b[th + 12] = 0; }, "key length 0"},
        {"key length over 100", [&](Bytes &b) { b[th + 12] = 101; }, "key length 101"},
        {"entry length inconsistent", [&](Bytes &b) { b[th + 18] = 20; }, "entry length"},
        {"root out of range", [&](Bytes &b) { put32(b, th, 1u << 30); }, "beyond the end"},
        {"child out of range", [&](Bytes &b) { put32(b, rootAt + 8, uint32_t(b.size() / 512)); },
         "beyond the end"},
        {"child in the header", [&](Bytes &b) { put32(b, rootAt + 8, 1); }, "inside the file header"},
        {"cycle", [&](Bytes &b) { put32(b, size_t(firstChild) * 512 + 8, root); }, "cycle"},
        {"two parents share a child",
         [&](Bytes &b) { put32(b, rootAt + 8 + size_t(entryLength), firstChild); }, "reached twice"},
        {"key count too large", [&](Bytes &b) { put32(b, size_t(firstChild) * 512, 5000); }, "more than fit"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        const std::string path = dir.file("BAD.MDX");
        Bytes bad = original;
        damage.apply(bad);
        writeBytes(path, bad);
        // Opening, then asking for record order and then entries, must fail with a message naming
        // the file and the damage. The file must not be written during this.
        expectErrorNaming(
            [&] {
                auto file = MdxFile::open(path, true);
                file->recordOrder("TITLE");
                file->entries("TITLE");
            },
            path, damage.words);
        EXPECT_EQ(readBytes(path), bad) << "reading wrote to the file";
        // An update may miss damage off its path, but one that fails writes nothing.
        int failures = 0;
        // This tries to remove every 97th entry, about 31 attempts, rereading the file before
        // each. Some removals may succeed and change the file, but each one that fails must leave
        // it as it was, and at least one must fail.
        for (size_t i = 0; i < want.size(); i += 97) {
            Bytes before = readBytes(path);
            try {
                MdxFile::open(path, true)->removeKey("TITLE", want[i].key, want[i].record);
            } catch (const DatabaseError &) {
                EXPECT_EQ(readBytes(path), before);
                ++failures;
            }
        }
        EXPECT_GT(failures, 0);
    }
}

TEST(MdxFile, RejectsTreesDeeperThan32Levels)
{
    TempDir dir;
    const std::string path = dir.file("DEEP.MDX");
    MdxFile::writeFresh(path, "DEEP", 0x57, {{tagInfo("K", 4), {{"aaaa", 1}}}});
    Bytes b = readBytes(path);
    // A chain of 40 interior nodes, each with one leaf of its own and the next node as its
    // right-most child.
    const uint32_t first = uint32_t(b.size() / 512);
    // Each level uses four pages: an interior node at first + 4i and its leaf two pages later.
    // Each node holds one entry with key "aaaa" whose child is its own leaf. Its trailing child is
    // the next node, or its own leaf at the last level.
    const int levels = 40;
    b.resize(b.size() + size_t(levels) * 2 * 1024, 0);
    for (int i = 0; i < levels; ++i) {
        const size_t node = size_t(first + 4 * i) * 512, leaf = node + 1024;
        put32(b, node, 1);
        put32(b, node + 8, first + 4 * i + 2);
        std::memcpy(&b[node + 12], "aaaa", 4);
        put32(b, node + 16, i + 1 < levels ? first + 4 * (i + 1) : first + 4 * i + 2);
        put32(b, leaf, 1);
        put32(b, leaf + 8, uint32_t(i + 1));
        std::memcpy(&b[leaf + 12], "aaaa", 4);
    }
    // The page count at 32 and the tag's root pointer are updated so the chain lies inside the
    // file and is reached from the root. 40 levels exceed the 32 allowed.
    put32(b, 32, uint32_t(b.size() / 512));
    put32(b, size_t(u32(b, 544)) * 512, first);
    writeBytes(path, b);
    expectErrorNaming([&] { MdxFile::open(path, false)->recordOrder("K"); }, path, "deeper than 32");
}

// Perl's DBD::XBase reader (index_dump) walks the tag on its own; it must list what we list.
TEST(MdxFile, IndependentReaderListsTheSameKeys)
{
    // The test is skipped when no index_dump command is on the shell's path.
    if (runCommand("command -v index_dump >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "index_dump (libdbd-xbase-perl) is not installed";
    TempDir dir;
    const std::string path = dir.file("FILMS.MDX");
    std::vector<IndexEntry> input = randomEntries(4000, 30, 300, 41);
    // Key byte 1 is the first digit of the number, so byte 0 becomes a letter from W to Z or A to
    // F; '0' (48 % 26 = 22) gives 'W'.
    for (IndexEntry &e : input)
        e.key[0] = char('A' + e.key[1] % 26); // printable, so the listing is plain text
    MdxFile::writeFresh(path, "FILMS", 0x57, {{tagInfo("TITLE", 30), input}, {tagInfo("EMPTY", 10), {}}});
    auto file = MdxFile::open(path, true);
    std::multiset<std::pair<std::string, uint32_t>> model;
    for (const IndexEntry &e : input)
        model.insert({e.key, e.record});
    std::mt19937 rng(8);
    // 1500 rounds each remove a random entry and insert a copy of an input key under a new record,
    // 10000 + i. The tag's size stays the same while its tree is reshaped.
    for (uint32_t i = 0; i < 1500; ++i) {
        auto it = std::next(model.begin(), long(rng() % model.size()));
        file->removeKey("TITLE", it->first, it->second);
        model.erase(it);
        std::string key = input[rng() % input.size()].key;
        file->insertKey("TITLE", key, 10000 + i);
        model.insert({key, 10000 + i});
    }

    // structureProblem returns an empty string when it finds nothing wrong with the tree.
    EXPECT_EQ(file->structureProblem(), "") << "updates in place keep the tree sound";

    std::string listing;
    // The listing has one line per entry: the key, a space, and the record number. Keys may
    // contain spaces, so the last space is used to split them.
    ASSERT_EQ(runCommand("index_dump '" + path + "' TITLE 2>&1", &listing), 0) << listing;
    std::istringstream lines(listing);
    std::string line;
    auto it = model.begin();
    size_t count = 0;
    // On an all-space key, find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    auto rtrim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    while (std::getline(lines, line)) {
        ASSERT_NE(it, model.end()) << "extra line: " << line;
        size_t space = line.find_last_of(' ');
        ASSERT_NE(space, std::string::npos) << line;
        // Keys are compared with trailing spaces removed on both sides. Lines must come in the
        // model's order, so equal keys must be listed by ascending record number.
        EXPECT_EQ(rtrim(line.substr(0, space)), rtrim(it->first)) << "line " << count;
        EXPECT_EQ(line.substr(space + 1), std::to_string(it->second)) << "line " << count;
        ++it;
        ++count;
    }
    EXPECT_EQ(count, model.size());

    std::string tags, empty;
    // With no tag argument, index_dump lists the tag names one per line. The empty tag must be
    // listed, and listing its keys prints nothing.
    ASSERT_EQ(runCommand("index_dump '" + path + "' 2>&1", &tags), 0);
    std::set<std::string> names;
    std::istringstream tagLines(tags);
    while (std::getline(tagLines, line))
        names.insert(line);
    EXPECT_EQ(names, (std::set<std::string>{"TITLE", "EMPTY"}));
    ASSERT_EQ(runCommand("index_dump '" + path + "' EMPTY 2>&1", &empty), 0);
    EXPECT_EQ(empty, "");
}
