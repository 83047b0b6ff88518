// Import of delimited text and dBase files into the video table, and the round trip through
// both export formats.

#include "ExchangeFixture.h"
#include "db/DatabaseError.h"
#include "exchange/ExchangeError.h"
#include "exchange/Exporter.h"
#include "exchange/Importer.h"
#include "exchange/Progress.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace exchange;
namespace fs = std::filesystem;

namespace {

// Builds the pairing 1, 2, …, count, so source column i goes to field i; for count 3 it returns
// {1, 2, 3}, and for 0 it returns an empty vector.
std::vector<int> identity(size_t count)
{
    std::vector<int> pairing;
    for (size_t i = 1; i <= count; ++i)
        pairing.push_back(int(i));
    return pairing;
}

} // namespace

class ImportTest : public ExchangeFixture {
protected:
    // Passed as the progress sink to every import and export here, so no test depends on progress
    // reporting.
    NoProgress none;
    // Scratch table that imports write into, kept apart from the fixture's own table so the source
    // and the result of a round trip can be compared.
    db::Table target;

    // Imports into the scratch database IMPORT.DBF (made on first use).
    long importInto(SourceKind kind, const std::string &path, std::vector<int> pairing, bool skipFirst = true)
    {
        // Only the first call creates the database, so later calls in one test append to the same
        // table, which the sort-index and search tests rely on.
        if (!target.isOpen())
            makeDatabase(target, "IMPORT.DBF");
        ImportRequest r;
        r.kind = kind;
        r.path = path;
        r.pairing = std::move(pairing);
        r.skipFirst = skipFirst;
        return importRecords(target, r, none);
    }

    // Titles of the target in its order, and whether that is the four-key order.
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (target.first(); !target.eof(); target.next())
            out.push_back(target.text("Title"));
        return out;
    }

    std::string textFile(const std::string &bytes)
    {
        const std::string path = dir.file("IN.TXT");
        writeFile(path, bytes);
        return path;
    }
};

// Every field is exported with its display name as the column title, then imported back through
// the same pairing into a fresh database; the contents must match and exactly three records must
// arrive.
TEST_F(ImportTest, EveryFieldSurvivesTheRoundTripThroughTextAndDBase)
{
    fill(awkwardVideos());
    const auto expected = contents(table);
    std::vector<int> fields = identity(db::FieldCount);
    ExportRequest out;
    out.fields = fields;
    for (const db::FieldInfo &f : db::fieldTable())
        out.titles.emplace_back(f.displayName);

    for (SourceKind kind : {SourceKind::Text, SourceKind::DBase}) {
        SCOPED_TRACE(int(kind));
        out.path = dir.file(kind == SourceKind::Text ? "ROUND.TXT" : "ROUND.DBF");
        if (kind == SourceKind::Text)
            exportText(table, out, none);
        else
            exportDBase(table, out, none);
        // Closed and recreated on each pass so the text and dBase imports each start from an empty
        // table.
        target.close();
        makeDatabase(target, kind == SourceKind::Text ? "FROMTEXT.DBF" : "FROMDBF.DBF");
        ImportRequest in;
        in.kind = kind;
        in.path = out.path;
        in.pairing = fields;
        EXPECT_EQ(importRecords(target, in, none), 3);
        // After the import the sort index tag is the table's current index.
        EXPECT_EQ(target.indexName(), db::SortIndexTag);
        EXPECT_EQ(contents(target), expected);
    }
}

TEST_F(ImportTest, TextRulesForLinesAndValues)
{
    // LF line ends, an empty line, a line without its last value's closing quote, a last
    // line without a line end, values that are not quite numbers or dates.
    const std::string file = textFile("\"Title\",\"Year\",\"Price\",\"Bought\",\"Time\"\n"
                                      "\"one\",\"1995 or so\",\"12.5 USD\",\"3/4/2001\",\"  90\"\n"
                                      "\n"
                                      "\"two\",\"none\",\"\",\"March 4, 2001\",\"x\"\n"
                                      "\"three\",\"-7\",\"abc\",\"1-2-2001\",\"\n"
                                      "\"four\",\"\",\"0\",\"12/31/99\"");
    // Source columns go to the fields read back below as Title, Year, ListPrice, PurchDate and
    // RunTime; the empty line adds nothing, so four records arrive. "1995 or so" keeps 1995, "12.5
    // USD" keeps 12.5, "none" and "x" become 0, "abc" as a price becomes 0, unreadable dates stay
    // empty, and the missing closing quote and missing last value leave their fields empty.
    EXPECT_EQ(importInto(SourceKind::Text, file, {1, 11, 28, 35, 12}), 4);
    // With no index the rows come back in file order, matching the order of the expected strings.
    target.selectIndex("");
    std::vector<std::string> rows;
    for (target.first(); !target.eof(); target.next()) {
        std::string row;
        for (const char *column : {"Title", "Year", "ListPrice", "PurchDate", "RunTime"})
            row += target.text(column) + "|";
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"one|1995|12.5|3/4/01|90|", "two|0|||0|", "three|-7|0|||",
                                              "four||0|12/31/99||"}));
}

