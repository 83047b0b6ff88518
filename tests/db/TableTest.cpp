/*
 * Tests Table, the record store over MASTER.DBF and its MASTER.MDX index: columns built from the
 * field table, text conversion and validation of values, sort-index ordering, deletion and pack,
 * filters, locate, open-mode locking within and between processes, concurrent appends, and the
 * header's production-index flag. Each test starts from a new database made by makeNewDB in a
 * temporary folder, and openSorted installs a sort expression with replaceSortIndex before opening
 * shared. RecordingMessages captures every message instead of showing it, so tests can check that
 * nothing, or exactly one error, was reported.
 */
#include "TableTestSupport.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "platform/Messages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;

namespace {

// Stores each request and always answers Ok, so no test waits on a dialog.
class RecordingMessages : public platform::Messages {
public:
    std::vector<platform::MessageRequest> shown;
    platform::Button show(const platform::MessageRequest &request) override
    {
        shown.push_back(request);
        return platform::Button::Ok;
    }
};

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TableTest : public ::testing::Test {
protected:
    TempDir dir;
    // Uses dir, which is declared and built before this member.
    std::string dbPath = dir.file("MASTER.DBF");
    RecordingMessages messages;

    void SetUp() override
    {
        Table create, check;
        // A failed creation stops the test before it runs on a missing file.
        ASSERT_TRUE(makeNewDB(create, check, messages, dbPath));
    }

    // Opens the database shared with the given sort expression in force.
    void openSorted(Table &table, const std::string &expression)
    {
        // replaceSortIndex is always called on a closed table in these tests, so the order here is
        // path, index, then open.
        table.setPath(dbPath);
        replaceSortIndex(table, expression);
        table.open(OpenMode::Shared);
    }
};

TEST_F(TableTest, NewDatabaseHasTheFieldTableColumnsAndNoIndex)
{
    Table t;
    t.setPath(dbPath);
    t.open(OpenMode::ReadOnly);
    // One column per field-table entry, in field-number order.
    ASSERT_EQ(t.columns().size(), 40u);
    for (const FieldInfo &f : fieldTable()) {
        // Field numbers start at 1.
        const Column &c = t.columns()[static_cast<size_t>(f.number - 1)];
        std::string upper(f.columnName);
        for (char &ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(c.name, upper);
        if (f.kind == StorageKind::Text)
            EXPECT_EQ(c.width, f.size) << c.name;
    }
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.indexTags().empty());
    // A new database has no index file until a sort index is installed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("MASTER.MDX")));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TableTest, ValuesReadBackInTheirTextForms)
{
    Table t;
    t.setPath(dbPath);
    t.open();
    // The four values are title, year, list price and purchase date, as the reads below show.
    appendVideo(t, {"Casablanca", "1942", "12.5", "3/4/1999"});
    appendVideo(t, {"Big", "-7", "1234567.89", ""});
    t.append();
    t.post(); // a record with every field empty

    t.first();
    EXPECT_EQ(t.text("Title"), "Casablanca");
    EXPECT_EQ(t.text("YEAR"), "1942");
    EXPECT_EQ(t.text("ListPrice"), "12.5");
    EXPECT_EQ(t.date("PurchDate"), (Date{1999, 3, 4}));
    // The default date text is month/day with a two-digit year: 4 March 1999 reads "3/4/99".
    EXPECT_EQ(t.text("PurchDate"), "3/4/99");
    t.next();
    EXPECT_EQ(t.text("Year"), "-7");
    EXPECT_EQ(t.text("ListPrice"), "1234567.89");
    EXPECT_DOUBLE_EQ(t.number("ListPrice"), 1234567.89);
    t.next();
    EXPECT_EQ(t.text("Title"), "");
    EXPECT_EQ(t.text("Year"), "");
    // An empty numeric field reads as "" as text but 0 as a number.
    EXPECT_EQ(t.number("Year"), 0);
    EXPECT_TRUE(t.date("CheckDate").isNull());
    t.next();
    EXPECT_TRUE(t.eof());

    // The date format in force decides how dates read and parse.
    TextFormat dotted;
    // With '.' and d/m/yyyy the same date reads "4.3.1999", and input is parsed day first.
    dotted.date = {'.', "d/m/yyyy"};
    t.setTextFormat(dotted);
    t.first();
    EXPECT_EQ(t.text("PurchDate"), "4.3.1999");
    t.edit();
    t.setText("CheckDate", "31.12.2001");
    t.post();
    EXPECT_EQ(t.date("CheckDate"), (Date{2001, 12, 31}));
}

TEST_F(TableTest, BadValuesAreRefusedAndLongTextIsCut)
{
    Table t;
    t.setPath(dbPath);
    t.open();
    t.append();
    // Non-numeric text, an impossible date, a year too wide for its field and an unknown field
    // name each throw.
    EXPECT_THROW(t.setText("Year", "abc"), DatabaseError);
    EXPECT_THROW(t.setText("PurchDate", "2/30/1999"), DatabaseError);
    EXPECT_THROW(t.setText("Year", "123456789012"), DatabaseError);
    EXPECT_THROW(t.setText("NoSuchField", "x"), DatabaseError);
    // Over-long text is cut to the field width without an error.
    t.setText("Rating", std::string(40, 'R')); // Rating is 15 wide
    t.post();
    EXPECT_EQ(t.text("Rating"), std::string(15, 'R'));
    // Writing outside edit mode is a database error, not a silent change.
    EXPECT_THROW(t.setText("Title", "x"), DatabaseError);
}

TEST_F(TableTest, SortIndexOrdersIgnoringCaseBeyondTwentyCharacters)
{
    Table t;
    // The key is the title's first 20 characters in upper case followed by the year right-aligned
    // in 8.
    openSorted(t, "Upper(Left(Title,20))+STR(Year,8,0)");
    appendVideo(t, {"zebra", "1990", "", ""});
    appendVideo(t, {"Apple pie and more pie 2", "2001", "", ""});
    appendVideo(t, {"apple pie and more pie 1", "1999", "", ""});
    appendVideo(t, {"Mango", "1980", "", ""});
    t.refresh();
    // Both apple titles start "APPLE PIE AND MORE P" in their first 20 characters, so the year
    // breaks the tie: 1999 before 2001.
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"apple pie and more pie 1", "Apple pie and more pie 2",
                                                           "Mango", "zebra"}));
    // Titles equal in their first 20 characters are ordered by the year that follows.
    t.first();
    // The first record in index order is the 1999 one; changing its year to 2005 moves it after
    // 2001.
    t.edit();
    t.setText("Year", "2005");
    t.post();
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"Apple pie and more pie 2", "apple pie and more pie 1",
                                                           "Mango", "zebra"}));
    ASSERT_EQ(t.indexTags().size(), 1u);
    EXPECT_EQ(t.indexTags()[0].name, "NEWINDEX");
}

