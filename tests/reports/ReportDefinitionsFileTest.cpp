/*
 * Checks the report definitions file RELLDG.URP, a run of fixed 20622-byte records under a home
 * directory, written with six defaults at first start and then read, replaced, appended and
 * deleted by record number. Small helpers read the file as raw bytes and decode little-endian
 * integers, doubles and length-prefixed strings, so several tests check the layout at fixed
 * offsets instead of going through the decoder. TinyFileLimit makes every record write fail, to
 * show that failed saves leave the file unchanged. OldRecord builds records of the older
 * VIDEO2.CFR layout for the migration tests, which expect old defaults to be skipped and the rest
 * appended.
 */
#include "reports/ReportDefinitionsFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

using namespace reports;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty vector.
std::vector<std::uint8_t> readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    // Truncates any earlier contents, so the file ends up holding exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian signed 16-bit read: bytes 0x2C, 0x01 give 300, and 0xFF, 0xFF give -1 through the
// int16_t cast.
int int16At(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return std::int16_t(b[at] | (b[at + 1] << 8));
}

double doubleAt(const std::vector<std::uint8_t> &b, std::size_t at)
{
    // Assembles eight little-endian bytes into the bit pattern of a double, so a stored 0.5
    // compares exactly.
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= std::uint64_t(b[at + i]) << (8 * i);
    return std::bit_cast<double>(v);
}

std::string stringAt(const std::vector<std::uint8_t> &b, std::size_t at)
{
    // Length-prefixed string: the byte at 'at' holds the length and the characters follow it, so a
    // length byte of 5 yields the next five bytes.
    return std::string(reinterpret_cast<const char *>(&b[at + 1]), b[at]);
}

// While it lives, no file can grow beyond a few bytes: every write of a record fails, for root
// too.
class TinyFileLimit {
public:
    // Saves the current file-size limit for the destructor, then lowers only the soft limit to
    // 1000 bytes, well under the 20622 of one record.
    TinyFileLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of raising a
        // signal whose default action ends the test process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = m_saved;
        tiny.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // Restores the limit first and then the earlier handler, so the signal stays ignored until no
    // lowered limit remains.
    ~TinyFileLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class DefinitionsFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string home() const { return dir.path().string(); }
    // The file every test inspects, inside the test's own temporary home directory.
    std::string urp() const { return dir.file("RELLDG.URP"); }
};

} // namespace

// ---- the default file, byte for byte ----

TEST_F(DefinitionsFileTest, FirstStartWritesSixDefaultsWithTheirNames)
{
    EnsureReportDefinitions(home());
    // Six records of 20622 bytes make 123732 bytes, with nothing else in the file.
    EXPECT_EQ(fs::file_size(urp()), 6u * 20622u);
    EXPECT_EQ(LoadReportList(home()),
              (std::vector<std::string>{"Title and Media Number Report", "Ratings Report", "Star Report",
                                        "Oscar Report", "Large Report", "Statistic/Summary Report"}));
}

