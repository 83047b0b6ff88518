// Damaged tables: what cannot be read is refused, what can is shown, and every change is
// refused with a DatabaseError that names the file, leaving it byte for byte as it was. A
// damaged index never keeps its table from opening.

#include "TableTestSupport.h"

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "db/mdx/MdxFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        // A header whose count is off still reads as far as the file goes; the first change
        // is where it must stop.
        const std::string message = failureOf([&] {
            Table t;
            t.setPath(path);
            t.open(OpenMode::Shared);
            for (t.first(); !t.eof(); t.next())
                t.text("NAME");
            t.append();
            t.setText("NAME", "third");
            t.post();
        });
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_TRUE(readFile(path) == bytes) << "the file was changed";
    }
}

// Headers that disagree with their file but can still be read: every kind of change is
// refused, naming the file and what is wrong, and leaves both files byte for byte as they
// were; reading shows the records the header and the file agree on.
TEST_F(BadTableTest, WritesToTablesWhoseHeaderDisagreesAreRefused)
{
    struct Case {
        const char *what;
        std::function<void(Bytes &)> apply;
        const char *words; // part of what is said to be wrong
        uint32_t readable; // records reading shows
    };
    const Case cases[] = {
        {"count one too many", [](Bytes &b) { put32(b, 4, 3); }, "counts 3 records but the file holds 2", 2},
        {"count far beyond the file", [](Bytes &b) { put32(b, 4, 70000); }, "counts 70000 records", 2},
        {"count 0 with records after it", [](Bytes &b) { put32(b, 4, 0); }, "counts 0 records but the file holds 2",
         0},
        {"count two too few",
         [](Bytes &b) {
             b.insert(b.size() - 1, b.substr(129, 24)); // a third record
             put32(b, 4, 1);
         },
         "counts 1 record but the file holds 3", 1},
        {"last record cut short", [](Bytes &b) { b.resize(b.size() - 10); }, "the file holds 1", 1},
        {"stray bytes past what an unfinished append leaves", [](Bytes &b) { b += std::string(25, 'x'); },
         "counts 2 records but the file holds 3", 2},
        {"header length one byte long",
         [](Bytes &b) { put16(b, 8, 130); }, "deletion flag", 2},
        {"header length a record long", [](Bytes &b) { put16(b, 8, 129 + 24); }, "header length 153", 1},
        {"header length one byte short", [](Bytes &b) { put16(b, 8, 128); }, "header length 128", 2},
        {"unknown column type", [](Bytes &b) { b.at(32 + 11) = 'Z'; }, "unknown type Z", 2},
        {"date column five wide",
         [](Bytes &b) {
             b.at(32 + 64 + 16) = 5;
             b.at(32 + 32 + 16) = 8; // the record length stays the sum
         },
         "impossible size", 2},
        {"decimals as wide as the number", [](Bytes &b) { b.at(32 + 32 + 17) = 5; }, "impossible size", 2},
        {"two columns of one name", [](Bytes &b) { std::copy_n("NAME\0\0", 6, b.begin() + 64); }, "two columns", 2},
        {"garbled column name", [](Bytes &b) { b.at(33) = '\x01'; }, "garbled name", 2},
    };
    struct Operation {
        const char *what;
        OpenMode mode;
        std::function<void(Table &)> run;
    };
    const Operation operations[] = {
        {"append", OpenMode::Shared,
         [](Table &t) {
             t.append();
             t.setText("NAME", "third");
             t.post();
         }},
        {"edit", OpenMode::Shared,
         [](Table &t) {
             t.goToRecord(1);
             t.edit();
             t.setText("NAME", "changed");
             t.post();
         }},
        {"delete", OpenMode::Shared,
         [](Table &t) {
             if (!t.goToRecord(1))
                 throw DatabaseError("no record 1 in " + t.path()); // nothing to delete: refused all the same
             t.deleteRecord();
         }},
        {"pack", OpenMode::Exclusive, [](Table &t) { t.pack(); }},
        {"regenerate indexes", OpenMode::Exclusive, [](Table &t) { t.regenerateIndexes(); }},
        {"add a tag", OpenMode::Exclusive, [](Table &t) { t.addIndexTag("BYNAME", "UPPER(NAME)"); }},
        {"replace the sort index (closed)", OpenMode::ReadOnly,
         [](Table &t) {
             t.close();
             replaceSortIndex(t, "UPPER(NAME)");
         }},
    };
    const Bytes good = goodTable();
    // The indexed variant: the same table with a tag, so pack and regenerate have work to do.
    {
        Table t;
        t.setPath(path);
        t.addIndexTag("BYQTY", "STR(QTY,5)");
    }
    const Bytes indexed = readFile(path);
    const std::string mdxPath = dir.file("BAD.MDX");
    const Bytes index = readFile(mdxPath);
    for (const Case &c : cases) {
        for (const Operation &op : operations) {
            SCOPED_TRACE(std::string(c.what) + ", " + op.what);
            Bytes bytes = op.mode == OpenMode::Exclusive ? indexed : good;
            c.apply(bytes);
            writeFile(path, bytes);
            writeFile(mdxPath, index);
            {
                Table t;
                t.setPath(path);
                t.open(op.mode);
                EXPECT_EQ(t.physicalRecordCount(), c.readable);
                ASSERT_EQ(t.problems().size(), 1u);
                EXPECT_NE(t.problems()[0].find(c.words), std::string::npos) << t.problems()[0];
                const std::string message = failureOf([&] { op.run(t); });
                EXPECT_NE(message.find(path), std::string::npos) << message;
            }
            EXPECT_TRUE(readFile(path) == bytes) << "the table was changed";
            EXPECT_TRUE(readFile(mdxPath) == index) << "the index was changed";
            EXPECT_FALSE(std::filesystem::exists(path + ".pack~"));
        }
    }
}