TEST_F(TableTest, DeletedRecordsAreSkippedAndPackRemovesThem)
{
    Table t;
    openSorted(t, "Upper(Left(Title,20))");
    for (const char *title : {"d", "b", "e", "a", "c"})
        appendVideo(t, {title, "", "", ""});
    // Index order is a, b, c, d, e.
    ASSERT_TRUE(t.locate("Title", "b"));
    t.deleteRecord();
    // Deleting moves to the next record in index order.
    EXPECT_EQ(t.text("Title"), "c"); // moved on to the next record
    ASSERT_TRUE(t.locate("Title", "e"));
    t.deleteRecord();
    EXPECT_EQ(t.text("Title"), "d"); // the last one: moved back
    EXPECT_EQ(t.recordCount(), 3);
    // recordCount leaves out deleted records; physicalRecordCount keeps them until pack.
    EXPECT_EQ(t.physicalRecordCount(), 5u);
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"a", "c", "d"}));

    t.close();
    // pack needs exclusive use, as the next test shows.
    t.open(OpenMode::Exclusive);
    t.pack();
    EXPECT_EQ(t.physicalRecordCount(), 3u);
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"a", "c", "d"}));
    // The rebuilt index keeps working for new records.
    appendVideo(t, {"b2", "", "", ""});
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"a", "b2", "c", "d"}));
    t.regenerateIndexes();
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"a", "b2", "c", "d"}));
    t.close();
    // Pack and reindex must leave no temporary file with a '~' in its name.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find('~'), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(TableTest, PackAndReindexNeedExclusiveUse)
{
    Table t;
    openSorted(t, "Upper(Left(Title,20))");
    appendVideo(t, {"a", "", "", ""});
    // In shared mode both refuse, and the record is kept.
    EXPECT_THROW(t.pack(), DatabaseError);
    EXPECT_THROW(t.regenerateIndexes(), DatabaseError);
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(TableTest, FilterHidesRecordsFromNavigationAndCount)
{
    Table t;
    openSorted(t, "STR(Year,8,0)");
    for (int y : {1995, 1980, 2003, 1999, 1970})
        appendVideo(t, {"t" + std::to_string(y), std::to_string(y), "", ""});
    // The filter is a predicate on each record and takes effect on refresh.
    t.setFilter([](const Record &r) { return r.number("Year") >= 1990; });
    t.refresh();
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"t1995", "t1999", "t2003"}));
    t.last();
    EXPECT_EQ(t.text("Title"), "t2003");
    t.prior();
    EXPECT_EQ(t.text("Title"), "t1999");
    // Physical record 2 is the 1980 one, hidden by the filter, so the move fails.
    EXPECT_FALSE(t.goToRecord(2)); // 1980 is filtered out
    // An empty function removes the filter and the count returns to all 5.
    t.setFilter({});
    EXPECT_EQ(t.recordCount(), 5);
}