TEST_F(DefinitionsFileTest, EveryDefaultHoldsTheBaseValuesAtTheirOffsets)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    const auto bytes = readBytes(urp());
    for (std::size_t r = 0; r < 6; ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        const std::size_t base = r * 20622;
        for (std::size_t font = 0; font < 5; ++font) {
            // Five font specs of 61 bytes start at 33: a length byte and up to 50 characters of
            // name, the size at +51, then eight bytes of styles and colour, so the fifth ends at
            // 338.
            const std::size_t at = base + 33 + 61 * font;
            EXPECT_EQ(stringAt(bytes, at), "Arial");
            EXPECT_EQ(int16At(bytes, at + 51), 8);
            for (std::size_t flag = 53; flag < 61; ++flag) // styles and colour
                EXPECT_EQ(bytes[at + flag], 0) << "font " << font << " byte " << flag;
        }
        EXPECT_EQ(bytes[base + 339], 1); // PageNumbers
        EXPECT_EQ(bytes[base + 340], 0); // LandOrient
        EXPECT_EQ(bytes[base + 341], 1); // DateOnPage
        EXPECT_EQ(bytes[base + 342], 1); // UseTotals
        // Four doubles at 1845, 1853, 1861 and 1869 hold the margins.
        for (std::size_t margin = 1845; margin < 1877; margin += 8)
            EXPECT_EQ(doubleAt(bytes, base + margin), 0.5);
        // Three titles of 81 bytes each, a length byte and up to 80 characters, start at 1879; a
        // zero length means empty.
        EXPECT_EQ(bytes[base + 1879], 0); // titles empty
        EXPECT_EQ(bytes[base + 1960], 0);
        EXPECT_EQ(bytes[base + 2041], 0);
        EXPECT_EQ(bytes[base + 20123], 0); // Level2Group
        // Bytes 20124 to 20621, 498 in all, must be zero; ASSERT stops at the first bad byte
        // instead of reporting hundreds.
        for (std::size_t i = 20124; i < 20622; ++i)
            ASSERT_EQ(bytes[base + i], 0) << "reserved byte " << i;
        // The totals line: label, filler, totals item, three times; a filler of 60 at item 13.
        const std::size_t totals = base + 345;
        EXPECT_EQ(stringAt(bytes, totals), "<LABEL>");
        // The totals line is 20 items of 75 bytes from offset 345, ending where the margins start
        // at 1845; an item holds its name at +0, field number at +31, width at +32 and label at
        // +34.
        EXPECT_EQ(int16At(bytes, totals + 32), 14);
        EXPECT_EQ(stringAt(bytes, totals + 34), "Quantity:");
        EXPECT_EQ(stringAt(bytes, totals + 75), "<FILLER>");
        EXPECT_EQ(int16At(bytes, totals + 75 + 32), 1);
        EXPECT_EQ(stringAt(bytes, totals + 150), "Quantity");
        EXPECT_EQ(bytes[totals + 150 + 31], 1);
        EXPECT_EQ(int16At(bytes, totals + 150 + 32), 12);
        EXPECT_EQ(stringAt(bytes, totals + 375), "List Price");
        EXPECT_EQ(bytes[totals + 375 + 31], 2);
        EXPECT_EQ(stringAt(bytes, totals + 450 + 34), "Purchase Price:");
        EXPECT_EQ(int16At(bytes, totals + 450 + 32), 18);
        EXPECT_EQ(stringAt(bytes, totals + 600), "Purchase Price");
        EXPECT_EQ(bytes[totals + 600 + 31], 3);
        // Item 10 starts at 75 × 9 = 675; a width of 0 marks it unused.
        EXPECT_EQ(int16At(bytes, totals + 675 + 32), 0); // item 10
        EXPECT_EQ(stringAt(bytes, totals + 900), "<FILLER>");
        EXPECT_EQ(int16At(bytes, totals + 900 + 32), 60); // item 13
        EXPECT_EQ(int16At(bytes, totals + 975 + 32), 0);  // item 14
        // Body line 12 is the base record's single wide filler in all six.
        const std::size_t line12 = base + 2122 + 1500 * 11;
        EXPECT_EQ(stringAt(bytes, line12), "<FILLER>");
        EXPECT_EQ(int16At(bytes, line12 + 32), 150);
        EXPECT_EQ(int16At(bytes, line12 + 75 + 32), 0);
    }
}

// One expected value: the record index, the offset inside that record, how to read it, and the
// number for Byte and Int16 or the text for String.
struct DefaultValue {
    int record;
    std::size_t offset;
    enum { Byte, Int16, String } kind;
    int number;
    const char *text;
};

