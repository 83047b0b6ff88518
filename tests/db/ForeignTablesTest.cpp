// Tables other programs wrote, built byte by byte: layouts we never write ourselves must
// still read, and what we cannot keep correct must be refused without touching the files.

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/mdx/MdxFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace db;

namespace {

// One column descriptor as tableBytes writes it: name, type letter, width in bytes and decimal
// count.
struct Field {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};

// Everything tableBytes needs to lay out a table; the defaults give a version 0x03 table with both
// terminator and end marker, no production index flag and language driver 0.
struct Layout {
    uint8_t version = 0x03;
    std::vector<Field> fields;
    std::vector<std::string> rows; // deletion flag and column bytes, as wide as the columns
    bool terminator = true;        // 0x0D after the descriptors
    bool endMarker = true;         // 0x1A after the records
    std::string recordTail;        // bytes a writer keeps after the columns in every record
    uint8_t productionIndex = 0;
    uint8_t languageDriver = 0;
};

// Little-endian, low byte first; bits above the lowest 16 are dropped.
void put16(std::string &b, size_t at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8 & 0xFF);
}

// Little-endian over four bytes; b must already reach at + 3.
void put32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(v >> (8 * i) & 0xFF);
}

// Builds the whole file in memory: header, one 32-byte descriptor per field, optional terminator,
// each row followed by recordTail, optional end marker. For the sample layout the record length is
// 1 + 10 + 6 + 8 = 25 and the header 32 + 3 * 32 + 1 = 129 bytes; without the terminator it is
// 128, so the descriptors run straight into the first record.
std::string tableBytes(const Layout &layout)
{
    size_t recordLength = 1 + layout.recordTail.size();
    for (const Field &f : layout.fields)
        recordLength += size_t(f.width);
    const size_t headerLength = 32 + 32 * layout.fields.size() + (layout.terminator ? 1 : 0);
    std::string b(headerLength, '\0');
    b[0] = char(layout.version);
    b[1] = 99; // 1999-05-17
    b[2] = 5;
    b[3] = 17;
    // Row count as a 32-bit value at byte 4, then header and record length as 16-bit values at 8
    // and 10.
    put32(b, 4, uint32_t(layout.rows.size()));
    put16(b, 8, uint32_t(headerLength));
    put16(b, 10, uint32_t(recordLength));
    b[28] = char(layout.productionIndex);
    b[29] = char(layout.languageDriver);
    size_t at = 32;
    for (const Field &f : layout.fields) {
        // The descriptor starts zeroed, so names of up to 10 bytes keep a zero before the type
        // byte at 11; a longer name would run into it.
        b.replace(at, f.name.size(), f.name);
        b[at + 11] = f.type;
        // Width and decimals each take one byte, so they must stay below 256.
        b[at + 16] = char(f.width);
        b[at + 17] = char(f.decimals);
        at += 32;
    }
    if (layout.terminator)
        b[at] = 0x0D;
    for (const std::string &row : layout.rows) {
        // EXPECT rather than ASSERT: a mis-sized row is reported but still appended, which shifts
        // every record after it.
        EXPECT_EQ(row.size() + layout.recordTail.size(), recordLength) << "bad test row: " << row;
        b += row + layout.recordTail;
    }
    if (layout.endMarker)
        b += '\x1A';
    return b;
}

// Left-justified text or right-justified numbers, cut or padded to the width.
std::string text(const std::string &value, size_t width)
{
    // text("Alpha", 10) gives "Alpha" and five spaces; longer values are cut to the width.
    std::string out = value.substr(0, width);
    out.resize(width, ' ');
    return out;
}
std::string number(const std::string &value, size_t width)
{
    // number("12.5", 6) gives "  12.5"; value must be no longer than width, since the difference
    // is unsigned.
    return std::string(width - value.size(), ' ') + value;
}