// A kill or a full disk between writing an appended record and counting it in the header
// leaves up to one record past the count: not a damaged table. The record was never posted;
// reading leaves it out and the next append takes its place.
TEST_F(BadTableTest, AnUnfinishedAppendIsNotDamage)
{
    const Bytes good = goodTable();
    const Bytes third = " unposted  42   20240101";
    ASSERT_EQ(third.size(), 24u);
    const Bytes cases[] = {
        good.substr(0, good.size() - 1) + third + "\x1A", // record and end mark written
        good.substr(0, good.size() - 1) + third,          // the end mark not yet
        good.substr(0, good.size() - 1) + third.substr(0, 9), // cut inside the record
    };
    for (const Bytes &bytes : cases) {
        SCOPED_TRACE(bytes.size());
        writeFile(path, bytes);
        Table t;
        t.setPath(path);
        t.open(OpenMode::Shared);
        EXPECT_TRUE(t.problems().empty());
        EXPECT_EQ(t.recordCount(), 2);
        t.append();
        t.setText("NAME", "third");
        t.post();
        t.close();
        const Bytes after = readFile(path);
        EXPECT_EQ(after.size(), good.size() + 24);
        EXPECT_EQ(after.substr(129 + 48, 6), " third");
        EXPECT_EQ(after.back(), '\x1A');
    }
}