TEST_F(DefinitionsFileTest, EachDefaultHasItsOwnValues)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    const auto bytes = readBytes(urp());
    // Record, offset in the record, value. Body line L item k is at 2122 + 1500(L-1) + 75(k-1);
    // an item's FieldNumber at +31, its width at +32, its label text at +34.
    const DefaultValue table[] = {
        {0, 0, DefaultValue::String, 0, "Title and Media Number Report"},
        {0, 31, DefaultValue::Int16, 90, nullptr},
        {0, 338, DefaultValue::Byte, 1, nullptr},   // ColumnHeaders
        {0, 343, DefaultValue::Int16, 1, nullptr},  // NumLines
        {0, 1877, DefaultValue::Byte, 1, nullptr},  // VertLines
        {0, 1878, DefaultValue::Byte, 1, nullptr},  // HorzLines
        {0, 20122, DefaultValue::Byte, 0, nullptr}, // Level1Group
        {0, 2122, DefaultValue::String, 0, "MediaNum"},
        {0, 2122 + 31, DefaultValue::Byte, 19, nullptr},
        {0, 2122 + 32, DefaultValue::Int16, 12, nullptr},
        {0, 2197, DefaultValue::String, 0, "Title"},
        {0, 2197 + 32, DefaultValue::Int16, 64, nullptr},
        {0, 2272, DefaultValue::String, 0, "Year"},
        {0, 2272 + 31, DefaultValue::Byte, 11, nullptr},
        {0, 2347 + 32, DefaultValue::Int16, 0, nullptr},   // item 4 unused
        {0, 3622 + 32, DefaultValue::Int16, 150, nullptr}, // line 2: the base filler

        {1, 0, DefaultValue::String, 0, "Ratings Report"},
        {1, 31, DefaultValue::Int16, 90, nullptr},
        {1, 338, DefaultValue::Byte, 1, nullptr},
        {1, 1877, DefaultValue::Byte, 1, nullptr},
        {1, 20122, DefaultValue::Byte, 1, nullptr},
        {1, 2197, DefaultValue::String, 0, "Rating"},
        {1, 2197 + 31, DefaultValue::Byte, 13, nullptr},
        {1, 2272, DefaultValue::String, 0, "PersonalRa"},
        {1, 2272 + 32, DefaultValue::Int16, 15, nullptr},

        {2, 0, DefaultValue::String, 0, "Star Report"},
        {2, 31, DefaultValue::Int16, 120, nullptr},
        {2, 338, DefaultValue::Byte, 0, nullptr},
        {2, 343, DefaultValue::Int16, 3, nullptr},
        {2, 1877, DefaultValue::Byte, 0, nullptr},
        {2, 1878, DefaultValue::Byte, 0, nullptr},
        {2, 2122, DefaultValue::String, 0, "<LABEL>"},
        {2, 2122 + 34, DefaultValue::String, 0, "Media Number:"},
        {2, 2122 + 32, DefaultValue::Int16, 16, nullptr},
        {2, 2122 + 75 * 8, DefaultValue::String, 0, "Year"},
        {2, 3622 + 34, DefaultValue::String, 0, "Stars:"},
        {2, 3622 + 75 * 8, DefaultValue::String, 0, "Star4"},
        {2, 3622 + 75 * 8 + 31, DefaultValue::Byte, 5, nullptr},
        {2, 5122 + 32, DefaultValue::Int16, 150, nullptr}, // line 3 blank

        {3, 0, DefaultValue::String, 0, "Oscar Report"},
        {3, 343, DefaultValue::Int16, 4, nullptr},
        {3, 2122 + 32, DefaultValue::Int16, 13, nullptr},
        {3, 3622 + 150, DefaultValue::String, 0, "OscarNom"},
        {3, 3622 + 150 + 32, DefaultValue::Int16, 109, nullptr},
        {3, 5122 + 34, DefaultValue::String, 0, "Oscar Award:"},
        {3, 5122 + 150 + 31, DefaultValue::Byte, 30, nullptr},
        {3, 5122 + 150 + 32, DefaultValue::Int16, 107, nullptr},

        {4, 0, DefaultValue::String, 0, "Large Report"},
        {4, 343, DefaultValue::Int16, 12, nullptr},
        {4, 2122 + 32, DefaultValue::Int16, 13, nullptr},
        {4, 3622 + 34, DefaultValue::String, 0, "Stars:"},
        {4, 5122 + 75 * 8, DefaultValue::String, 0, "ReleasedBy"},
        {4, 5122 + 75 * 8 + 32, DefaultValue::Int16, 37, nullptr},
        {4, 6622 + 75 * 11, DefaultValue::String, 0, "Content"},
        {4, 6622 + 75 * 11 + 31, DefaultValue::Byte, 24, nullptr},
        {4, 8122 + 75 * 17, DefaultValue::String, 0, "LaserForma"},
        {4, 8122 + 75 * 17 + 32, DefaultValue::Int16, 12, nullptr},
        {4, 9622 + 75 * 8, DefaultValue::String, 0, "ListPrice"},
        {4, 9622 + 75 * 8 + 32, DefaultValue::Int16, 20, nullptr},
        {4, 11122 + 150, DefaultValue::String, 0, "KeyWords"},
        {4, 12622 + 34, DefaultValue::String, 0, "Miscellaneous:"},
        {4, 14122 + 150, DefaultValue::String, 0, "Descriptio"},
        {4, 14122 + 150 + 32, DefaultValue::Int16, 110, nullptr},
        {4, 15622 + 150, DefaultValue::String, 0, "OscarNom"},
        {4, 17122 + 150 + 31, DefaultValue::Byte, 30, nullptr},

        {5, 0, DefaultValue::String, 0, "Statistic/Summary Report"},
        {5, 31, DefaultValue::Int16, 90, nullptr},
        {5, 343, DefaultValue::Int16, 0, nullptr},
        {5, 338, DefaultValue::Byte, 0, nullptr},
        {5, 20122, DefaultValue::Byte, 1, nullptr},
        {5, 2122 + 32, DefaultValue::Int16, 150, nullptr},
    };
    for (const DefaultValue &v : table) {
        const std::size_t at = std::size_t(v.record) * 20622 + v.offset;
        SCOPED_TRACE("record " + std::to_string(v.record) + " offset " + std::to_string(v.offset));
        // The kind picks the helper, so a Byte entry checks one byte and an Int16 entry two.
        switch (v.kind) {
        case DefaultValue::Byte:
            EXPECT_EQ(bytes[at], v.number);
            break;
        case DefaultValue::Int16:
            EXPECT_EQ(int16At(bytes, at), v.number);
            break;
        case DefaultValue::String:
            EXPECT_EQ(stringAt(bytes, at), v.text);
            break;
        }
    }
}