std::string readFile(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, because the iterator on a failed
    // stream starts at its end.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::string &bytes)
{
    // The temporary stream is flushed and closed at the end of the statement, so the bytes are
    // complete before anything reads them back.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The table every layout variant holds: a name, a quantity and a date; the second row deleted.
Layout sampleLayout(const std::string &nameColumn, const std::string &qtyColumn,
                    const std::string &dateColumn)
{
    Layout l;
    l.fields = {{nameColumn, 'C', 10}, {qtyColumn, 'N', 6, 1}, {dateColumn, 'D', 8}};
    // A space flag marks a live row and '*' a deleted one; the third row leaves its date blank.
    l.rows = {" " + text("Alpha", 10) + number("12.5", 6) + "19990304",
              "*" + text("Gone", 10) + number("1.0", 6) + "20000101",
              " " + text("Gamma", 10) + number("-3.0", 6) + "        "};
    return l;
}

// Our index writer makes character tags only. A dBase numeric tag differs from one in its
// key type (tag table entry and tag header) and in the tag header's character-key flag.
void markFirstTagNumeric(const std::string &mdxPath)
{
    std::string b = readFile(mdxPath);
    const size_t slot = 544;
    // The two bytes at 544, low byte first, hold a block number; times 512 it is the byte offset
    // of the tag header. at() throws if the file is shorter than any offset used.
    const size_t header = 512 * (uint8_t(b.at(slot)) | size_t(uint8_t(b.at(slot + 1))) << 8);
    b.at(slot + 20) = 'N';
    // Clears only the 0x10 bit and keeps the rest of the byte.
    b.at(header + 8) = char(b.at(header + 8) & ~0x10);
    b.at(header + 9) = 'N';
    writeFile(mdxPath, b);
}

// A label shown through SCOPED_TRACE and a change applied to a fresh sample layout.
struct Variant {
    const char *what;
    std::function<void(Layout &)> change;
};

class ForeignTablesTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so dir is built first and path names a file inside each test's own
    // directory.
    std::string path = dir.file("FOREIGN.DBF");
};

TEST_F(ForeignTablesTest, LayoutsOtherWritersUseReadAndTakeAppends)
{
    // Each variant alters one thing in the sample layout that a reader must cope with.
    const Variant variants[] = {
        {"dBase III without the end marker", [](Layout &l) { l.endMarker = false; }},
        {"dBase III+ with memo flag", [](Layout &l) { l.version = 0x83; }},
        {"dBase IV with memo flag", [](Layout &l) { l.version = 0x8B; }},
        {"no terminator, descriptors fill the header", [](Layout &l) { l.terminator = false; }},
        {"no terminator and no end marker",
         [](Layout &l) {
             l.terminator = false;
             l.endMarker = false;
         }},
        {"records longer than their columns", [](Layout &l) { l.recordTail = std::string("\0junk!\0", 7); }},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.what);
        // A fresh layout per variant, so no change carries over into the next.
        Layout layout = sampleLayout("NAME", "QTY", "BOUGHT");
        v.change(layout);
        writeFile(path, tableBytes(layout));
        {
            Table t;
            t.setPath(path);
            t.open(OpenMode::Shared);
            ASSERT_EQ(t.columns().size(), 3u);
            EXPECT_EQ(t.columns()[2].name, "BOUGHT");
            // The offset is counted from after the deletion flag: 10 + 6 = 16.
            EXPECT_EQ(t.columns()[2].offset, 16);
            EXPECT_EQ(t.physicalRecordCount(), 3u);
            // Record 2 carries the '*' flag, so only 1 and 3 are visible.
            EXPECT_EQ(t.visibleRecords(), (std::vector<uint32_t>{1, 3}));
            EXPECT_EQ(t.text("NAME"), "Alpha");
            EXPECT_EQ(t.text("QTY"), "12.5");
            EXPECT_EQ(t.date("BOUGHT"), (Date{1999, 3, 4}));
            t.next();
            EXPECT_EQ(t.text("NAME"), "Gamma");
            EXPECT_EQ(t.number("QTY"), -3);
            // Eight spaces in a date column read as a null date.
            EXPECT_TRUE(t.date("BOUGHT").isNull());

            t.append();
            t.setText("NAME", "Delta");
            t.setText("QTY", "7.5");
            t.post();
        }
        // The new record lands after the old ones, whole, and the header counts it.
        const std::string bytes = readFile(path);
        const std::string before = tableBytes(layout);
        // Where the old records end; the new record must start here, taking the end marker's place
        // when there was one.
        const size_t recordsEnd = before.size() - (layout.endMarker ? 1 : 0);
        const size_t recordLength = 1 + 10 + 6 + 8 + layout.recordTail.size();
        // One new record plus one end marker, even for variants whose file had no marker before.
        ASSERT_EQ(bytes.size(), recordsEnd + recordLength + 1);
        EXPECT_EQ(bytes[0], before[0]);
        // The low byte of the row count goes from 3 to 4.
        EXPECT_EQ(uint8_t(bytes[4]), 4);
        // Everything from byte 8 to the end of the old records must be untouched: lengths,
        // descriptors, terminator and old rows with their tails. Bytes 1 to 7 are left out, with
        // byte 4 checked on its own.
        EXPECT_EQ(bytes.substr(8, recordsEnd - 8), before.substr(8, recordsEnd - 8));
        EXPECT_EQ(bytes.back(), '\x1A');
        Table t;
        t.setPath(path);
        // A second Table reads the file as a new opener would.
        t.open(OpenMode::ReadOnly);
        EXPECT_EQ(t.visibleRecords(), (std::vector<uint32_t>{1, 3, 4}));
        EXPECT_EQ(t.record(4).text("NAME"), "Delta");
        EXPECT_EQ(t.record(4).text("QTY"), "7.5");
        EXPECT_EQ(t.record(3).text("NAME"), "Gamma");
    }
}

