// The rules of the export and import grids and of the delimited line format, without files
// or windows where they need none.

#include "ExchangeFixture.h"
#include "exchange/ExportChoices.h"
#include "exchange/ImportPairing.h"
#include "exchange/Importer.h"
#include "exchange/LineFormat.h"
#include "settings/Settings.h"

using namespace exchange;

// appendQuoted appends one value in double quotes. It trims blanks and tabs at both ends, doubles
// each inner quote, drops CR, LF and tab, and keeps at most 255 characters, so 300 x's come out as
// 255.
TEST(LineFormat, QuotesTrimsAndDoublesQuotes)
{
    // Each pair is the raw value and the exact text appended to an empty line.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"   ", "\"\""},
        {"  both ends  ", "\"both ends\""},
        {"He said \"Hi\"", "\"He said \"\"Hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"a,b", "\"a,b\""},
        {"line\r\nbreak\ttab", "\"linebreaktab\""},
        {"Am\xE9lie", "\"Am\xE9lie\""},
        {std::string(300, 'x'), "\"" + std::string(255, 'x') + "\""},
        // Padding as text columns store it, in runs longer and shorter than eight.
        {"Title" + std::string(55, ' '), "\"Title\""},
        {"  Title" + std::string(16, ' ') + "\t" + std::string(8, ' '), "\"Title\""},
        {std::string(7, ' ') + "a b" + std::string(9, ' '), "\"a b\""},
        {"x\"" + std::string(24, ' '), "\"x\"\"\""},
        {std::string(64, ' '), "\"\""},
    };
    // Each value is streamed after a failing check, so the failing case can be told apart.
    for (const auto &[value, written] : cases) {
        std::string line;
        appendQuoted(line, value);
        EXPECT_EQ(line, written) << value;
    }
}

// Accepts well-formed sequences of one to four bytes. Rejects a lone high byte, overlong forms,
// surrogate code points and a sequence cut off at the end.
TEST(LineFormat, RecognisesUtf8)
{
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_TRUE(isValidUtf8("Am\xC3\xA9lie \xE2\x82\xAC \xF0\x9F\x8E\xAC"));
    EXPECT_FALSE(isValidUtf8("Am\xE9lie"));    // Windows-1252
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));     // cut short
}

class ExportChoicesTest : public ::testing::Test {
protected:
    // A default Settings, in which the tests find field n in row n-1 and every field exported.
    settings::Settings settings;
};

// Field numbers are 1-based, while settings.fields is 0-based. ExportRow holds a field and whether
// it is exported, and exportedFields lists the exported fields in row order. Here row 0 holds
// unexported field 11, so the list starts 2, 3, … 10 and then field 1.
TEST_F(ExportChoicesTest, RowsFollowTheExportPositions)
{
    // Title and Year swapped, Year not exported.
    settings.fields[0].exportOrder = 11;
    settings.fields[10].exportOrder = 1;
    settings.fields[10].exported = false;
    ExportChoices choices(settings);
    EXPECT_EQ(choices.rows()[0], (ExportRow{11, false}));
    EXPECT_EQ(choices.rows()[10], (ExportRow{1, true}));
    EXPECT_EQ(choices.rows()[1], (ExportRow{2, true}));
    const std::vector<int> fields = choices.exportedFields();
    ASSERT_EQ(fields.size(), 39u);
    EXPECT_EQ(fields[0], 2);
    EXPECT_EQ(fields[9], 1);
}

// Position 0 is out of range and position 1 is already taken, yet each of the 40 fields still gets
// exactly one row. Title keeps row 0, field 6 follows it, and field 5 ends up last.
TEST_F(ExportChoicesTest, PositionsOutOfRangeOrSharedStillGiveEveryFieldOneRow)
{
    settings.fields[4].exportOrder = 0;
    settings.fields[5].exportOrder = 1; // shares row 1 with Title
    ExportChoices choices(settings);
    std::vector<int> seen;
    for (const ExportRow &row : choices.rows())
        seen.push_back(row.field);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < db::FieldCount; ++i)
        EXPECT_EQ(seen[size_t(i)], i + 1);
    EXPECT_EQ(choices.rows()[0].field, 1);
    EXPECT_EQ(choices.rows()[1].field, 6);
    EXPECT_EQ(choices.rows()[39].field, 5);
}

