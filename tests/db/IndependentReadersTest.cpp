// Other programs' dBase readers and writers against our files: what they read must be what
// we wrote, in the order our index walks, and we must read what they write.

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/Messages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace db;
namespace fs = std::filesystem;

namespace {

class SilentMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};

// Debian's python3 packages live with the system interpreter, not whatever python3 is first.
const char *SystemPython = "/usr/bin/python3";

std::string shellQuoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool succeeds(const std::string &command)
{
    return runCommand(command + " >/dev/null 2>&1") == 0;
}

bool pythonHas(const std::string &module)
{
    return succeeds(std::string(SystemPython) + " -c " + shellQuoted("import " + module));
}

bool haveCommand(const std::string &name)
{
    return succeeds("command -v " + name);
}

// One line each, as the readers print them: compared as one text, gtest shows a diff.
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

void writeText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Runs a python script with the system interpreter; its stderr comes along so a traceback
// shows up in the failure.
int runPython(const TempDir &dir, const std::string &script, const std::string &argument, std::string *out)
{
    const std::string file = dir.file("reader.py");
    writeText(file, script);
    return runCommand(
        std::string(SystemPython) + " " + shellQuoted(file) + " " + shellQuoted(argument) + " 2>&1", out);
}

struct Video {
    std::string title;
    std::string year;
    std::string price;
    std::string purchased; // m/d/yyyy
    bool deleted = false;
};

void appendVideo(Table &table, const Video &v)
{
    table.append();
    table.setText("Title", v.title);
    table.setText("Year", v.year);
    table.setText("ListPrice", v.price);
    table.setText("PurchDate", v.purchased);
    table.post();
    if (v.deleted)
        table.deleteRecord();
}

class IndependentReadersTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string dbPath = dir.file("MASTER.DBF");
    std::string mdxPath = dir.file("MASTER.MDX");

    void SetUp() override
    {
        Table create, check;
        SilentMessages messages;
        ASSERT_TRUE(makeNewDB(create, check, messages, dbPath));
    }

    // A sorted database whose index has been through everything that changes a tag in place:
    // enough records for a tree of more than one level, appends after the tag was built, an
    // edit that moves a record to the other end, a delete.
    void buildSortedDatabase()
    {
        Table t;
        t.setPath(dbPath);
        t.open(OpenMode::Exclusive);
        // Mixed case and spaces, but plain ASCII so every reader's collation is byte order.
        for (int i = 0; i < 45; ++i)
            appendVideo(t, {"Film " + std::string(1, char('A' + i * 7 % 26)) + std::to_string(i * 37 % 101),
                            std::to_string(1930 + i * 13 % 90), "", ""});
        // Equal in the 20 characters the key keeps: the year decides.
        appendVideo(t, {"The Apartment and the others", "1960", "", ""});
        appendVideo(t, {"The Apartment and the others, again", "1950", "", ""});
        t.close();

        replaceSortIndex(t, "Upper(Left(Title,20))+STR(Year,8,0)");
        t.open(OpenMode::Shared);
        for (int i = 0; i < 40; ++i)
            appendVideo(t, {"after " + std::to_string(i * 53 % 97),
                            std::to_string(i % 3 == 0 ? -i : 1900 + i), "", ""});
        ASSERT_TRUE(t.goToRecord(1));
        t.edit();
        t.setText("Title", "ZZZ moved to the end");
        t.post();
        ASSERT_TRUE(t.goToRecord(46));
        t.deleteRecord();
        ASSERT_TRUE(t.goToRecord(60));
        t.deleteRecord();
    }

    std::vector<uint32_t> ourOrder()
    {
        Table t;
        t.setPath(dbPath);
        t.selectIndex(SortIndexTag);
        t.open(OpenMode::ReadOnly);
        return t.orderedRecords();
    }
};