TEST_F(ForeignTablesTest, LowerCaseColumnNamesAreFoundInAnyCase)
{
    // Same rows as the sample, with the column names in mixed case.
    writeFile(path, tableBytes(sampleLayout("name", "Qty", "bought")));
    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    // The name is kept as stored, not folded.
    EXPECT_EQ(t.columns()[0].name, "name");
    for (const char *spelling : {"name", "NAME", "Name"})
        EXPECT_EQ(t.text(spelling), "Alpha") << spelling;
    EXPECT_EQ(t.number("QTY"), 12.5);
    EXPECT_EQ(t.columnIndex("BoUgHt"), 2);
    // A name that only starts like a column is not a match.
    EXPECT_THROW(t.columnIndex("names"), DatabaseError);
}

TEST_F(ForeignTablesTest, OneColumnAndThreeHundredColumns)
{
    Layout one;
    one.fields = {{"X", 'C', 1}};
    // Two live rows, one deleted, and one live row holding only a space.
    one.rows = {" a", " b", "*c", "  "};
    writeFile(path, tableBytes(one));
    {
        Table t;
        t.setPath(path);
        t.open(OpenMode::ReadOnly);
        ASSERT_EQ(t.columns().size(), 1u);
        std::vector<std::string> seen;
        for (t.first(); !t.eof(); t.next())
            seen.push_back(t.text("X"));
        // The deleted row is skipped and the blank one reads as "".
        EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", ""}));
    }

    // Widths 1..9 and three types, so each offset depends on all the columns before it.
    Layout wide;
    std::string row1 = " ", row2 = " ";
    for (int i = 0; i < 300; ++i) {
        // Types repeat C, N, C, D; i = 3 is the first date column.
        const char type = "CNCD"[i % 4];
        // Non-date widths run 1 to 9, so the 300 widths never settle into a fixed step.
        const int width = type == 'D' ? 8 : 1 + i % 9;
        wide.fields.push_back({"COL" + std::to_string(i + 1), type, width});
        if (type == 'D') {
            char date[16];
            // Year 2000 + i % 100, so column 4 (i = 3) holds "20030101".
            std::snprintf(date, sizeof date, "%04d0101", 2000 + i % 100);
            row1 += date;
            row2 += "        ";
        } else {
            // One digit for width 1 and at most two digits otherwise, so each value fits its
            // column.
            const std::string v = std::to_string(i % (width == 1 ? 10 : 100));
            row1 += type == 'N' ? number(v, size_t(width)) : text(v, size_t(width));
            // The second row leaves numbers blank and fills character columns with '#'.
            row2 += std::string(size_t(width), type == 'N' ? ' ' : '#');
        }
    }
    wide.rows = {row1, row2};
    writeFile(path, tableBytes(wide));
    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    // The header is 32 + 300 * 32 + 1 = 9633 bytes, still within its 16-bit length field.
    ASSERT_EQ(t.columns().size(), 300u);
    EXPECT_EQ(t.columns()[299].name, "COL300");
    for (int i = 0; i < 300; ++i) {
        const Column &c = t.columns()[size_t(i)];
        const std::string name = "COL" + std::to_string(i + 1);
        SCOPED_TRACE(name);
        if (c.type == 'D') {
            EXPECT_EQ(t.record(1).date(name), (Date{2000 + i % 100, 1, 1}));
            EXPECT_TRUE(t.record(2).date(name).isNull());
        } else {
            EXPECT_EQ(t.record(1).text(name), std::to_string(i % (c.width == 1 ? 10 : 100)));
            // A blank number reads as "", while the '#' fill of a character column comes back
            // whole.
            EXPECT_EQ(t.record(2).text(name), c.type == 'N' ? "" : std::string(size_t(c.width), '#'));
        }
    }
}