TEST_F(DefinitionsFileTest, LineWidthsOfTheDefaultsAddUpAsDesigned)
{
    const auto defaults = defaultDefinitions();
    // Adds the widths of every item in a line; unused items count 0.
    const auto sum = [](const ReportLine &line) {
        int total = 0;
        for (const ReportItem &item : line)
            total += item.ItemWidth;
        return total;
    };
    // Most lines of the defaults are shorter than their report: the renderer copes.
    EXPECT_EQ(sum(defaults[2].BodyLines[0]), 111);
    // The Star Report is 120 wide, so its lines of 111 and 119 stay inside it.
    EXPECT_EQ(sum(defaults[2].BodyLines[1]), 119);
    EXPECT_EQ(sum(defaults[3].BodyLines[0]), 108);
    EXPECT_EQ(sum(defaults[4].BodyLines[3]), 110);
    EXPECT_EQ(sum(defaults[4].BodyLines[4]), 113);
    EXPECT_EQ(sum(defaults[4].BodyLines[5]), 85);
    EXPECT_EQ(sum(defaults[4].BodyLines[8]), 119);
    EXPECT_EQ(sum(defaults[0].TotalsLine), 145);
}

TEST_F(DefinitionsFileTest, AnExistingFileIsLeftAlone)
{
    // One zero-filled record is enough: the file's presence alone must stop the six defaults being
    // written over it.
    writeBytes(urp(), std::vector<std::uint8_t>(20622, 0));
    EnsureReportDefinitions(home());
    EXPECT_EQ(fs::file_size(urp()), 20622u);
}

// ---- records ----

TEST_F(DefinitionsFileTest, EncodingAndDecodingKeepEveryField)
{
    ReportDefinition d = defaultDefinitions()[4];
    d.ReportName = "Mine";
    d.TopMargin = 0.75;
    d.Title2 = "Second";
    d.LandOrient = true;
    d.FootnoteFont.FontColor = 0x123456;
    d.BodyLines[11][19].FieldNumber = 77;
    d.Reserved[3] = 9;
    const ReportRecord bytes = encodeDefinition(d);
    // Any field lost in either direction makes the decoded definition differ from d.
    EXPECT_EQ(decodeDefinition(bytes), d);
}