TEST_F(ImportTest, FirstLineIsImportedWhenNotSkippedAndUnusedFieldsStayEmpty)
{
    const std::string file = textFile("\"Title\",\"Star\"\r\n\"Film\",\"Someone\"\r\n");
    // With skipFirst false the header line is imported as a record, giving two; the -1 pairing
    // leaves the second source column unused.
    EXPECT_EQ(importInto(SourceKind::Text, file, {1, -1}, false), 2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Film", "Title"}));
    for (target.first(); !target.eof(); target.next())
        EXPECT_EQ(target.text("Star1"), "");
}

TEST_F(ImportTest, LongValuesAreCutAndUtf8IsConverted)
{
    const std::string file =
        textFile("\"Title\",\"Star\"\r\n\"" + std::string(300, 'x') +
                 "\",\"Am\xC3\xA9lie \xE2\x82\xAC \xE4\xB8\xAD\"\r\n\"Am\xE9lie\",\"\"\r\n");
    // The 300-character title is cut to the field's 60; in UTF-8 input a character with no
    // Windows-1252 byte becomes "?".
    EXPECT_EQ(importInto(SourceKind::Text, file, {1, 2}), 2);
    target.selectIndex("");
    target.first();
    EXPECT_EQ(target.text("Title"), std::string(60, 'x'));
    EXPECT_EQ(target.text("Star1"), "Am\xE9lie \x80 ?");
    target.next();
    EXPECT_EQ(target.text("Title"), "Am\xE9lie"); // a Windows-1252 line stays as it is
}

// A failure in the middle leaves the table with exactly the records it had, in order.
TEST_F(ImportTest, AFailureMidwayTakesBackEverythingAppended)
{
    // The table starts with one record so the test can check that it survives each failure.
    makeDatabase(target, "IMPORT.DBF");
    appendVideo(target, {{"Title", "Kept"}});
    const std::string good = "\"a\",\"1/2/2000\"\r\n\"b\",\"\"\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {good + "\"c\",\"13/45/1999\"\r\n", "Line 4: \"13/45/1999\" is not a valid date for Purch Date."},
        {good + "\"c\",\"\",\"extra\"\r\n", "Line 4 has more values than the first line (2)."},
    };
    for (const auto &[body, message] : cases) {
        const std::string file = textFile("\"Title\",\"Date\"\r\n" + body);
        try {
            importInto(SourceKind::Text, file, {1, 35});
            FAIL() << "imported " << body;
        } catch (const ExchangeError &error) {
            // The error text is the cause followed by two spaces and "No records were imported.".
            EXPECT_EQ(std::string(error.what()), message + "  No records were imported.");
        }
        // Both records appended before the failing line are removed again, and the table stays
        // open in shared mode.
        EXPECT_EQ(titles(), (std::vector<std::string>{"Kept"}));
        EXPECT_EQ(target.recordCount(), 1);
        EXPECT_TRUE(target.isOpen());
        EXPECT_EQ(target.mode(), db::OpenMode::Shared);
    }
    // Empty values beyond the first line's are no reason to stop.
    EXPECT_EQ(importInto(SourceKind::Text, textFile("\"Title\"\r\n\"z\",\"\",\"\"\r\n"), {1}), 1);
}

TEST_F(ImportTest, TheSortIndexIsCurrentWhetherOrNotTheTableIsSharedWithOthers)
{
    const std::string file =
        textFile("\"Title\",\"Year\"\r\n\"b\",\"2000\"\r\n\"a\",\"1990\"\r\n\"a\",\"1980\"\r\n");
    // Titles "b", "a", "a" come back as "a", "a", "b", so the sort index is current right after
    // the import.
    importInto(SourceKind::Text, file, {1, 11});
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "a", "b"}));

    db::Table other; // another user: the import keeps the tag current record by record
    other.setPath(target.path());
    other.open(db::OpenMode::Shared);
    importInto(SourceKind::Text, textFile("\"Title\"\r\n\"c\"\r\n\"0\"\r\n"), {1});
    // "0" sorts before the letters; among equal titles the 1980 record precedes the 1990 one, and
    // the empty Year of "0" reads back as "".
    EXPECT_EQ(titles(), (std::vector<std::string>{"0", "a", "a", "b", "c"}));
    target.first();
    EXPECT_EQ(target.text("Year"), "");
    target.next();
    EXPECT_EQ(target.text("Year"), "1980");
    // The second handle sees all five records once it refreshes.
    other.refresh();
    EXPECT_EQ(other.recordCount(), 5);
}