TEST_F(TableTest, LocateMatchesInTheCurrentOrder)
{
    Table t;
    openSorted(t, "Upper(Left(Title,20))");
    for (const char *title : {"The Sting", "Star Wars", "star trek", "Lone Star"})
        appendVideo(t, {title, "", "", ""});
    struct Case {
        const char *value;
        LocateMatch match;
        bool caseInsensitive;
        const char *found; // nullptr: nothing
    };
    // In index order the titles are Lone Star, star trek, Star Wars, The Sting, so each case finds
    // the first match from the top; the empty value matches nothing and leaves the cursor alone.
    const Case cases[] = {
        {"star", LocateMatch::Prefix, true, "star trek"},
        {"Star", LocateMatch::Prefix, false, "Star Wars"},
        {"star", LocateMatch::Anywhere, false, "star trek"},
        {"STAR", LocateMatch::Anywhere, true, "Lone Star"},
        {"Star Wars", LocateMatch::Exact, false, "Star Wars"},
        {"star wars", LocateMatch::Exact, false, nullptr},
        {"", LocateMatch::Prefix, true, nullptr},
    };
    for (const Case &c : cases) {
        t.first();
        // A failed search must leave the cursor on this record.
        const uint32_t before = t.recNo();
        LocateOptions options;
        options.match = c.match;
        options.caseInsensitive = c.caseInsensitive;
        const bool found = t.locate("Title", c.value, options);
        EXPECT_EQ(found, c.found != nullptr) << c.value;
        if (c.found)
            EXPECT_EQ(t.text("Title"), c.found) << c.value;
        else
            EXPECT_EQ(t.recNo(), before) << c.value;
    }
    // Continuing after the current record does not wrap around.
    LocateOptions next{LocateMatch::Anywhere, true, true};
    t.first();
    ASSERT_EQ(t.text("Title"), "Lone Star");
    ASSERT_TRUE(t.locate("Title", "star", next));
    EXPECT_EQ(t.text("Title"), "star trek");
    ASSERT_TRUE(t.locate("Title", "star", next));
    EXPECT_EQ(t.text("Title"), "Star Wars");
    // After the last match the search fails instead of wrapping to Lone Star, and the cursor
    // stays.
    EXPECT_FALSE(t.locate("Title", "star", next));
    EXPECT_EQ(t.text("Title"), "Star Wars");
}

TEST_F(TableTest, OpenModesExcludeEachOtherWithinOneProcess)
{
    Table a, b;
    a.setPath(dbPath);
    b.setPath(dbPath);
    a.open(OpenMode::Shared);
    EXPECT_NO_THROW(b.open(OpenMode::Shared));
    b.close();
    // Exclusive use is refused while another table still holds the file shared.
    EXPECT_THROW(b.open(OpenMode::Exclusive), DatabaseError);
    EXPECT_TRUE(dBaseInUse(b, dbPath));
    a.close();
    EXPECT_FALSE(dBaseInUse(b, dbPath));
    a.open(OpenMode::Exclusive);
    EXPECT_THROW(b.open(OpenMode::Shared), DatabaseError);
    EXPECT_THROW(b.open(OpenMode::ReadOnly), DatabaseError);
    a.close();
    // Read-only opening works again once exclusive use is released.
    EXPECT_NO_THROW(b.open(OpenMode::ReadOnly));
}