TEST_F(DefinitionsFileTest, ReplaceAppendAndDeleteWorkByRecordNumber)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    ReportDefinition d;
    ASSERT_TRUE(ReadDefinition(home(), 1, d));
    EXPECT_EQ(d.ReportName, "Ratings Report");
    d.ReportName = "Ratings Changed";
    // Replacing record 1 keeps its place, so the list shows the new name second.
    ASSERT_TRUE(SaveDefinition(home(), 1, false, d));
    d.ReportName = "Appended";
    // With the append flag the record number does not choose the place: this record lands at index
    // 6 and the next at index 7.
    ASSERT_TRUE(SaveDefinition(home(), 1, true, d));
    d.ReportName = "Ratings Changed"; // the same name twice: still two records
    ASSERT_TRUE(SaveDefinition(home(), 0, true, d));
    EXPECT_EQ(LoadReportList(home()),
              (std::vector<std::string>{"Title and Media Number Report", "Ratings Changed", "Star Report",
                                        "Oscar Report", "Large Report", "Statistic/Summary Report",
                                        "Appended", "Ratings Changed"}));
    // Deleting shifts later records down: once record 0 is gone, the second "Ratings Changed"
    // moves from 7 to 6, which the next call removes.
    ASSERT_TRUE(DeleteDefinition(home(), 0));
    ASSERT_TRUE(DeleteDefinition(home(), 6));
    EXPECT_EQ(LoadReportList(home()),
              (std::vector<std::string>{"Ratings Changed", "Star Report", "Oscar Report", "Large Report",
                                        "Statistic/Summary Report", "Appended"}));
    // Deletion shrinks the file, here back to six records.
    EXPECT_EQ(fs::file_size(urp()), 6u * 20622u);
}

TEST_F(DefinitionsFileTest, DeletingTheOnlyDefinitionLeavesAnEmptyFile)
{
    // Appending with no file present creates it holding one record.
    ASSERT_TRUE(SaveDefinition(home(), 0, true, defaultDefinitions()[0])); // creates the file
    ASSERT_TRUE(DeleteDefinition(home(), 0));
    EXPECT_TRUE(fs::exists(urp()));
    // The file stays in place with zero bytes rather than being removed, and an empty file lists
    // nothing.
    EXPECT_EQ(fs::file_size(urp()), 0u);
    EXPECT_TRUE(LoadReportList(home()).empty());
}

TEST_F(DefinitionsFileTest, RecordsThatAreNotThereReadNothingAndChangeNothing)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    ReportDefinition d;
    d.ReportName = "untouched";
    // 6 equals the record count, so it is out of range like -1; a failed read must not change d.
    EXPECT_FALSE(ReadDefinition(home(), 6, d));
    EXPECT_FALSE(ReadDefinition(home(), -1, d));
    EXPECT_EQ(d.ReportName, "untouched");
    // Replacing a record beyond the end fails instead of growing the file.
    EXPECT_FALSE(SaveDefinition(home(), 7, false, d));
    EXPECT_FALSE(DeleteDefinition(home(), 6));
    EXPECT_EQ(fs::file_size(urp()), 6u * 20622u);
    // And with no file at all: an empty list, nothing read.
    fs::remove(urp());
    EXPECT_TRUE(LoadReportList(home()).empty());
    EXPECT_FALSE(ReadDefinition(home(), 0, d));
}

// ---- damaged files ----

TEST_F(DefinitionsFileTest, APartialRecordAtTheEndIsNeverListedAndAnAppendReplacesIt)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    auto bytes = readBytes(urp());
    // 500 trailing bytes are less than a record, so they never count as one.
    bytes.resize(bytes.size() + 500, 'x');
    writeBytes(urp(), bytes);
    EXPECT_EQ(LoadReportList(home()).size(), 6u);
    ReportDefinition d;
    EXPECT_FALSE(ReadDefinition(home(), 6, d));
    d.ReportName = "Seventh";
    // The append writes the new record where the partial one began, so the file ends exactly seven
    // records long.
    ASSERT_TRUE(SaveDefinition(home(), 0, true, d));
    EXPECT_EQ(fs::file_size(urp()), 7u * 20622u);
    EXPECT_EQ(LoadReportList(home()).back(), "Seventh");
}