// Reading a damaged table shows what it holds: the counted records, text as stored.
TEST_F(BadTableTest, DamagedTablesReadAsFarAsTheyCan)
{
    Bytes bytes = goodTable();
    put32(bytes, 4, 5);
    writeFile(path, bytes);
    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    std::vector<std::string> names;
    for (t.first(); !t.eof(); t.next())
        names.push_back(t.text("NAME") + "|" + t.text("QTY"));
    EXPECT_EQ(names, (std::vector<std::string>{"first|42", "second|42"}));
    ASSERT_EQ(t.problems().size(), 1u);
    EXPECT_NE(t.problems()[0].find(path), std::string::npos);
    EXPECT_NE(t.problems()[0].find("counts 5 records but the file holds 2"), std::string::npos) << t.problems()[0];

    // A sound table has nothing to say.
    writeFile(path, goodTable());
    Table sound;
    sound.setPath(path);
    sound.open(OpenMode::ReadOnly);
    EXPECT_TRUE(sound.problems().empty());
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

namespace {

void swapEntries(Bytes &b, size_t first, size_t second, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        std::swap(b.at(first + i), b.at(second + i));
}

} // namespace

// Indexes every read of which succeeds, but whose tree is not what the table needs: keys out
// of order, records missing, listed twice or not in the table, nodes fuller than their tag
// allows, blocks shared. Reading only, such an index is set aside (physical order, the fault
// named, nothing written); opened for writing, even with no tag selected, it is rebuilt from
// the table; regeneration builds it afresh too.
TEST_F(BadTableTest, IndexesThatFailTheirCheckAreSetAsideOrRebuilt)
{
    const std::string dbPath = dir.file("VIDEO.DBF");
    const std::string mdxPath = dir.file("VIDEO.MDX");
    constexpr uint32_t Records = 120;
    {
        Table t;
        t.setPath(dbPath);
        t.create(videoColumns());
        replaceSortIndex(t, "Upper(Left(Title,20))+STR(Year,8,0)");
        t.open(OpenMode::Exclusive);
        for (uint32_t i = 0; i < Records; ++i) {
            t.append();
            t.setText("Title", "Video " + std::to_string(i * 7919 % 1000)); // all different
            t.post();
        }
    }
    const Bytes table = readFile(dbPath);
    const Bytes good = readFile(mdxPath);
    std::vector<uint32_t> rightOrder;
    {
        Table t;
        t.setPath(dbPath);
        t.selectIndex(SortIndexTag);
        t.open(OpenMode::ReadOnly);
        rightOrder = t.orderedRecords();
        EXPECT_TRUE(t.problems().empty());
    }
    ASSERT_EQ(rightOrder.size(), Records);
    EXPECT_EQ(MdxFile::open(mdxPath, false)->structureProblem(Records), "");
    std::vector<uint32_t> physical(Records);
    for (uint32_t r = 0; r < Records; ++r)
        physical[r] = r + 1;

    // The root is interior; its entries lead to leaves: [child page, key (28), pad] of 32 bytes.
    const size_t tagHeader = 512 * size_t(get32(good, 544));
    const uint32_t rootPage = get32(good, tagHeader);
    const size_t root = 512 * size_t(rootPage);
    const size_t entry = 32;
    ASSERT_GE(get32(good, root), 2u);
    ASSERT_NE(get32(good, root + 8 + get32(good, root) * entry), 0u) << "the root is a leaf";
    const uint32_t firstLeafPage = get32(good, root + 8);
    const size_t leaf = 512 * size_t(firstLeafPage);
    const uint32_t leafKeys = get32(good, leaf);
    ASSERT_GE(leafKeys, 3u);
    const size_t lastOfLeaf = leaf + 8 + (leafKeys - 1) * entry;

    struct Case {
        const char *what;
        std::function<void(Bytes &)> apply;
        const char *words;
    };
    const Case cases[] = {
        {"two entries of a leaf swapped", [&](Bytes &b) { swapEntries(b, leaf + 8, leaf + 8 + entry, entry); },
         "out of order"},
        {"a leaf key above its parent's", [&](Bytes &b) { std::fill_n(b.begin() + long(lastOfLeaf + 4), 28, 'z'); },
         "out of order"},
        {"an interior key below its child's keys",
         [&](Bytes &b) { std::fill_n(b.begin() + long(root + 8 + 4), 28, ' '); }, "out of order"},
        {"a record the table does not have", [&](Bytes &b) { put32(b, leaf + 8, Records + 5); }, "record 125"},
        {"a record listed twice", [&](Bytes &b) { put32(b, leaf + 8, get32(b, leaf + 8 + entry)); }, "twice"},
        {"a record left out",
         [&](Bytes &b) {
             put32(b, leaf, leafKeys - 1);
             put32(b, lastOfLeaf, 0); // its record number is now where a leaf keeps 0
         },
         "119 of the table's 120"},
        {"nodes fuller than the tag allows", [&](Bytes &b) { put16(b, tagHeader + 14, 10); }, "more than fit"},
        {"two nodes overlapping", [&](Bytes &b) { put32(b, root + 8 + entry, firstLeafPage + 1); }, "reached twice"},
        {"a child that is the tag header",
         [&](Bytes &b) { put32(b, root + 8 + entry, uint32_t(tagHeader / 512)); }, "reached twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.apply(bytes);
        writeFile(mdxPath, bytes);
        writeFile(dbPath, table);
        const std::string problem = MdxFile::open(mdxPath, false)->structureProblem(Records);
        EXPECT_NE(problem.find(c.words), std::string::npos) << problem;

        // Reading only: physical order, the fault and the index named, the tag not to be had.
        {
            Table t;
            t.setPath(dbPath);
            t.selectIndex(SortIndexTag);
            t.open(OpenMode::ReadOnly);
            EXPECT_TRUE(t.indexSetAside());
            EXPECT_EQ(t.orderedRecords(), physical);
            ASSERT_EQ(t.problems().size(), 1u);
            EXPECT_NE(t.problems()[0].find(mdxPath), std::string::npos) << t.problems()[0];
            EXPECT_NE(t.problems()[0].find(c.words), std::string::npos) << t.problems()[0];
            t.selectIndex("");
            EXPECT_NE(failureOf([&] { t.selectIndex(SortIndexTag); }).find(mdxPath), std::string::npos);
        }
        EXPECT_TRUE(readFile(mdxPath) == bytes) << "the index was changed";
        EXPECT_TRUE(readFile(dbPath) == table) << "the table was changed";

        // Opened for writing with no tag selected, it is rebuilt all the same, and says so.
        {
            Table t;
            t.setPath(dbPath);
            t.open(OpenMode::Shared);
            EXPECT_EQ(t.recordCount(), long(Records));
            EXPECT_NE(t.indexNotice().find("rebuilt"), std::string::npos) << t.indexNotice();
            EXPECT_NE(t.indexNotice().find(c.words), std::string::npos) << t.indexNotice();
            EXPECT_TRUE(t.problems().empty());
            t.selectIndex(SortIndexTag);
            EXPECT_EQ(t.orderedRecords(), rightOrder);
        }
        EXPECT_TRUE(readFile(dbPath) == table) << "the table was changed";
        EXPECT_EQ(MdxFile::open(mdxPath, false)->structureProblem(Records), "");

        // Regeneration builds the index afresh from the table.
        writeFile(mdxPath, bytes);
        Table t;
        t.setPath(dbPath);
        t.open(OpenMode::Exclusive);
        t.regenerateIndexes();
        EXPECT_TRUE(t.problems().empty());
        t.selectIndex(SortIndexTag);
        EXPECT_EQ(t.orderedRecords(), rightOrder);
        t.close();
        EXPECT_EQ(MdxFile::open(mdxPath, false)->structureProblem(Records), "");
    }
}