TEST_F(TableTest, OpenModesHoldBetweenProcesses)
{
    // The child signals on toParent once it holds the table, and waits on toChild until the parent
    // has finished checking.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 'x';
        // Any failure in the child is reported as 'e' so the parent's read does not block for
        // ever.
        try {
            Table t;
            t.setPath(dbPath);
            t.open(OpenMode::Exclusive);
            (void)!write(toParent[1], &c, 1);
            (void)!read(toChild[0], &c, 1); // hold it until the parent has looked
        } catch (...) {
            c = 'e';
            (void)!write(toParent[1], &c, 1);
        }
        // _exit ends the child without unwinding the parent's copied stack, so the fixture's
        // TempDir is not cleaned up from the child.
        _exit(0);
    }
    char c;
    // Blocks until the child has opened the table or failed.
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'x') << "the other process could not open the table";
    Table t;
    t.setPath(dbPath);
    EXPECT_THROW(t.open(OpenMode::Shared), DatabaseError);
    Table check;
    EXPECT_TRUE(dBaseInUse(check, dbPath));
    // MakeNewDB refuses to replace a file someone else holds, and says so.
    Table create;
    EXPECT_FALSE(makeNewDB(create, check, messages, dbPath));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The table \"" + dbPath +
                                          "\" is currently in use by another program.  New table creation "
                                          "will be aborted.");
    EXPECT_EQ(messages.shown[0].caption, "Error");
    (void)!write(toChild[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    // Once the child exits its hold is gone and a shared open succeeds.
    EXPECT_NO_THROW(t.open(OpenMode::Shared));
}

TEST_F(TableTest, TwoProcessesAppendingAtOnceLoseNothing)
{
    {
        // Opening once installs the index before the children start; the block closes the table
        // again.
        Table t;
        openSorted(t, "Upper(Left(Title,20))+STR(Year,8,0)");
    }
    constexpr int PerProcess = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                Table t;
                t.setPath(dbPath);
                // Selecting the sort tag before opening makes each append update the index.
                t.selectIndex(SortIndexTag);
                t.open(OpenMode::Shared);
                for (int i = 0; i < PerProcess; ++i)
                    appendVideo(t, {"p" + std::to_string(p) + "-" + std::to_string(i % 7), std::to_string(1900 + i),
                                    "", ""});
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child exits with status 1 if anything threw.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Table t;
    t.setPath(dbPath);
    t.selectIndex(SortIndexTag);
    t.open(OpenMode::ReadOnly);
    EXPECT_EQ(t.physicalRecordCount(), 2u * PerProcess);
    EXPECT_EQ(t.recordCount(), 2 * PerProcess);
    // Every record is in the index exactly once, in key order.
    std::vector<uint32_t> seen;
    std::string previous;
    for (t.first(); !t.eof(); t.next()) {
        const std::string key = upperCase(t.text("Title")) + t.text("Year");
        char buffer[64];
        // Rebuilds the sort key, title padded to 20 and year right-aligned in 8, so consecutive
        // keys must never decrease.
        std::snprintf(buffer, sizeof buffer, "%-20s%8s", upperCase(t.text("Title")).c_str(), t.text("Year").c_str());
        EXPECT_LE(previous, std::string(buffer));
        previous = buffer;
        seen.push_back(t.recNo());
    }
    std::sort(seen.begin(), seen.end());
    // No record number may appear twice in the index walk.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), 2u * PerProcess);
    // The file's size agrees with its header.
    const auto size = std::filesystem::file_size(dbPath);
    const std::string bytes = readFile(dbPath);
    // Bytes 8-9 and 10-11 hold the header length and record length, low byte first.
    const uint16_t headerLength = static_cast<uint8_t>(bytes[8]) | (static_cast<uint8_t>(bytes[9]) << 8);
    const uint16_t recordLength = static_cast<uint8_t>(bytes[10]) | (static_cast<uint8_t>(bytes[11]) << 8);
    // File size must equal header plus every record plus one trailing byte, so no append was lost
    // or overwritten.
    EXPECT_EQ(size, headerLength + 2u * PerProcess * recordLength + 1);
}

TEST_F(TableTest, MissingIndexFileAndTheProductionFlag)
{
    {
        Table t;
        openSorted(t, "Upper(Left(Title,20))");
        appendVideo(t, {"x", "", "", ""});
    }
    std::filesystem::remove(dir.file("MASTER.MDX"));
    Table t;
    t.setPath(dbPath);
    EXPECT_THROW(t.open(OpenMode::ReadOnly), DatabaseError); // the header still announces an index
    removeMDXByte(dbPath);
    // Byte 28 is the header flag that removeMDXByte clears.
    EXPECT_EQ(readFile(dbPath)[28], 0);
    EXPECT_NO_THROW(t.open(OpenMode::ReadOnly));
    t.close();
    // Replacing the sort index recreates the index file and sets the flag back to 1.
    replaceSortIndex(t, "Upper(Left(Title,20))");
    const auto tags = t.indexTags();
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, "NEWINDEX");
    EXPECT_EQ(readFile(dbPath)[28], 1);

    // Silent on what it cannot open.
    removeMDXByte(dir.file("nothing-here.DBF"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("nothing-here.DBF")));
    const std::string before = readFile(dbPath);
    chmod(dbPath.c_str(), 0444);
    // Root ignores file permissions, so the read-only check runs only for other users.
    if (geteuid() != 0) {
        removeMDXByte(dbPath);
        EXPECT_EQ(readFile(dbPath), before);
    }
    // Write permission is restored for anything that touches the file afterwards.
    chmod(dbPath.c_str(), 0644);
}