TEST_F(ForeignTablesTest, UnreadableNumbersAndDatesReadAsEmpty)
{
    struct Case {
        std::string stored;     // 6 bytes of an N(6,2) column
        std::string storedDate; // 8 bytes of a D column
        const char *text;       // expected text of the number ("" for empty)
        double value;
        Date date;
    };
    // The first two rows hold readable values; every later row pairs a malformed number with a
    // malformed date, such as month 13 or 29 February of a year that is not a leap year.
    const Case cases[] = {
        {number("12.50", 6), "19990304", "12.5", 12.5, {1999, 3, 4}},
        {number("-0.25", 6), "20000229", "-0.25", -0.25, {2000, 2, 29}},
        {std::string(6, '\0'), "00000000", "", 0, {}},
        {std::string("\0\0\x31\0\0\0", 6), std::string(8, '\0'), "", 0, {}},
        {"  abc ", "        ", "", 0, {}},
        {"1.2.3 ", "19991301", "", 0, {}},
        {"******", "20010229", "", 0, {}},
        {"  -   ", "1999-3-4", "", 0, {}},
    };
    Layout l;
    l.fields = {{"PRICE", 'N', 6, 2}, {"WHEN", 'D', 8}, {"AMOUNT", 'F', 6, 2}};
    for (const Case &c : cases)
        l.rows.push_back(" " + c.stored + c.storedDate + c.stored);
    writeFile(path, tableBytes(l));

    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    uint32_t r = 0;
    for (const Case &c : cases) {
        const Record rec = t.record(++r);
        SCOPED_TRACE("record " + std::to_string(r));
        EXPECT_EQ(rec.text("PRICE"), c.text);
        EXPECT_EQ(rec.number("PRICE"), c.value);
        EXPECT_EQ(rec.text("AMOUNT"), c.text);
        EXPECT_EQ(rec.date("WHEN"), c.date);
        // A date column read as a number gives its day number; a null date is compared with the
        // null Date's day number.
        EXPECT_EQ(rec.number("WHEN"), c.date.dayNumber());
        // The text of a date column is empty exactly when the date is null.
        EXPECT_EQ(rec.text("WHEN").empty(), c.date.isNull());
    }
}