TEST_F(IndependentReadersTest, DbfreadReadsColumnsValuesAndDeletions)
{
    if (!pythonHas("dbfread"))
        GTEST_SKIP() << "python3-dbfread is not installed";
    const std::vector<Video> videos = {
        {"Am\xE9lie", "2001", "12.5", "3/4/1999"},
        {"Big", "-7", "1234567.89", ""},
        {"Gone", "1950", "3", "12/31/2020", true},
        {"", "", "", ""},
    };
    {
        Table t;
        t.setPath(dbPath);
        t.open(OpenMode::Shared);
        for (const Video &v : videos)
            appendVideo(t, v);
    }

    // No encoding given: dbfread has to take it from the language driver byte.
    const char *script = R"(import sys
from dbfread import DBF
t = DBF(sys.argv[1], load=True)
print('encoding', t.encoding, t.header.language_driver, t.header.numrecords)
for f in t.fields:
    print('field', f.name, f.type, f.length, f.decimal_count)
for kind, records in (('live', t.records), ('deleted', t.deleted)):
    for r in records:
        print(kind, ascii((r['TITLE'], r['YEAR'], r['LISTPRICE'], r['PURCHDATE'], r['CHECKDATE'])))
)";
    std::string out;
    ASSERT_EQ(runPython(dir, script, dbPath, &out), 0) << out;

    std::vector<std::string> expected = {"encoding cp1252 " + std::to_string(AnsiLanguageDriver) + " 4"};
    for (const Column &c : videoColumns())
        expected.push_back("field " + upperCase(c.name) + " " + c.type + " " + std::to_string(c.width) + " " +
                           std::to_string(c.decimals));
    expected.push_back("live ('Am\\xe9lie', 2001, 12.5, datetime.date(1999, 3, 4), None)");
    expected.push_back("live ('Big', -7, 1234567.89, None, None)");
    expected.push_back("live ('', None, None, None, None)");
    expected.push_back("deleted ('Gone', 1950, 3.0, datetime.date(2020, 12, 31), None)");
    EXPECT_EQ(out, joined(expected));
}

TEST_F(IndependentReadersTest, XbaseWalksTheIndexInOurOrder)
{
    if (!haveCommand("index_dump") || !haveCommand("dbf_dump"))
        GTEST_SKIP() << "libdbd-xbase-perl is not installed";
    buildSortedDatabase();
    const std::vector<uint32_t> order = ourOrder();

    std::string out;
    ASSERT_EQ(runCommand("index_dump " + shellQuoted(mdxPath) + " NEWINDEX 2>&1", &out), 0) << out;
    // Each line is the key, a blank and the record number.
    Table t;
    t.setPath(dbPath);
    t.open(OpenMode::ReadOnly);
    std::vector<std::string> expected;
    for (uint32_t r : order) {
        const Record rec = t.record(r);
        std::string title = upperCase(rec.text("Title")).substr(0, 20);
        title.resize(20, ' ');
        char year[16];
        std::snprintf(year, sizeof year, "%8.0f", rec.number("Year"));
        expected.push_back(title + year + " " + std::to_string(r));
    }
    EXPECT_EQ(out, joined(expected));
    EXPECT_EQ(order.size(), t.physicalRecordCount()); // deleted records keep their entries

    // dbf_dump leaves deleted records out and shows the rest in physical order.
    out.clear();
    ASSERT_EQ(runCommand("dbf_dump --fields TITLE,YEAR --fs '|' " + shellQuoted(dbPath) + " 2>&1", &out), 0)
        << out;
    expected.clear();
    for (uint32_t r = 1; r <= t.physicalRecordCount(); ++r) {
        const Record rec = t.record(r);
        if (!rec.isDeleted())
            expected.push_back(rec.text("Title") + "|" + rec.text("Year"));
    }
    EXPECT_EQ(out, joined(expected));
}

// Where the compiled TDbf walker is kept between runs: beside the test program.
fs::path tdbfWalker()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "tdbf" / "tdbfwalk";
}