// The production-index flag is cleared only in a table: any other file, however it is named,
// keeps every byte, and the open that follows refuses it.
TEST_F(TableTest, ProductionFlagIsClearedOnlyInATable)
{
    std::string table = readFile(dbPath);
    table[28] = 1;
    std::string badVersion = table;
    badVersion[0] = 0x07;
    std::string shortHeader = table;
    // A header length of 20 is shorter than one column descriptor.
    shortHeader[8] = 20; // header length below one column descriptor
    shortHeader[9] = 0;
    struct Case {
        const char *name;
        std::string bytes;
        bool cleared;
    };
    // A text file, a 31-byte file, a wrong version byte and a short header are each left unchanged
    // and refused by open; only the real table is cleared and opens.
    const Case cases[] = {
        {"JUNK.DBF", "This is a text file, not a table.  It goes on for a while.\n", false},
        {"SHORT.DBF", std::string(31, 'x'), false},
        {"VERSION.DBF", badVersion, false},
        {"HEADER.DBF", shortHeader, false},
        {"TABLE.DBF", table, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        removeMDXByte(path);
        std::string expected = c.bytes;
        if (c.cleared)
            expected[28] = 0;
        EXPECT_EQ(readFile(path), expected);
        Table t;
        t.setPath(path);
        if (c.cleared)
            EXPECT_NO_THROW(t.open(OpenMode::ReadOnly));
        else
            EXPECT_THROW(t.open(OpenMode::ReadOnly), DatabaseError);
    }
}

TEST_F(TableTest, ReplacingTheSortIndexDoesNotGrowTheIndexFile)
{
    Table t;
    openSorted(t, "Upper(Left(Title,20))");
    for (int i = 0; i < 500; ++i)
        appendVideo(t, {"title " + std::to_string(i), "", "", ""});
    t.close();
    replaceSortIndex(t, "Upper(Left(Title,20))");
    const auto size = std::filesystem::file_size(dir.file("MASTER.MDX"));
    // Five more replacements of the same index must leave the index file at its first size.
    for (int i = 0; i < 5; ++i)
        replaceSortIndex(t, "Upper(Left(Title,20))");
    EXPECT_EQ(std::filesystem::file_size(dir.file("MASTER.MDX")), size);
    t.open();
    EXPECT_EQ(t.recordCount(), 500);
    // "title 0" sorts first, so the reopened table starts on it.
    EXPECT_EQ(t.text("Title"), "title 0");
}

TEST_F(TableTest, EmptySortExpressionSelectsPhysicalOrderAndKeepsTheTag)
{
    Table t;
    openSorted(t, "Upper(Left(Title,20))");
    for (const char *title : {"b", "a", "c"})
        appendVideo(t, {title, "", "", ""});
    t.close();
    // An empty expression selects physical order, yet the tag stays in the index file.
    replaceSortIndex(t, "");
    t.open();
    EXPECT_EQ(titlesInOrder(t), (std::vector<std::string>{"b", "a", "c"}));
    // Tag lookup ignores case: "NewIndex" finds NEWINDEX.
    EXPECT_TRUE(t.hasIndexTag("NewIndex"));
}

TEST_F(TableTest, MalformedSortExpressionChangesNothing)
{
    Table t;
    t.setPath(dbPath);
    const std::string before = readFile(dbPath);
    // A misspelled field and an unbalanced parenthesis both throw, and the table file keeps every
    // byte.
    EXPECT_THROW(replaceSortIndex(t, "Upper(Left(Titel,20))"), DatabaseError);
    EXPECT_THROW(replaceSortIndex(t, "Upper(Left(Title,20)"), DatabaseError);
    EXPECT_EQ(readFile(dbPath), before);
}

} // namespace