TEST_F(ForeignTablesTest, TagsWeCannotKeepCurrentAreReadButNeverWrittenPast)
{
    struct Foreign {
        const char *what;
        TagInfo tag;
        bool numeric; // written as a character tag, then marked numeric
    };
    // The third tag claims 12-byte keys for NAME, a 10-byte column.
    const Foreign kinds[] = {
        {"numeric key", {"BYQTY", "QTY", 'C', 12}, true},
        {"function we do not know", {"BYSOUND", "SOUNDEX(NAME)", 'C', 4}, false},
        {"key length not the expression's", {"BYNAME", "NAME", 'C', 12}, false},
    };
    struct Operation {
        const char *what;
        OpenMode mode;
        std::function<void(Table &)> run;
    };
    // Append and edit open the table shared; pack and regeneration need it exclusive.
    const Operation operations[] = {
        {"append", OpenMode::Shared,
         [](Table &t) {
             t.append();
             t.setText("NAME", "Delta");
             t.post();
         }},
        {"edit", OpenMode::Shared,
         [](Table &t) {
             t.edit();
             t.setText("NAME", "Beta");
             t.post();
         }},
        {"pack", OpenMode::Exclusive, [](Table &t) { t.pack(); }},
        {"regenerate", OpenMode::Exclusive, [](Table &t) { t.regenerateIndexes(); }},
    };
    const std::string mdx = dir.file("FOREIGN.MDX");
    for (const Foreign &kind : kinds) {
        Layout layout = sampleLayout("NAME", "QTY", "BOUGHT");
        // The production index flag makes opening the table pick up FOREIGN.MDX.
        layout.productionIndex = 1;
        writeFile(path, tableBytes(layout));
        // A new empty index for each kind, so tags from earlier kinds do not pile up.
        MdxFile::createEmpty(mdx, "FOREIGN", 0x57);
        // Keys in an order no expression of ours would give: 3, 1, 2.
        const size_t n = size_t(kind.tag.keyLength);
        // Each key is paired with its record number: the bytes 2, 3 and 1 go to records 1, 2 and
        // 3, so ascending order is 3, 1, 2.
        MdxFile::open(mdx, true)->addTag(
            kind.tag,
            {{std::string(n, '\x02'), 1}, {std::string(n, '\x03'), 2}, {std::string(n, '\x01'), 3}});
        if (kind.numeric)
            markFirstTagNumeric(mdx);
        // Taken once per kind, after the index is built; every operation below is held to these
        // same bytes.
        const std::string tableBefore = readFile(path);
        const std::string indexBefore = readFile(mdx);

        for (const Operation &op : operations) {
            SCOPED_TRACE(std::string(kind.what) + ", " + op.what);
            Table t;
            t.setPath(path);
            // The tag is chosen before open, so the table opens in that tag's order.
            t.selectIndex(kind.tag.name);
            t.open(op.mode);
            ASSERT_EQ(t.indexTags().size(), 1u);
            EXPECT_EQ(t.indexTags()[0].keyType, kind.numeric ? 'N' : 'C');
            // The ordered list keeps the deleted record 2; the visible list drops it.
            EXPECT_EQ(t.orderedRecords(), (std::vector<uint32_t>{3, 1, 2}));
            EXPECT_EQ(t.visibleRecords(), (std::vector<uint32_t>{3, 1}));
            // The cursor starts on the first visible record in tag order, record 3.
            EXPECT_EQ(t.text("NAME"), "Gamma");
            try {
                op.run(t);
                // Reached only when the operation returns instead of throwing.
                ADD_FAILURE() << "not refused";
            } catch (const DatabaseError &error) {
                // The refusal must name the tag that blocked it.
                EXPECT_NE(std::string(error.what()).find(kind.tag.name), std::string::npos) << error.what();
            }
            // Cancel and close drop any pending append or edit before the files are compared.
            t.cancel();
            t.close();
            EXPECT_TRUE(readFile(path) == tableBefore) << "table changed";
            EXPECT_TRUE(readFile(mdx) == indexBefore) << "index changed";
        }
    }
}

TEST_F(ForeignTablesTest, TextFollowsTheLanguageDriver)
{
    struct Case {
        uint8_t driver;
        std::string stored;  // 12 bytes as the file holds them
        std::string program; // what reading gives, in Windows-1252
        int codePage;
    };
    const Case cases[] = {
        // DOS: e acute 0x82, sharp s 0xE1, a box corner Windows-1252 lacks.
        {0x01, "caf\x82 Stra\xE1" "e\xC9", "caf\xE9 Stra\xDF" "e?", 437},
        {0x1B, "\x84\x94\x81 \x9C", "\xE4\xF6\xFC \xA3", 437},
        // Multilingual DOS: o slash 0x9B, capital A acute 0xB5.
        {0x02, "\x9B\xB5 caf\x82", "\xF8\xC1 caf\xE9", 850},
        {0x37, "\x9D\xD2", "\xD8\xCA", 850},
        // Windows ANSI under each of its marks, and no mark at all: as stored.
        {0x03, "\x80 \x93q\x94 \x96\x97", "\x80 \x93q\x94 \x96\x97", 1252},
        {0x57, "\x80 \x93q\x94 \x96\x97", "\x80 \x93q\x94 \x96\x97", 1252},
        {0x58, "\x85\x91x\x92", "\x85\x91x\x92", 1252},
        {0x00, "caf\xE9", "caf\xE9", 1252},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("language driver " + std::to_string(c.driver));
        Layout l;
        l.languageDriver = c.driver;
        l.fields = {{"NAME", 'C', 12}};
        // text pads the stored bytes to the 12-byte column.
        l.rows = {" " + text(c.stored, 12)};
        writeFile(path, tableBytes(l));
        Table t;
        t.setPath(path);
        t.open(OpenMode::ReadOnly);
        EXPECT_EQ(t.storedText().codePage().number(), c.codePage);
        EXPECT_EQ(t.text("NAME"), c.program);
        // A code page the reader knows leaves no problem behind.
        EXPECT_TRUE(t.problems().empty());
    }

    // A code page without a table is read as stored, and said so.
    Layout cyrillic;
    cyrillic.languageDriver = 0xC9;
    cyrillic.fields = {{"NAME", 'C', 4}};
    cyrillic.rows = {" \xC0\xE1\xE2 "};
    writeFile(path, tableBytes(cyrillic));
    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    EXPECT_EQ(t.text("NAME"), "\xC0\xE1\xE2");
    // The one problem must name code page 1251.
    ASSERT_EQ(t.problems().size(), 1u);
    EXPECT_NE(t.problems()[0].find("code page 1251"), std::string::npos) << t.problems()[0];
}