TEST_F(DefinitionsFileTest, StringLengthsBeyondTheirCapacityReadCutAndNumLinesClamped)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    auto bytes = readBytes(urp());
    // Each length byte here exceeds its field's capacity; reading must cut the text to that
    // capacity.
    bytes[0] = 255;    // ReportName: capacity 30
    bytes[1879] = 200; // Title1: capacity 80
    bytes[33] = 99;    // TitleFont name: capacity 50
    bytes[2122] = 250; // an item name: capacity 30
    // Bytes 0x2C, 0x01 store NumLines 300; decoding clamps it to 12, the number of body lines.
    bytes[343] = 0x2C; // NumLines 300
    bytes[344] = 0x01;
    // 0xFF, 0xFF is -1, which clamps to 0.
    bytes[20622 + 343] = 0xFF; // NumLines -1 in record 1
    bytes[20622 + 344] = 0xFF;
    writeBytes(urp(), bytes);
    const auto names = LoadReportList(home());
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0].size(), 30u);
    // The cut name keeps its 29 original characters plus the one byte that follows them in the
    // record.
    EXPECT_EQ(names[0].substr(0, 29), "Title and Media Number Report");
    ReportDefinition d;
    ASSERT_TRUE(ReadDefinition(home(), 0, d));
    EXPECT_EQ(d.Title1.size(), 80u);
    EXPECT_EQ(d.TitleFont.FontName.size(), 50u);
    EXPECT_EQ(d.BodyLines[0][0].ItemName.size(), 30u);
    EXPECT_EQ(d.NumLines, 12);
    ASSERT_TRUE(ReadDefinition(home(), 1, d));
    EXPECT_EQ(d.NumLines, 0);
}

TEST_F(DefinitionsFileTest, AnyNonZeroBooleanReadsAsOn)
{
    ReportDefinition d = defaultDefinitions()[2];
    ReportRecord bytes = encodeDefinition(d);
    // Values other than 1 show that decoding treats any non-zero byte as true.
    bytes[340] = 0x80; // LandOrient
    bytes[1877] = 2;   // VertLines
    const ReportDefinition read = decodeDefinition(bytes);
    EXPECT_TRUE(read.LandOrient);
    EXPECT_TRUE(read.VertLines);
    // Re-encoding writes a true flag as 1.
    EXPECT_EQ(encodeDefinition(read)[340], 1);
}

TEST_F(DefinitionsFileTest, AFailedWriteLeavesTheFileAsItWas)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    const auto before = readBytes(urp());
    {
        TinyFileLimit limit;
        ReportDefinition d = defaultDefinitions()[0];
        d.ReportName = "Never";
        // Under the limit, replacing, appending and deleting must each fail and report it.
        EXPECT_FALSE(SaveDefinition(home(), 0, false, d));
        EXPECT_FALSE(SaveDefinition(home(), 0, true, d));
        EXPECT_FALSE(DeleteDefinition(home(), 0));
    }
    // The file must be unchanged byte for byte, and no temporary or partial file may be left in
    // the directory.
    EXPECT_EQ(readBytes(urp()), before);
    for (const auto &entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "RELLDG.URP");
}

// ---- the older definitions file ----