// Moves past either edge return false and change nothing. moveDown(0) swaps rows 0 and 1, and
// toggle(1) then flips Title. store writes back 1-based positions: Title gets 2 and is not
// exported, Star 1 gets 1.
TEST_F(ExportChoicesTest, MovesStopAtTheEdgesAndStoreBack)
{
    ExportChoices choices(settings);
    EXPECT_FALSE(choices.moveUp(0));
    EXPECT_FALSE(choices.moveDown(39));
    EXPECT_EQ(choices.rows()[0].field, 1);
    EXPECT_EQ(choices.rows()[39].field, 40);
    EXPECT_TRUE(choices.moveDown(0)); // Title below Star 1
    choices.toggle(1);
    choices.store(settings);
    EXPECT_EQ(settings.fields[0].exportOrder, 2);
    EXPECT_FALSE(settings.fields[0].exported);
    EXPECT_EQ(settings.fields[1].exportOrder, 1);
    EXPECT_TRUE(settings.fields[1].exported);

    // setDefaults puts every field back in its own row and exports them all.
    choices.setDefaults();
    choices.store(settings);
    for (int i = 0; i < db::FieldCount; ++i) {
        EXPECT_EQ(settings.fields[size_t(i)].exportOrder, i + 1);
        EXPECT_TRUE(settings.fields[size_t(i)].exported);
    }
}

// columnTitle takes a 1-based field number. A hidden field is headed by its column name even if it
// has a display name, as with field 18 here. A shown field is headed by its display name.
TEST_F(ExportChoicesTest, ColumnTitleIsTheDisplayNameOnlyWhenShown)
{
    settings.fields[17].displayName = "My Rating";
    settings.fields[17].shown = false;
    settings.fields[0].displayName = "Film";
    settings.fields[0].shown = true;
    EXPECT_EQ(columnTitle(settings, 18), "PersonalRa");
    EXPECT_EQ(columnTitle(settings, 1), "Film");
}

// One row per database field (40), paired with the source names in order. Rows past the last name
// show "<EMPTY>" with a blank Use. map() gives, for each source field, the 1-based field it fills,
// or -1 when it is unused.
TEST(ImportPairingTest, RowsPairFieldsByPosition)
{
    ImportPairing pairing({"Name", "When", "Cost"});
    ASSERT_EQ(pairing.rows().size(), 40u);
    EXPECT_EQ(pairing.importText(0), "Name");
    EXPECT_EQ(pairing.useText(0), "Yes");
    EXPECT_EQ(pairing.importText(3), "<EMPTY>");
    EXPECT_EQ(pairing.useText(3), "");
    EXPECT_EQ(pairing.map(), (std::vector<int>{1, 2, 3}));

    // Cost down to the eleventh field (Year), When not used, an empty row opposite Star 2.
    for (int row = 2; row < 10; ++row)
        ASSERT_TRUE(pairing.moveDown(row));
    // Marks "When" as not used before moving it. Each move swaps a row with its neighbour, so an
    // empty row and its blank Use move along too.
    pairing.toggleUse(1);
    ASSERT_TRUE(pairing.moveDown(1));
    EXPECT_EQ(pairing.importText(1), "<EMPTY>");
    pairing.toggleUse(1); // an empty row stays empty
    EXPECT_EQ(pairing.useText(1), "");
    // Name fills field 1, When is unused, and Cost, moved from row 2 to row 10, fills field 11.
    EXPECT_EQ(pairing.map(), (std::vector<int>{1, -1, 11}));
    EXPECT_FALSE(pairing.moveUp(0));
    EXPECT_FALSE(pairing.moveDown(39));
}

TEST(ImportPairingTest, FieldsOfTheSameNameKeepTheirOwnPairings)
{
    // Both source fields have the same name, so pairings must be kept by position, not by name.
    // Only the first one is switched off here.
    ImportPairing pairing({"<BLANK FIELD>", "<BLANK FIELD>"});
    pairing.toggleUse(0);
    EXPECT_EQ(pairing.map(), (std::vector<int>{-1, 2}));
}