TEST_F(ForeignTablesTest, TextWrittenIntoADosTableTakesItsCodePage)
{
    Layout l;
    l.languageDriver = 0x01;
    l.fields = {{"NAME", 'C', 8}};
    l.rows = {" " + text("old", 8)};
    writeFile(path, tableBytes(l));
    {
        Table t;
        t.setPath(path);
        t.open(OpenMode::Shared);
        t.append();
        // The program hands over text in Windows-1252; the table stores it in its DOS code page.
        t.setText("NAME", "caf\xE9 \xDF");
        t.post();
        // Reading back right after post gives the program's text again.
        EXPECT_EQ(t.text("NAME"), "caf\xE9 \xDF");
    }
    const std::string written = readFile(path);
    // The last record's 8 column bytes sit just before the final end marker, from size - 9 to size
    // - 2.
    EXPECT_EQ(written.substr(written.size() - 9, 8), "caf\x82 \xE1  ");

    // The euro sign has no place in code page 437: refused, nothing written.
    Table t;
    t.setPath(path);
    t.open(OpenMode::Shared);
    t.append();
    try {
        // The refusal comes at setText, before any post.
        t.setText("NAME", "5 \x80");
        ADD_FAILURE() << "not refused";
    } catch (const DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find("code page 437"), std::string::npos) << error.what();
    }
    t.cancel();
    t.close();
    // After cancel and close the file must match, byte for byte, what the first append left.
    EXPECT_TRUE(readFile(path) == written);
}

TEST_F(ForeignTablesTest, NumbersInExponentFormRead)
{
    struct Case {
        std::string stored;
        const char *text;
        double value;
    };
    // Valid exponent forms, one plain number for comparison, then forms that must read as empty;
    // "1.5E+999" lies beyond the range of a double.
    const Case cases[] = {
        {"1.5E+03", "1500", 1500},
        {"2.5e-2", "0.025", 0.025},
        {"-1E3", "-1000", -1000},
        {"+4.25E+1", "42.5", 42.5},
        {"1.000000000E+10", "10000000000", 1e10},
        {"12.5", "12.5", 12.5},
        {"1.5E+", "", 0},
        {"E5", "", 0},
        {"1.5E+999", "", 0},
        {"1.5E3.2", "", 0},
    };
    Layout l;
    // Width 20 holds the longest stored form, 15 characters, right-justified in both an F and an N
    // column.
    l.fields = {{"AMOUNT", 'F', 20, 0}, {"COUNT", 'N', 20, 0}};
    for (const Case &c : cases)
        l.rows.push_back(" " + number(c.stored, 20) + number(c.stored, 20));
    writeFile(path, tableBytes(l));
    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    uint32_t r = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const Record rec = t.record(++r);
        for (const char *column : {"AMOUNT", "COUNT"}) {
            EXPECT_EQ(rec.text(column), c.text);
            // DOUBLE_EQ, since values such as 0.025 have no exact binary form.
            EXPECT_DOUBLE_EQ(rec.number(column), c.value);
        }
    }
}

namespace {

// Writes the same little-endian bytes as put32.
void put32At(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(v >> (8 * i) & 0xFF);
}

// A dBase III memo file: 512-byte blocks, each memo ended by two 0x1A.
std::string dbase3Memos(const std::vector<std::string> &memos)
{
    // Block 0 holds the header, so the first memo starts at block 1.
    std::string b(512, '\0');
    for (const std::string &m : memos) {
        b += m + "\x1A\x1A";
        // Rounds up to the next 512 boundary: after the 704-byte memo and its two markers the file
        // reaches 1730 bytes and is padded to 2048, so that memo spans blocks 2 and 3 and the next
        // one starts at 4.
        b.resize((b.size() + 511) / 512 * 512, '\0');
    }
    // Stores the number of blocks in the file, which is also the next free block.
    put32At(b, 0, uint32_t(b.size() / 512));
    return b;
}

// A dBase IV memo file with the given block size: each memo starts with FF FF 08 00 and its
// length, the eight bytes counted.
std::string dbase4Memos(const std::vector<std::string> &memos, uint32_t blockSize)
{
    std::string b(blockSize, '\0');
    // The block size, low byte first, at bytes 20 and 21 of the header block.
    b[20] = char(blockSize & 0xFF);
    b[21] = char(blockSize >> 8);
    for (const std::string &m : memos) {
        std::string block = std::string("\xFF\xFF\x08\x00", 4) + std::string(4, '\0') + m;
        // The length counts the eight prefix bytes, so the 24-byte first memo is stored as 32.
        put32At(block, 4, uint32_t(m.size() + 8));
        b += block;
        // Pads with 0x1A; with 64-byte blocks the 712-byte long memo needs 12 blocks, 2 to 13, so
        // the third memo starts at block 14.
        b.resize((b.size() + blockSize - 1) / blockSize * blockSize, '\x1A');
    }
    put32At(b, 0, uint32_t(b.size() / blockSize));
    return b;
}

} // namespace