namespace {

// A record of the older layout, 20365 bytes.
struct OldRecord {
    // A whole zero-filled old record, so fields never set read as zero or empty.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(OldRecordSize, 0);
    // The length goes in as a single byte before the characters.
    void string(std::size_t at, const std::string &s)
    {
        bytes[at] = std::uint8_t(s.size());
        std::memcpy(&bytes[at + 1], s.data(), s.size());
    }
    // Low byte first, the order int16At reads.
    void int16(std::size_t at, int v)
    {
        bytes[at] = std::uint8_t(v);
        bytes[at + 1] = std::uint8_t(v >> 8);
    }
    // An old item is 77 bytes: name at +0, width at +32 and label at +36.
    void item(std::size_t at, const std::string &name, int width, const std::string &label = "")
    {
        string(at, name);
        int16(at + 32, width);
        string(at + 36, label);
    }
    void body(int line, int k, const std::string &name, int width, const std::string &label = "")
    {
        item(1885 + 1540 * (line - 1) + 77 * (k - 1), name, width, label);
    }
    // Totals item k starts at 102 + 77(k-1), so item 3 is at 256.
    void totals(int k, const std::string &name, int width, const std::string &label = "")
    {
        item(102 + 77 * (k - 1), name, width, label);
    }
};

// An old record with a name, a width, two titles and the bytes at 95 to 98; everything else stays
// zero.
OldRecord oldReport(const std::string &name, int width)
{
    OldRecord r;
    r.string(0, name);
    r.int16(31, width);
    r.bytes[95] = 1; // column headers
    r.bytes[96] = 0; // page numbers
    r.bytes[97] = 1; // totals
    // NumLines, expected back as 2 after migration.
    r.int16(98, 2);
    r.string(1642, "First title");
    // Titles are 81 bytes apart, as in the current layout.
    r.string(1642 + 81, "Second title");
    r.string(1642 + 162, "");
    return r;
}

} // namespace

TEST_F(DefinitionsFileTest, OldDefinitionsAreMigratedAndTheOldFileDeleted)
{
    OldRecord mine = oldReport("My Own Report", 90); // filled in below
    mine.body(1, 1, "<LABEL>", 10, "Film:");
    mine.body(1, 2, "Title", 60);
    mine.body(1, 3, "CounterSta", 10);
    mine.body(2, 1, "UnknownCol", 5);
    mine.body(2, 2, "title", 5); // another case: not a field of ours
    mine.body(2, 3, "A name longer than thirty characters", 8);
    mine.totals(1, "Quantity", 12);
    mine.totals(2, "Purchase Price", 12);
    mine.totals(3, "<FILLER>", 3);
    const OldRecord wide = oldReport("Wide One", 150);
    const OldRecord oldDefault = oldReport("Complete Report", 120);
    std::vector<std::uint8_t> file;
    // The three old records go into the file back to back in this order: mine, the old default,
    // wide.
    for (const OldRecord *r : {static_cast<const OldRecord *>(&mine), &oldDefault, &wide})
        file.insert(file.end(), r->bytes.begin(), r->bytes.end());
    writeBytes(dir.file("VIDEO2.CFR"), file);

    // The six defaults are written first, and the migrated records are appended after them.
    EnsureReportDefinitions(home());

    EXPECT_FALSE(fs::exists(dir.file("VIDEO2.CFR")));
    const auto names = LoadReportList(home());
    // "Complete Report" is an old default and is skipped, leaving mine at 6 and the wide one at 7.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[6], "My Own Report");
    EXPECT_EQ(names[7], "Wide One");

    ReportDefinition d;
    ASSERT_TRUE(ReadDefinition(home(), 6, d));
    EXPECT_EQ(d.ReportWidth, 90);
    EXPECT_TRUE(d.ColumnHeaders);
    EXPECT_FALSE(d.PageNumbers);
    EXPECT_TRUE(d.UseTotals);
    EXPECT_EQ(d.NumLines, 2);
    // Fields the old record left unset are expected with DateOnPage and Level1Group on, the other
    // flags off and margins of 0.5.
    EXPECT_FALSE(d.LandOrient);
    EXPECT_TRUE(d.DateOnPage);
    EXPECT_FALSE(d.VertLines);
    EXPECT_FALSE(d.HorzLines);
    EXPECT_TRUE(d.Level1Group);
    EXPECT_FALSE(d.Level2Group);
    EXPECT_EQ(d.TopMargin, 0.5);
    EXPECT_EQ(d.RightMargin, 0.5);
    EXPECT_EQ(d.Title1, "First title");
    EXPECT_EQ(d.Title2, "Second title");
    // A 90-wide report gets Courier New 10 fonts, bold only in the title, column and footnote
    // fonts.
    EXPECT_EQ(d.TitleFont, (ReportFontSpec{"Courier New", 10, true, false, false, false, 0}));
    EXPECT_EQ(d.ColumnFont.Bold, true);
    EXPECT_EQ(d.FootnoteFont.Bold, true);
    EXPECT_EQ(d.BodyFont, (ReportFontSpec{"Courier New", 10, false, false, false, false, 0}));
    EXPECT_EQ(d.SpareFont.Bold, false);
    // Names map to field numbers by exact match, Title to 1 and CounterSta to 21, while <LABEL>
    // and <FILLER> get 0 and keep their labels.
    EXPECT_EQ(d.BodyLines[0][0], (ReportItem{"<LABEL>", 0, 10, "Film:"}));
    EXPECT_EQ(d.BodyLines[0][1], (ReportItem{"Title", 1, 60, ""}));
    EXPECT_EQ(d.BodyLines[0][2], (ReportItem{"CounterSta", 21, 10, ""}));
    // An unknown name and a name in another letter case both get field number 0.
    EXPECT_EQ(d.BodyLines[1][0].FieldNumber, 0);
    EXPECT_EQ(d.BodyLines[1][1].FieldNumber, 0);
    // The 36-character name is cut to 30 characters.
    EXPECT_EQ(d.BodyLines[1][2].ItemName, "A name longer than thirty char");
    EXPECT_EQ(d.TotalsLine[0], (ReportItem{"Quantity", 1, 12, ""}));
    EXPECT_EQ(d.TotalsLine[1], (ReportItem{"Purchase Price", 3, 12, ""}));
    EXPECT_EQ(d.TotalsLine[2], (ReportItem{"<FILLER>", 0, 3, ""}));
    // Totals items past the third stay empty, width 0.
    EXPECT_EQ(d.TotalsLine[3].ItemWidth, 0);

    // Record 7 is the 150-wide report, whose fonts get size 8 instead of 10.
    ASSERT_TRUE(ReadDefinition(home(), 7, d));
    EXPECT_EQ(d.BodyFont.FontSize, 8); // not 90 wide
    EXPECT_EQ(d.TitleFont.FontSize, 8);
}