TEST_F(ImportTest, TheSearchStaysOnAfterAnImport)
{
    makeDatabase(target, "IMPORT.DBF");
    const int title = target.columnIndex("Title");
    // The filter shows only titles starting with "k", so the later "drop" record is hidden but
    // still stored.
    target.setFilter([title](const db::Record &r) { return r.text(title).starts_with("k"); });
    importInto(SourceKind::Text, textFile("\"Title\"\r\n\"keep\"\r\n\"drop\"\r\n"), {1});
    EXPECT_TRUE(target.hasFilter());
    EXPECT_EQ(titles(), (std::vector<std::string>{"keep"}));
    // and a failed import takes back records the search hides too
    EXPECT_THROW(importInto(SourceKind::Text,
                            textFile("\"Title\",\"D\"\r\n\"drop\",\"\"\r\n\"k\",\"2/30/2000\"\r\n"), {1, 35}),
                 ExchangeError);
    target.setFilter({});
    EXPECT_EQ(titles(), (std::vector<std::string>{"drop", "keep"}));
}

// A dBase III table with memo, logical, float and date columns, as python3-dbf writes it.
TEST_F(ImportTest, ReadsADBaseTableWrittenByAnotherTool)
{
    // Skipped when the python3 dbf module cannot be imported.
    if (runCommand("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-dbf is not installed";
    const std::string path = dir.file("OTHER.DBF");
    const std::string script = dir.file("write.py");
    writeFile(script, R"(import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'name C(30); notes M; seen L; price F(12,2); bought D; year N(4,0)',
              dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Am\xe9lie', 'A long note\r\nover two lines', True, 12.5, datetime.date(1950, 3, 4), 2001))
t.append(('Big', '', False, 1234567.89, None, None))
t.close()
)");
    std::string out;
    ASSERT_EQ(runCommand("/usr/bin/python3 " + script + " " + path + " 2>&1", &out), 0) << out;

    // Column names are reported in upper case, in file order.
    EXPECT_EQ(getDBFInfo(path),
              (std::vector<std::string>{"NAME", "NOTES", "SEEN", "PRICE", "BOUGHT", "YEAR"}));
    // The two records map to Title, Descriptio, Viewed, ListPrice, PurchDate and Year as read back
    // below.
    EXPECT_EQ(importInto(SourceKind::DBase, path, {1, 23, 37, 28, 35, 11}), 2);
    target.selectIndex("");
    target.first();
    EXPECT_EQ(target.text("Title"), "Am\xE9lie");
    // The memo's CR LF line end comes back as a single space.
    EXPECT_EQ(target.text("Descriptio"), "A long note over two lines");
    EXPECT_EQ(target.text("Viewed"), "T");
    EXPECT_EQ(target.text("ListPrice"), "12.5");
    EXPECT_EQ(target.date("PurchDate"), (db::Date{1950, 3, 4}));
    EXPECT_EQ(target.text("Year"), "2001");
    target.next();
    EXPECT_EQ(target.text("ListPrice"), "1234567.89");
    // None dates become null dates and None numbers read back as empty text.
    EXPECT_TRUE(target.date("PurchDate").isNull());
    EXPECT_EQ(target.text("Year"), "");
}

// A 51-column table is refused with an ExchangeError, while a file that is not a table at all
// fails earlier with a DatabaseError.
TEST_F(ImportTest, ADBaseTableWithTooManyColumnsIsRefused)
{
    db::ColumnList columns;
    for (int i = 0; i < 51; ++i)
        columns.push_back({"C" + std::to_string(i), 'C', 5, 0, 5 * i});
    db::DbfFile::create(dir.file("WIDE.DBF"), columns);
    EXPECT_THROW(getDBFInfo(dir.file("WIDE.DBF")), ExchangeError);
    writeFile(dir.file("NOT.DBF"), "not a table at all, just text");
    EXPECT_THROW(getDBFInfo(dir.file("NOT.DBF")), db::DatabaseError);
}

// A file past 2 GB streams through: records before and after the 2 GB mark both arrive.
// The gap is a hole of zero bytes, which the format skips, so the file takes no disk space.
TEST_F(ImportTest, ATextFileBeyondTwoGigabytesStreams)
{
    const std::string path = dir.file("HUGE.TXT");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string head = "\"Title\"\r\n\"first\"\r\n";
        ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
        const std::string tail = "\r\n\"last\"\r\n";
        // The tail lands at 2200 << 20 = 2,306,867,200 bytes, beyond 2^31 = 2,147,483,648. Its
        // leading line end closes the run of zero bytes, so "last" sits on its own line.
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), off_t(2200) << 20), ssize_t(tail.size()));
        ::close(fd);
    }
    // Only "first" and "last" become records; the header is skipped by default.
    EXPECT_EQ(importInto(SourceKind::Text, path, {1}), 2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"first", "last"}));
}