TEST_F(ForeignTablesTest, MemoColumnsShowTheirText)
{
    // 704 characters, more than one 512-byte block holds.
    const std::string longMemo = std::string(700, 'x') + " end";
    struct Kind {
        const char *what;
        uint8_t version;
        uint8_t driver;
        std::string memoFile;
        std::vector<uint32_t> blocks; // where each memo starts
    };
    const Kind kinds[] = {
        {"dBase III", 0x83, 0x00, dbase3Memos({"First memo\r\nsecond line", longMemo, "caf\xE9"}), {1, 2, 4}},
        {"dBase IV, 512-byte blocks", 0x8B, 0x00,
         dbase4Memos({"First memo\r\nsecond line", longMemo, "caf\xE9"}, 512), {1, 2, 4}},
        {"dBase IV, 64-byte blocks, DOS text", 0x8B, 0x01,
         dbase4Memos({"First memo\r\nsecond line", longMemo, "caf\x82"}, 64), {1, 2, 14}},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        Layout l;
        l.version = k.version;
        l.languageDriver = k.driver;
        l.fields = {{"NAME", 'C', 10}, {"NOTES", 'M', 10}};
        for (size_t i = 0; i < k.blocks.size(); ++i)
            l.rows.push_back(" " + text("row" + std::to_string(i + 1), 10) + number(std::to_string(k.blocks[i]), 10));
        // A blank memo column and a block number past the end of the memo file both read as "".
        l.rows.push_back(" " + text("blank", 10) + std::string(10, ' '));
        l.rows.push_back(" " + text("beyond", 10) + number("9999", 10));
        writeFile(path, tableBytes(l));
        const std::string dbt = dir.file("FOREIGN.DBT");
        writeFile(dbt, k.memoFile);

        Table t;
        t.setPath(path);
        t.open(OpenMode::Shared);
        EXPECT_TRUE(t.problems().empty());
        EXPECT_EQ(t.record(1).text("NOTES"), "First memo\r\nsecond line");
        EXPECT_EQ(t.record(2).text("NOTES"), longMemo);
        // The memo stored with a DOS driver reads back as the same program text as in the other
        // two kinds.
        EXPECT_EQ(t.record(3).text("NOTES"), "caf\xE9");
        EXPECT_EQ(t.record(4).text("NOTES"), "");
        EXPECT_EQ(t.record(5).text("NOTES"), "");

        // Memo text is read only; the other columns can still change.
        const std::string memoBefore = readFile(dbt);
        // goToRecord reports failure as false, so a missing record stops this kind here.
        ASSERT_TRUE(t.goToRecord(1));
        t.edit();
        // Writing a memo column throws, but the edit stays open for the other columns.
        EXPECT_THROW(t.setText("NOTES", "new text"), DatabaseError);
        t.setText("NAME", "renamed");
        t.post();
        EXPECT_EQ(t.record(1).text("NAME"), "renamed");
        EXPECT_EQ(t.record(1).text("NOTES"), "First memo\r\nsecond line");
        EXPECT_TRUE(readFile(dbt) == memoBefore);
        // The same Table reopens below with the path set earlier.
        t.close();

        // Without its memo file the table still reads, and says what is missing.
        std::filesystem::remove(dbt);
        t.open(OpenMode::ReadOnly);
        EXPECT_EQ(t.record(1).text("NOTES"), "");
        EXPECT_EQ(t.record(1).text("NAME"), "renamed");
        // Exactly one problem, and it must mention the memo file.
        ASSERT_EQ(t.problems().size(), 1u);
        EXPECT_NE(t.problems()[0].find("memo file"), std::string::npos) << t.problems()[0];
    }
}

