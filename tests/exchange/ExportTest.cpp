// Export of the video table to delimited text and to dBase.

#include "ExchangeFixture.h"
#include "db/DatabaseError.h"
#include "db/dbf/DbfFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/Exporter.h"
#include "exchange/Progress.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace exchange;
namespace fs = std::filesystem;

namespace {

// The interpreter used to read the dBase output with the dbfread module.
const char *SystemPython = "/usr/bin/python3";

// True when the interpreter can import the module, judged by a zero status from runCommand with
// all output discarded.
bool pythonHas(const std::string &module)
{
    return runCommand(std::string(SystemPython) + " -c 'import " + module + "' >/dev/null 2>&1") == 0;
}

// Remembers the step count given to start, the last values passed to advance and how many times it
// was called. A -1 marks a value that was never set.
class CountingProgress : public Progress {
public:
    void start(long steps) override { this->steps = steps; }
    void advance(long done, long records) override
    {
        last = done;
        this->records = records;
        ++calls;
    }
    long steps = -1, last = -1, records = -1, calls = 0;
};

std::vector<int> allFields()
{
    // Fields 1 to FieldCount, which is every field in field order.
    std::vector<int> fields;
    for (int i = 1; i <= db::FieldCount; ++i)
        fields.push_back(i);
    return fields;
}

} // namespace

class ExportTest : public ExchangeFixture {
protected:
    CountingProgress progress;

    // Each title is the field's display name, in the order the fields are given. The file goes in
    // the temporary folder, and firstRow stays at its default, which writes the header line.
    ExportRequest request(std::vector<int> fields, const std::string &file)
    {
        ExportRequest r;
        r.fields = std::move(fields);
        for (int f : r.fields)
            r.titles.emplace_back(db::fieldInfo(f).displayName);
        r.path = dir.file(file);
        return r;
    }
};

