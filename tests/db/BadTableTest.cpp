// Damaged tables must be refused with a DatabaseError that names the file, and opening them
// for writing must not change a byte; a damaged index never keeps its table from opening.

#include "TableTestSupport.h"

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace db;

namespace {

using Bytes = std::string;

Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t get32(const Bytes &b, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b.at(at + size_t(i)));
    return v;
}

void put16(Bytes &b, size_t at, uint32_t v)
{
    b.at(at) = char(v & 0xFF);
    b.at(at + 1) = char(v >> 8 & 0xFF);
}

void put32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + size_t(i)) = char(v >> (8 * i) & 0xFF);
}

struct Damage {
    const char *what;
    std::function<void(Bytes &)> apply;
};

// What open-and-walk threw, or a note that it did not throw.
std::string failureOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const DatabaseError &error) {
        return error.what();
    }
    return "(nothing was thrown)";
}

class BadTableTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("BAD.DBF");

    // Three columns, two records: header 32 + 3 * 32 + 1 = 129 bytes, records 1 + 10 + 5 + 8.
    Bytes goodTable()
    {
        Table t;
        t.setPath(path);
        t.create({{"NAME", 'C', 10}, {"QTY", 'N', 5}, {"BOUGHT", 'D', 8}});
        t.open(OpenMode::Exclusive);
        for (const char *name : {"first", "second"}) {
            t.append();
            t.setText("NAME", name);
            t.setText("QTY", "42");
            t.post();
        }
        t.close();
        return readFile(path);
    }
};

TEST_F(BadTableTest, DamagedTablesAreRefusedAndLeftAsTheyWere)
{
    const Damage damages[] = {
        {"empty file", [](Bytes &b) { b.clear(); }},
        {"ten bytes", [](Bytes &b) { b.resize(10); }},
        {"header cut short", [](Bytes &b) { b.resize(100); }},
        {"header length beyond the file", [](Bytes &b) { put16(b, 8, uint32_t(b.size() + 100)); }},
        {"header length too small", [](Bytes &b) { put16(b, 8, 20); }},
        {"more records than the file holds", [](Bytes &b) { put32(b, 4, 1000); }},
        {"record count that overflows", [](Bytes &b) { put32(b, 4, 0xFFFFFFFF); }},
        {"last record cut short", [](Bytes &b) { b.resize(b.size() - 10); }},
        {"record length shorter than the columns", [](Bytes &b) { put16(b, 10, 20); }},
        {"record length 0", [](Bytes &b) { put16(b, 10, 0); }},
        {"descriptors without a terminator short of the header",
         [](Bytes &b) {
             b.at(128) = 'X'; // the 0x0D; a descriptor does not fit in the one byte left
         }},
        {"descriptors running past a header that is too long",
         [](Bytes &b) {
             b.at(128) = 'X';
             put16(b, 8, 129 + 16);
         }},
        {"zero-width column", [](Bytes &b) { b.at(32 + 32 + 16) = 0; }},
        {"column without a name", [](Bytes &b) { std::fill_n(b.begin() + 32, 11, '\0'); }},
        {"no columns",
         [](Bytes &b) {
             b.at(32) = 0x0D;
             put16(b, 8, 33);
         }},
        {"version byte 0", [](Bytes &b) { b.at(0) = 0; }},
        {"version byte of FoxBase", [](Bytes &b) { b.at(0) = 0x02; }},
        {"version byte garbage", [](Bytes &b) { b.at(0) = char(0xFF); }},
        {"a text file",
         [](Bytes &b) { b = "NAME,QTY,BOUGHT\nfirst,42,\nsecond,42,\n" + std::string(200, ' '); }},
    };
    const Bytes good = goodTable();
    ASSERT_EQ(good.size(), 129u + 2 * 24 + 1);
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        Bytes bytes = good;
        d.apply(bytes);
        writeFile(path, bytes);
        const std::string message = failureOf([&] {
            Table t;
            t.setPath(path);
            t.open(OpenMode::Shared);
            for (t.first(); !t.eof(); t.next())
                t.text("NAME");
        });
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_TRUE(readFile(path) == bytes) << "the file was changed";
    }
}