TEST_F(IndependentReadersTest, TdbfWalksTheIndexInOurOrder)
{
    if (!haveCommand("fpc"))
        GTEST_SKIP() << "Free Pascal (fp-compiler, fp-units-db) is not installed";
    const fs::path source = fs::path(RELLDG_TEST_SOURCES) / "tdbf" / "tdbfwalk.pas";
    const fs::path walker = tdbfWalker();
    std::error_code ec;
    if (!fs::exists(walker, ec) || fs::last_write_time(walker, ec) < fs::last_write_time(source)) {
        // Compiled aside and renamed into place, so a half-written program is never run.
        TempDir build;
        std::string out;
        ASSERT_EQ(runCommand("fpc -O1 -FE" + shellQuoted(build.path().string()) + " -FU" +
                                 shellQuoted(build.path().string()) + " " + shellQuoted(source.string()) +
                                 " 2>&1",
                             &out),
                  0)
            << out;
        fs::create_directories(walker.parent_path());
        fs::copy_file(build.path() / "tdbfwalk", walker.string() + ".new",
                      fs::copy_options::overwrite_existing);
        fs::rename(walker.string() + ".new", walker);
    }

    buildSortedDatabase();
    // TDbf looks for the index only under "<table>.mdx"; our upper-case file is the same one.
    fs::create_symlink("MASTER.MDX", dir.file("MASTER.mdx"));
    std::string out;
    ASSERT_EQ(runCommand(shellQuoted(walker.string()) + " " + shellQuoted(dbPath) + " NEWINDEX 2>&1", &out),
              0)
        << out;

    Table t;
    t.setPath(dbPath);
    t.open(OpenMode::ReadOnly);
    // TDbf ignores an index whose header byte 31 is not the table's language driver.
    std::vector<std::string> expected = {"table-language " + std::to_string(AnsiLanguageDriver),
                                         "mdx-language " + std::to_string(AnsiLanguageDriver),
                                         "tag NEWINDEX"};
    for (uint32_t r : ourOrder()) {
        const Record rec = t.record(r);
        expected.push_back(std::to_string(r) + (rec.isDeleted() ? " * " : "   ") + rec.text("Title"));
    }
    EXPECT_EQ(out, joined(expected));
}

TEST_F(IndependentReadersTest, WeReadWhatPythonDbfWrites)
{
    if (!pythonHas("dbf"))
        GTEST_SKIP() << "python3-dbf is not installed";
    const std::string path = dir.file("foreign.dbf");
    const char *script = R"(import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'title C(20); year N(5,0); price N(8,2); bought D; seen L', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Am\u00e9lie', 2001, 12.5, datetime.date(1999, 3, 4), True))
t.append(('Gone', -7, 0.25, None, False))
t.append(('Last', -7, None, None, False))
dbf.delete(t[1])
t.close()
)";
    std::string out;
    ASSERT_EQ(runPython(dir, script, path, &out), 0) << out;

    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    ASSERT_EQ(t.columns().size(), 5u);
    const char types[] = {'C', 'N', 'N', 'D', 'L'};
    const int widths[] = {20, 5, 8, 8, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.columns()[i].type, types[i]) << i;
        EXPECT_EQ(t.columns()[i].width, widths[i]) << i;
    }
    EXPECT_EQ(t.columns()[2].decimals, 2);
    EXPECT_EQ(t.physicalRecordCount(), 3u);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.visibleRecords(), (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(t.record(2).isDeleted());
    EXPECT_EQ(t.record(2).text("title"), "Gone");

    t.first();
    EXPECT_EQ(t.text("title"), "Am\xE9lie");
    EXPECT_EQ(t.number("year"), 2001);
    EXPECT_EQ(t.text("price"), "12.5");
    EXPECT_EQ(t.date("bought"), (Date{1999, 3, 4}));
    EXPECT_EQ(t.text("seen"), "T");
    t.next();
    EXPECT_EQ(t.text("title"), "Last");
    EXPECT_EQ(t.number("year"), -7);
    EXPECT_EQ(t.text("price"), "");
    EXPECT_TRUE(t.date("bought").isNull());
    EXPECT_EQ(t.text("seen"), "F");
    t.next();
    EXPECT_TRUE(t.eof());
}