TEST_F(DefinitionsFileTest, AnOldFileOfOnlyOldDefaultsIsDeletedWithoutAddingAnything)
{
    std::vector<std::uint8_t> file;
    for (const char *name : {"Title and Media Number Report", "Ratings Report", "Star Report", "Oscar Report",
                             "Complete Report", "Statistic/Summary Report"}) {
        // All six names count as old defaults, so nothing is appended.
        const OldRecord r = oldReport(name, 90);
        file.insert(file.end(), r.bytes.begin(), r.bytes.end());
    }
    // 100 zero bytes fall short of an old record and end the reading.
    file.resize(file.size() + 100); // and a partial record: unreadable, the end
    writeBytes(dir.file("VIDEO2.CFR"), file);
    EnsureReportDefinitions(home());
    EXPECT_FALSE(fs::exists(dir.file("VIDEO2.CFR")));
    // Only the six defaults were written.
    EXPECT_EQ(fs::file_size(urp()), 6u * 20622u);
}

TEST_F(DefinitionsFileTest, TheOldFileStaysWhenItsDefinitionsCannotBeStored)
{
    ASSERT_TRUE(WriteDefaultDefinitions(home()));
    const OldRecord mine = oldReport("Keep Me", 90);
    writeBytes(dir.file("VIDEO2.CFR"), mine.bytes);
    {
        TinyFileLimit limit;
        // Under the limit the append fails, so migration must keep the old file.
        MigrateOldDefinitions(home());
    }
    EXPECT_TRUE(fs::exists(dir.file("VIDEO2.CFR")));
    EXPECT_EQ(LoadReportList(home()).size(), 6u);
    // At the next start, with room on the disk, it moves over.
    EnsureReportDefinitions(home());
    EXPECT_FALSE(fs::exists(dir.file("VIDEO2.CFR")));
    EXPECT_EQ(LoadReportList(home()).back(), "Keep Me");
}