// The index is derived from the table: a damaged one never keeps the table from opening.
// Reading only, the records show in physical order with a notice naming the index; opened for
// writing, an index whose tags can still be read is rebuilt from the table, one that cannot
// be read at all is set aside the same way. Neither changes a byte of the table.
TEST_F(BadTableTest, DamagedIndexesAreRebuiltOrSetAsideAndTheTableIsLeftAsItWas)
{
    // Enough records for a root with children below it.
    const std::string dbPath = dir.file("VIDEO.DBF");
    const std::string mdxPath = dir.file("VIDEO.MDX");
    std::vector<uint32_t> sorted;
    {
        Table t;
        t.setPath(dbPath);
        t.create(videoColumns());
        replaceSortIndex(t, "Upper(Left(Title,20))+STR(Year,8,0)");
        t.open(OpenMode::Exclusive);
        for (int i = 0; i < 120; ++i) {
            t.append();
            t.setText("Title", "Video " + std::to_string(i * 7919 % 1000));
            t.post();
        }
        sorted = t.orderedRecords();
    }
    std::vector<uint32_t> physical(120);
    for (uint32_t r = 0; r < 120; ++r)
        physical[r] = r + 1;
    ASSERT_NE(sorted, physical);
    const Bytes table = readFile(dbPath);
    const Bytes good = readFile(mdxPath);
    // Where the tree is: the first tag table entry names the tag header page, whose first
    // word is the root page; an interior node holds its key count, then entries that start
    // with a child page, and after them the right-most child.
    const size_t tagHeader = 512 * size_t(get32(good, 544));
    const uint32_t rootPage = get32(good, tagHeader);
    const size_t root = 512 * size_t(rootPage);
    const uint32_t rootKeys = get32(good, root);
    const size_t entryLength = (28 + 4 + 3) & ~size_t(3);
    ASSERT_GT(rootKeys, 0u);
    ASSERT_NE(get32(good, root + 8 + rootKeys * entryLength), 0u) << "the root is a leaf";
    const uint32_t child = get32(good, root + 8);
    const size_t leaf = 512 * size_t(child);

    struct IndexDamage {
        const char *what;
        bool tagsReadable; // whether a rebuild can still learn the tags from it
        std::function<void(Bytes &)> apply;
    };
    const IndexDamage damages[] = {
        {"cut inside the header", false, [](Bytes &b) { b.resize(1000); }},
        {"cut inside the tag table", false, [](Bytes &b) { b.resize(600); }},
        {"last block missing", false, [](Bytes &b) { b.resize(b.size() - 1024); }},
        {"half of the last block missing", false, [](Bytes &b) { b.resize(b.size() - 512); }},
        {"garbage after the header", false,
         [](Bytes &b) {
             uint32_t x = 12345;
             for (size_t i = 2048; i < b.size(); ++i) {
                 x = x * 1103515245 + 12345;
                 b[i] = char(x >> 16);
             }
         }},
        {"garbage tag table", false, [](Bytes &b) { std::fill(b.begin() + 544, b.begin() + 576, char(0xA5)); }},
        {"root page beyond the file", true, [&](Bytes &b) { put32(b, tagHeader, 0x00FFFFF0); }},
        {"root page inside the header", true, [&](Bytes &b) { put32(b, tagHeader, 1); }},
        {"child page beyond the file", true, [&](Bytes &b) { put32(b, root + 8, uint32_t(b.size() / 512 + 4)); }},
        {"right-most child beyond the file", true,
         [&](Bytes &b) { put32(b, root + 8 + rootKeys * entryLength, 0x7FFFFFFF); }},
        {"child pointing back at the root", true, [&](Bytes &b) { put32(b, root + 8, rootPage); }},
        {"root key count beyond a block", true, [&](Bytes &b) { put32(b, root, 5000); }},
        {"leaf key count beyond a block", true, [&](Bytes &b) { put32(b, leaf, 0xFFFFFFFF); }},
        {"a leaf entry naming another record", true, [&](Bytes &b) { put32(b, leaf + 8, get32(b, leaf + 8 + 32)); }},
    };
    for (const IndexDamage &d : damages) {
        SCOPED_TRACE(d.what);
        Bytes bytes = good;
        d.apply(bytes);
        writeFile(mdxPath, bytes);
        for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::Shared}) {
            Table t;
            t.setPath(dbPath);
            t.selectIndex(SortIndexTag);
            t.open(mode);
            const std::string notice = t.indexNotice();
            EXPECT_NE(notice.find(mdxPath), std::string::npos) << notice;
            if (mode == OpenMode::Shared && d.tagsReadable) {
                EXPECT_NE(notice.find("rebuilt"), std::string::npos) << notice;
                EXPECT_EQ(t.orderedRecords(), sorted);
            } else {
                EXPECT_NE(notice.find("the order they were entered"), std::string::npos) << notice;
                EXPECT_EQ(t.orderedRecords(), physical);
                EXPECT_TRUE(readFile(mdxPath) == bytes) << "the index was changed";
            }
            EXPECT_EQ(titlesInOrder(t).size(), 120u);
        }
        EXPECT_TRUE(readFile(dbPath) == table) << "the table was changed";
    }
}

} // namespace
