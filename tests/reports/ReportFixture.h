/*
 * Builds a temporary video database for report tests and runs reports against it. The constructor
 * creates MASTER.DBF in a temporary directory and appends each video while holding the table
 * exclusively. It then rebuilds the sort index from an expression and reopens the table shared on
 * that index. input() packs the open table, the records in scope, a sort order, the field display
 * names and a fixed date into a ReportInput. textLines() runs a renderer in text-file mode through
 * a page recorder and reads the file back with readLines(). The shared table member stays open for
 * the fixture's lifetime, so a test may set a filter on it before calling input().
 */
#pragma once

#include "FakeDevice.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "reports/ReportRenderer.h"
#include "reports/engine/TPageRecorder.h"
#include "support/TempDir.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// A video: its fields by column name, as text.
using Video = std::map<std::string, std::string>;

// Five videos in physical order; sorted by category and title they read Comedy Hour, Zany
// Days (Comedy), Blue Moon, Night Train (Drama), Western Sun (Western).
inline const std::vector<Video> &reportVideos()
{
    // Built once on first call and shared by every caller; callers that need more rows copy it.
    // Columns absent from a map are never set: list prices 12.5 + 1234.5 + 8 + 20 give the
    // 1,275.00 grand total the tests expect, and purchase prices 10 + 1000 + 15 give 1,025.00.
    static const std::vector<Video> videos{
        {{"Title", "Night Train"},
         {"MediaNum", "T-001"},
         {"Year", "1990"},
         {"Category", "Drama"},
         {"Rating", "PG"},
         {"PersonalRa", "Good"},
         {"Star1", "Tom Hanks"},
         {"ListPrice", "12.5"},
         {"PurchPrice", "10"},
         {"OscarNom", "Best Picture"}},
        {{"Title", "Blue Moon"},
         {"MediaNum", "T-002"},
         {"Year", "1970"},
         {"Category", "Drama"},
         {"Rating", "R"},
         {"ListPrice", "1234.5"},
         {"PurchPrice", "1000"}},
        {{"Title", "Comedy Hour"},
         {"MediaNum", "T-003"},
         {"Year", "1970"},
         {"Category", "Comedy"},
         {"PersonalRa", "Poor"},
         {"ListPrice", "8"}},
        {{"Title", "Zany Days"},
         {"MediaNum", "T-004"},
         {"Year", "1985"},
         {"Category", "Comedy"},
         {"Star2", "Ann Lee"}},
        {{"Title", "Western Sun"},
         {"MediaNum", "T-005"},
         {"Year", "1981"},
         {"Category", "Western"},
         {"ListPrice", "20"},
         {"PurchPrice", "15"},
         {"OscarAward", "Best Score"}},
    };
    return videos;
}

// The videos in a database sorted by a given index expression, the table open shared.
class ReportFixture {
public:
    // The default key is the category, then the first 20 characters of the title, both
    // upper-cased, which yields the order described above reportVideos; tests that group by year
    // pass their own expression.
    explicit ReportFixture(const std::string &sortExpression = "UPPER(Category)+UPPER(LEFT(Title,20))",
                           const std::vector<Video> &videos = reportVideos())
    {
        path = dir.file("MASTER.DBF");
        db::Table create, check;
        // makeNewDB is given two scratch tables and the scripted platform; a false result aborts
        // the fixture with the path in the message.
        if (!db::makeNewDB(create, check, scripted, path))
            throw std::runtime_error("cannot create " + path);
        db::Table t;
        t.setPath(path);
        // The bulk load runs under an exclusive open, and the index is replaced only after the
        // table is closed again.
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        for (const Video &v : videos) {
            t.append();
            for (const auto &[column, value] : v)
                t.setText(column, value);
            t.post();
        }
        t.close();
        // The index is rebuilt after the close, so it is built over every appended record.
        db::replaceSortIndex(t, sortExpression);
        table.setPath(path);
        table.selectIndex(db::SortIndexTag);
        // This shared table is the one that tests filter and reports read.
        table.open(db::OpenMode::Shared);
    }

    // The sort order is copied as given and has to agree with the expression the fixture was built
    // with; the year-grouping tests change both together. recordsInScope picks the record list
    // from the table and the searchOnly flag.
    reports::ReportInput input(std::array<int, 4> sortOrder = {14, 1, 0, 0}, bool searchOnly = false)
    {
        reports::ReportInput in;
        in.table = &table;
        in.records = reports::recordsInScope(table, searchOnly);
        in.sortOrder = sortOrder;
        for (const db::FieldInfo &f : db::fieldTable())
            in.displayNames[std::size_t(f.number - 1)] = std::string(f.displayName);
        // A fixed date keeps every footer's text the same from run to run.
        in.today = "1/2/2025";
        return in;
    }

    // Runs a report to a text file and answers its lines (CR LF taken off), or nothing when the
    // file was not written.
    std::vector<std::string> textLines(const reports::ReportDefinition &d, reports::ReportInput in)
    {
        // Every run writes the same REPORT.TXT, so a second call in one test reads that run's
        // output, not the first one's.
        const std::string out = dir.file("REPORT.TXT");
        FakeDevice printer;
        // The recorder measures against the FakeDevice. The engine is prepared, the renderer is
        // connected to the recorder's events, and Execute drives the whole run before the file is
        // read.
        reports::engine::TPageRecorder recorder(&printer);
        reports::prepareReportEngine(recorder);
        reports::ReportRenderer renderer(d, std::move(in), reports::OutputMode::TextFile, out);
        renderer.connect(recorder);
        recorder.Execute();
        return readLines(out);
    }

    static std::vector<std::string> readLines(const std::string &file)
    {
        // Binary mode keeps the CR LF pairs intact so that they can be checked.
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        std::vector<std::string> lines;
        std::size_t at = 0;
        // Every line, the last one included, must end in CR LF, and a trailing fragment throws:
        // "A\r\nB\r\n" gives {"A", "B"}, while "A\r\nB" throws.
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos)
                throw std::runtime_error("a line without CR LF in " + file);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    // Declared before table, so it is built first and destroyed after the table is destroyed.
    TempDir dir;
    std::string path;
    // Passed to makeNewDB; tests also queue dialog answers on it and read back its recorded calls.
    platform::ScriptedPlatform scripted;
    db::Table table;
};