// The characters Windows-1252 has beyond Latin-1 (euro sign, curly quotes, dashes) are what
// a reader that takes our language driver for another code page garbles.
TEST_F(IndependentReadersTest, AnsiPunctuationReadsTheSameElsewhere)
{
    const std::vector<std::string> titles = {"5 \x80 only", "\x93quoted\x94 and \x91single\x92", "en \x96 em \x97",
                                             "dots\x85 \x84low\x93", "caf\xE9 \xDF"};
    {
        Table t;
        t.setPath(dbPath);
        t.open(OpenMode::Shared);
        for (const std::string &title : titles)
            appendVideo(t, {title, "2000", "", ""});
    }
    Table sorted;
    sorted.setPath(dbPath);
    replaceSortIndex(sorted, "Upper(Left(Title,20))");
    std::ifstream table(dbPath, std::ios::binary), index(mdxPath, std::ios::binary);
    char tableHeader[32] = {}, indexHeader[32] = {};
    table.read(tableHeader, 32);
    index.read(indexHeader, 32);
    EXPECT_EQ(uint8_t(tableHeader[29]), 0x03);
    EXPECT_EQ(uint8_t(indexHeader[31]), 0x03) << "TDbf wants the index's mark to match the table's";

    bool checked = false;
    if (pythonHas("dbfread")) {
        const char *script = R"(import sys
from dbfread import DBF
t = DBF(sys.argv[1])
print(t.encoding)
for r in t:
    print(ascii(r['TITLE']))
)";
        std::string out;
        ASSERT_EQ(runPython(dir, script, dbPath, &out), 0) << out;
        EXPECT_EQ(out, joined({"cp1252", "'5 \\u20ac only'", "'\\u201cquoted\\u201d and \\u2018single\\u2019'",
                               "'en \\u2013 em \\u2014'", "'dots\\u2026 \\u201elow\\u201c'", "'caf\\xe9 \\xdf'"}));
        checked = true;
    }
    if (haveCommand("dbf_dump")) {
        // XBase hands the bytes over as they are: they must be the ones we were given.
        std::string out;
        ASSERT_EQ(runCommand("dbf_dump --fields TITLE " + shellQuoted(dbPath) + " 2>&1", &out), 0) << out;
        EXPECT_EQ(out, joined(titles));
        checked = true;
    }
    if (!checked)
        GTEST_SKIP() << "neither python3-dbfread nor libdbd-xbase-perl is installed";
}

// python3-dbf writing in a DOS code page, with a dBase III memo file beside the table.
TEST_F(IndependentReadersTest, WeReadPythonDbfDosTablesAndMemos)
{
    if (!pythonHas("dbf"))
        GTEST_SKIP() << "python3-dbf is not installed";
    const std::string path = dir.file("dos.dbf");
    const char *script = R"(import sys, dbf
t = dbf.Table(sys.argv[1], 'name C(12); notes M', dbf_type='db3', codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('caf\u00e9 \u00df', 'r\u00e9sum\u00e9\r\nsecond line'))
t.append(('\u2554\u2550 box', ''))
t.close()
)";
    std::string out;
    ASSERT_EQ(runPython(dir, script, path, &out), 0) << out;
    Table t;
    t.setPath(path);
    t.open(OpenMode::ReadOnly);
    EXPECT_EQ(t.storedText().codePage().number(), 437);
    EXPECT_TRUE(t.problems().empty());
    EXPECT_EQ(t.record(1).text("name"), "caf\xE9 \xDF");
    EXPECT_EQ(t.record(1).text("notes"), "r\xE9sum\xE9\r\nsecond line");
    EXPECT_EQ(t.record(2).text("name"), "?? box"); // box drawing has no place in Windows-1252
    EXPECT_EQ(t.record(2).text("notes"), "");
}

} // namespace