TEST_F(ExportTest, TextLinesAreQuotedTrimmedAndEndInCrLf)
{
    fill(awkwardVideos());
    ExportRequest r = request({1, 2, 11, 28, 34, 32, 35, 3}, "OUT.TXT");
    // The rows come in sort-index order. The first key upper-cases the title's first 20
    // characters, so "BIG" < "HE SAID…" < "NOTHING ELSE". Numbers keep their digits ("12.5",
    // "1234567.89"), while empty dates and numbers become "".
    EXPECT_EQ(exportText(table, r, progress), 3);
    // In the order of the sort index: Big, He said..., Nothing else.
    EXPECT_EQ(readFile(r.path),
              "\"Title\",\"Star 1\",\"Year\",\"List Price\",\"Purch Price\",\"Check Out Date\","
              "\"Purch Date\",\"Star 2\"\r\n"
              "\"Big\",\"\",\"2001\",\"1234567.89\",\"0.05\",\"12/31/2020\",\"\",\"\xC6sir "
              "\xDF\xFC\xF1\"\r\n"
              "\"He said \"\"Hi\"\", then \"\"\"\"left\"\"\"\"\",\"leading blanks\",\"1950\",\"0\","
              "\"12.5\",\"\",\"3/4/1950\",\"Star 2 of the first\"\r\n"
              "\"Nothing else\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(progress.records, 3);

    // The second export replaces the file, now with no header line.
    r.firstRow = false;
    exportText(table, r, progress);
    EXPECT_EQ(readFile(r.path).substr(0, 7), "\"Big\",\"");
}

TEST_F(ExportTest, SearchScopeWritesOnlyTheMatchesAndTheWholeScopeIgnoresTheSearch)
{
    fill(awkwardVideos());
    const int year = table.columnIndex("Year");
    table.setFilter([year](const db::Record &r) { return r.number(year) > 1960; });
    ASSERT_EQ(table.recordCount(), 1);

    ExportRequest r = request({1}, "OUT.TXT");
    r.firstRow = false;
    r.searchOnly = true;
    // With searchOnly, only the filtered record is written. Without it, all three are written, and
    // the filter is left as it was.
    EXPECT_EQ(exportText(table, r, progress), 1);
    EXPECT_EQ(readFile(r.path), "\"Big\"\r\n");

    r.searchOnly = false;
    EXPECT_EQ(exportText(table, r, progress), 3);
    EXPECT_EQ(readFile(r.path),
              "\"Big\"\r\n\"He said \"\"Hi\"\", then \"\"\"\"left\"\"\"\"\"\r\n\"Nothing else\"\r\n");
    // The search is still on, with the same records.
    EXPECT_TRUE(table.hasFilter());
    EXPECT_EQ(table.recordCount(), 1);

    r.path = dir.file("OUT.DBF");
    r.searchOnly = true;
    // The dBase export follows the same scope rule and returns the same counts.
    EXPECT_EQ(exportDBase(table, r, progress), 1);
    r.searchOnly = false;
    EXPECT_EQ(exportDBase(table, r, progress), 3);
    EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(ExportTest, DeletedRecordsAreNotExported)
{
    fill(awkwardVideos());
    // first() goes by the sort index, so the record deleted here is Big.
    table.first();
    table.deleteRecord(); // Big
    ExportRequest r = request({1}, "OUT.TXT");
    r.firstRow = false;
    EXPECT_EQ(exportText(table, r, progress), 2);
    EXPECT_EQ(readFile(r.path).find("Big"), std::string::npos);
}

TEST_F(ExportTest, DBaseFileHoldsTheExportedFieldsInOrderForOtherReaders)
{
    if (!pythonHas("dbfread"))
        GTEST_SKIP() << "python3-dbfread is not installed";
    fill(awkwardVideos());
    // Columns follow the order given, not field order. Their widths and decimals are checked by an
    // outside reader, and no MDX index is written beside the file.
    ExportRequest r = request({35, 1, 11, 28, 3, 37}, "OUT.DBF");
    EXPECT_EQ(exportDBase(table, r, progress), 3);
    EXPECT_FALSE(fs::exists(dir.file("OUT.MDX")));

    const std::string script = dir.file("read.py");
    // The script prints the encoding and the field layout, then each record through ascii(), so
    // non-ASCII letters show as escapes.
    writeFile(script, R"(import sys
from dbfread import DBF
t = DBF(sys.argv[1])
print(t.encoding, [(f.name, f.type, f.length, f.decimal_count) for f in t.fields])
for r in t:
    print(ascii(list(r.values())))
)");
    std::string out;
    // The output includes error text, so a failing run shows the reader's complaint.
    ASSERT_EQ(runCommand(std::string(SystemPython) + " " + script + " " + r.path + " 2>&1", &out), 0) << out;
    // Empty dates and numbers read back as None, and empty text as ''.
    EXPECT_EQ(out, "cp1252 [('PURCHDATE', 'D', 8, 0), ('TITLE', 'C', 60, 0), ('YEAR', 'N', 11, 0), "
                   "('LISTPRICE', 'N', 19, 4), ('STAR2', 'C', 25, 0), ('VIEWED', 'C', 3, 0)]\n"
                   "[None, 'Big', 2001, 1234567.89, '\\xc6sir \\xdf\\xfc\\xf1', '']\n"
                   "[datetime.date(1950, 3, 4), 'He said \"Hi\", then \"\"left\"\"', 1950, 0.0, "
                   "'Star 2 of the first', 'No']\n"
                   "[None, 'Nothing else', None, None, '', '']\n");
}

TEST_F(ExportTest, TheOpenDatabaseIsNeverTheTarget)
{
    fill(awkwardVideos());
    const std::string before = readFile(table.path());
    // Targets both the open table's file and its index file, in both formats. Each attempt must
    // throw, and the database bytes must stay unchanged.
    for (const std::string &target : {table.path(), table.indexPath()}) {
        ExportRequest r = request({1}, "x");
        r.path = target;
        EXPECT_THROW(exportDBase(table, r, progress), ExchangeError);
        EXPECT_THROW(exportText(table, r, progress), ExchangeError);
    }
    EXPECT_EQ(readFile(table.path()), before);
}

TEST_F(ExportTest, AFolderThatCannotBeWrittenLeavesNothing)
{
    fill(awkwardVideos());
    ExportRequest r = request({1}, "x");
    // No file can be created under /proc, so both formats must fail with ExchangeError.
    r.path = "/proc/OUT.TXT";
    try {
        exportText(table, r, progress);
        FAIL() << "exported into /proc";
    } catch (const ExchangeError &error) {
        // The message must start with 'Cannot create "<path>": ', and a further reason follows.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create \"/proc/OUT.TXT\": ", 0), 0u)
            << error.what();
    }
    r.path = "/proc/OUT.DBF";
    EXPECT_THROW(exportDBase(table, r, progress), ExchangeError);
}

// A full disk, imitated with a file size limit in a child process: the export fails with a
// clear message and the file that had the name before is untouched, with nothing left over.
TEST_F(ExportTest, AFullDiskKeepsTheEarlierFile)
{
    // A hundred fills give 300 records, enough to pass the 64 KiB file size limit below.
    for (int i = 0; i < 100; ++i)
        fill(awkwardVideos());
    for (const char *name : {"OUT.TXT", "OUT.DBF"}) {
        const std::string target = dir.file(name);
        writeFile(target, "the earlier export");
        const std::string message = dir.file("message");
        const pid_t child = fork();
        if (child == 0) {
            // With SIGXFSZ ignored, a write past the limit fails with "File too large" and the
            // process is not killed, so the export can report the error.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            ExportRequest r = request(allFields(), name);
            NoProgress none;
            try {
                if (std::string(name) == "OUT.TXT")
                    exportText(table, r, none);
                else
                    exportDBase(table, r, none);
            } catch (const std::exception &error) {
                // The message is short enough to fit under the limit. It is the child's only way
                // to pass the reason to the parent.
                writeFile(message, error.what());
                // _exit leaves at once, without running the test framework's exit handlers in the
                // child.
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit code 1 means the export threw, and 0 would mean it succeeded despite the limit.
        EXPECT_EQ(WEXITSTATUS(status), 1) << name;
        EXPECT_NE(readFile(message).find("File too large"), std::string::npos) << readFile(message);
        EXPECT_EQ(readFile(target), "the earlier export");
        int files = 0;
        // Counts the files whose names contain the target name. Only the target itself should be
        // there, so a leftover partial file would count as a second.
        for (const auto &entry : fs::directory_iterator(dir.path()))
            files += entry.path().filename().string().find(name) != std::string::npos;
        EXPECT_EQ(files, 1) << "a temporary file was left behind";
    }
}