// Memo tables as Perl's XBase writes them, dBase III and dBase IV.
TEST_F(ForeignTablesTest, WeReadMemosXbaseWrites)
{
    // Skipped when perl or its XBase module cannot be loaded; runCommand returns the command's
    // exit status.
    if (runCommand("perl -MXBase -e 1 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "libdbd-xbase-perl is not installed";
    const std::string script = dir.file("write.pl");
    writeFile(script, R"(use strict; use XBase;
my ($file, $version) = @ARGV;
my $t = XBase->create(name => $file, version => $version, codepage => 3,
    field_names => ['NAME', 'NOTES', 'PRICE'], field_types => ['C', 'M', 'N'],
    field_lengths => [10, 10, 8], field_decimals => [0, 0, 2]) or die XBase->errstr;
$t->set_record(0, 'Alpha', "First memo\nsecond line", 12.5) or die $t->errstr;
$t->set_record(1, 'Beta', ('x' x 700) . " end", 3) or die $t->errstr;
$t->set_record(2, 'Gamma', '', undef) or die $t->errstr;
$t->close;
)");
    for (int version : {3, 4}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // XBase adds ".dbf" to any other ending, and names the memo file after it.
        const std::string table = dir.file("xb" + std::to_string(version) + ".dbf");
        std::string out;
        // The script's output is captured and shown if it fails.
        ASSERT_EQ(runCommand("perl '" + script + "' '" + table + "' " + std::to_string(version) + " 2>&1", &out), 0)
            << out;
        Table t;
        t.setPath(table);
        t.open(OpenMode::ReadOnly);
        // Comparing with an empty vector prints every problem if there are any.
        EXPECT_EQ(t.problems(), std::vector<std::string>{});
        ASSERT_EQ(t.physicalRecordCount(), 3u);
        EXPECT_EQ(t.record(1).text("NOTES"), "First memo\nsecond line");
        EXPECT_EQ(t.record(2).text("NOTES"), std::string(700, 'x') + " end");
        EXPECT_EQ(t.record(3).text("NOTES"), "");
        // The N(8,2) value 12.5 reads back without a trailing zero.
        EXPECT_EQ(t.record(1).text("PRICE"), "12.5");
        EXPECT_EQ(t.record(2).text("NAME"), "Beta");
    }
}

// A table and production index TDbf wrote (tests/tdbf/fixtures, made by tdbfmake.pas): both
// tags pass the index check and give the order their keys say.
TEST_F(ForeignTablesTest, TdbfTableAndIndexRead)
{
    // Fixture paths hang off RELLDG_TEST_SOURCES.
    const std::string fixture = std::string(RELLDG_TEST_SOURCES) + "/tdbf/fixtures/films.dbf";
    // An empty string means the index structure check found nothing wrong.
    EXPECT_EQ(MdxFile::open(std::string(RELLDG_TEST_SOURCES) + "/tdbf/fixtures/films.mdx", false)->structureProblem(5),
              "");
    Table t;
    t.setPath(fixture);
    t.selectIndex("BYTITLE");
    t.open(OpenMode::ReadOnly);
    EXPECT_TRUE(t.problems().empty());
    std::vector<std::string> titles, years;
    for (t.first(); !t.eof(); t.next())
        titles.push_back(t.text("TITLE"));
    // The tag is switched on the open table, and first() restarts in the new order.
    t.selectIndex("BYYEAR");
    for (t.first(); !t.eof(); t.next())
        years.push_back(t.text("YEAR"));
    std::vector<std::string> physicalTitles, physicalYears;
    // An empty tag name returns to physical record order.
    t.selectIndex("");
    for (t.first(); !t.eof(); t.next()) {
        physicalTitles.push_back(t.text("TITLE"));
        physicalYears.push_back(t.text("YEAR"));
    }
    ASSERT_EQ(physicalTitles.size(), 5u);
    std::sort(physicalTitles.begin(), physicalTitles.end());
    std::sort(physicalYears.begin(), physicalYears.end()); // four digits each: text order is number order
    // Each tag's order must equal the sorted physical values, which checks order without
    // hard-coding the fixture's data.
    EXPECT_EQ(titles, physicalTitles);
    EXPECT_EQ(years, physicalYears);
    EXPECT_EQ(t.record(1).text("PRICE"), "1.25");
}

} // namespace