TEST(ImportPairingTest, FiftyFieldsGiveFiftyRowsAndThoseBeyondFortyAreNotUsed)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 50; ++i)
        names.push_back("F" + std::to_string(i));
    // Rows grow to match the source fields: 50 names give 50 rows. Source fields past the 40th
    // have no field opposite them, so they map to -1.
    ImportPairing pairing(names);
    EXPECT_EQ(pairing.rows().size(), 50u);
    const std::vector<int> map = pairing.map();
    EXPECT_EQ(map[39], 40);
    EXPECT_EQ(map[40], -1);
    EXPECT_EQ(map[49], -1);
}

class FirstLineTest : public ::testing::Test {
protected:
    TempDir dir;
    // Writes the bytes to IN.TXT in the temporary folder and returns what getFirstLine finds in
    // that file.
    SourceFields firstLineOf(const std::string &bytes)
    {
        const std::string path = dir.file("IN.TXT");
        writeFile(path, bytes);
        return getFirstLine(path);
    }
};

// Builds one line of count quoted names, e.g. 3 gives "F1","F2","F3".
std::string quotedValues(int count)
{
    std::string line;
    for (int i = 1; i <= count; ++i)
        line += std::string(i > 1 ? "," : "") + "\"F" + std::to_string(i) + "\"";
    return line;
}

TEST_F(FirstLineTest, FindsTheFormatProblemOfTheFirstLine)
{
    // The limits tested here are 50 fields and 255 characters per field. A missing line end is
    // accepted, an unquoted or unmatched field counts as a line-end problem, and an empty file has
    // its own problem.
    const std::pair<std::string, FormatProblem> cases[] = {
        {"\"Title\",\"Year\"\r\n\"x\",\"1\"\r\n", FormatProblem::None},
        {"\"Title\",\"Year\"\n", FormatProblem::None},
        {"\"Title\",\"Year\"", FormatProblem::None}, // no line end at all
        {quotedValues(50) + "\r\n", FormatProblem::None},
        {quotedValues(51) + "\r\n", FormatProblem::TooManyFields},
        {"Title,Year\r\n", FormatProblem::LineEnd},                // not quoted
        {"\"Title\",\"Year\r\n\"x\"\r\n", FormatProblem::LineEnd}, // unmatched quote
        {"\"" + std::string(256, 'x') + "\"\r\n", FormatProblem::FieldTooLong},
        {"\"" + std::string(255, 'x') + "\"\r\n", FormatProblem::None},
        {"", FormatProblem::Empty},
        {std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             "\"",
         FormatProblem::Binary},
    };
    // Only the first 40 bytes name a failing case, so long inputs stay readable.
    for (const auto &[bytes, problem] : cases)
        EXPECT_EQ(firstLineOf(bytes).problem, problem) << bytes.substr(0, 40);
}

TEST_F(FirstLineTest, NamesAreCutBlankOnesNamedAndUtf8Converted)
{
    // The leading UTF-8 byte-order mark is skipped. A name is cut to 20 characters, and an empty
    // name becomes "<BLANK FIELD>". Valid UTF-8 is converted to Windows-1252: characters it can
    // hold become its single bytes, and the last one, which it cannot hold, becomes "?".
    const SourceFields fields = firstLineOf("\xEF\xBB\xBF\"A name much longer than "
                                            "twenty\",\"\",\"Am\xC3\xA9lie \xE2\x82\xAC \xE4\xB8\xAD\"\r\n");
    ASSERT_EQ(fields.problem, FormatProblem::None);
    EXPECT_EQ(fields.names,
              (std::vector<std::string>{"A name much longer t", "<BLANK FIELD>", "Am\xE9lie \x80 ?"}));
}

TEST_F(FirstLineTest, MessagesNameTheProblem)
{
    // Every message shares the opening about quoted, comma-separated fields and ends with the
    // particular problem.
    EXPECT_EQ(
        formatProblemMessage(FormatProblem::TooManyFields),
        "The file selected does not appear to be an ASCII delimited text file.  An ASCII delimited file "
        "requires a unique format of each field being surrounded by double quotes and separated by a "
        "comma.  The selected file has too many fields.  There are at least 10 more fields than are "
        "required by ReelLedger.");
    EXPECT_NE(formatProblemMessage(FormatProblem::LineEnd).find("unmatched quote."), std::string::npos);
    EXPECT_NE(formatProblemMessage(FormatProblem::FieldTooLong).find("greater than 255 characters."),
              std::string::npos);
}
