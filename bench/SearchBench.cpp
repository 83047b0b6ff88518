// Finding records in a collection of 100,000 videos: a three-level search applied and shown
// (beside SQLite's count(*) with the same predicates on the same data), scrolling the
// filtered grid, Locate Next from the first record to one near the end, and search and
// replace changing one field of every record with the sort index rebuilt.

#include "VideoGenerator.h"
#include "browse/LocateRules.h"
#include "browse/SearchReplaceRules.h"
#include "browse/SearchRules.h"
#include "browse/VideoTableModel.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "settings/Settings.h"
#include "state/ProgramState.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <filesystem>

namespace {

constexpr int Records = 100000;
constexpr int ScreenRows = 40;
const char *const SortExpression = "Upper(Left(Title,20))+STR(Year,8,0)";

struct Collection {
    TempDir dir;
    std::string path = dir.file("MASTER.DBF");

    Collection()
    {
        db::Table t;
        t.setPath(path);
        t.create(db::videoColumns());
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        VideoGenerator generator;
        for (int i = 0; i < Records; ++i) {
            t.append();
            for (const db::FieldInfo &f : db::fieldTable())
                t.setText(f.number - 1, generator.value(f, i));
            t.setText("Viewed", "No"); // the field search and replace changes in every record
            t.post();
        }
        t.flush();
        t.close();
        t.addIndexTag(db::SortIndexTag, SortExpression);
    }
};

Collection &collection()
{
    static Collection c;
    return c;
}

// A text row, a Year between row and a Key Words row, one level each.
app::SearchCriteria threeLevels()
{
    app::SearchCriteria c;
    c.items.push_back({"STORM GOLD", 0, 0, 1, app::OpContains, true, false});
    c.items.push_back({"1950", 1950, 0, 11, app::OpGreater, false, false});
    c.items.push_back({"1955", 1955, 0, 11, app::OpLess, true, false});
    c.items.push_back({"99999 88888", 0, 0, 26, app::OpAnyWord, true, false});
    return c;
}
const char *const SqlWhere = "upper(title) LIKE '%STORM GOLD%' OR (year > 1950 AND year < 1955) OR "
                             "keywords LIKE '%99999%' OR keywords LIKE '%88888%'";

struct Program {
    platform::ScriptedPlatform scripted;
    platform::Platform platform = scripted.platform();
    app::ProgramState state{platform};

    explicit Program(const std::string &path)
    {
        state.sortExpression = SortExpression;
        state.table.setPath(path);
        state.table.selectIndex(db::SortIndexTag);
        state.table.open(db::OpenMode::Shared);
    }
};

void showScreen(const db::Table &table, const std::vector<uint32_t> &rows, size_t first)
{
    for (size_t row = first; row < first + ScreenRows && row < rows.size(); ++row) {
        const db::Record record = table.record(rows[row]);
        for (int column = 0; column < db::FieldCount; ++column)
            benchmark::DoNotOptimize(record.text(column));
    }
}

// Applying the search as Doit does, then the count and the first screen of the grid.
void BM_ThreeLevelSearch(benchmark::State &state)
{
    Program program(collection().path);
    program.state.searchCriteria = threeLevels();
    browse::SearchHooks hooks;
    hooks.enableEndSearch = [&] { program.state.searchOn = true; };
    long count = 0;
    for (auto _ : state) {
        program.state.searchOn = false;
        browse::Doit(program.state, hooks);
        count = program.state.table.recordCount();
        showScreen(program.state.table, program.state.table.visibleRecords(), 0);
    }
    state.counters["matches"] = double(count);
}
BENCHMARK(BM_ThreeLevelSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same data in SQLite, and count(*) with the same predicates (LIKE for "contains").
void BM_SqliteThreeLevelCount(benchmark::State &state)
{
    TempDir dir;
    sqlite3 *sql = nullptr;
    sqlite3_open(dir.file("videos.sqlite").c_str(), &sql);
    std::string create = "CREATE TABLE videos(";
    std::string insert = "INSERT INTO videos VALUES(";
    for (const db::FieldInfo &f : db::fieldTable()) {
        create += std::string(f.number > 1 ? "," : "") + std::string(f.columnName) +
                  (f.type == 'N' ? " REAL" : " TEXT");
        insert += f.number > 1 ? ",?" : "?";
    }
    sqlite3_exec(sql, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(sql, (create + ")").c_str(), nullptr, nullptr, nullptr);
    {
        db::Table t;
        t.setPath(collection().path);
        t.open(db::OpenMode::ReadOnly);
        sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(sql, (insert + ")").c_str(), -1, &statement, nullptr);
        for (t.first(); !t.eof(); t.next()) {
            const db::Record r = t.current();
            for (const db::FieldInfo &f : db::fieldTable()) {
                if (f.type == 'N') {
                    sqlite3_bind_double(statement, f.number, r.number(f.number - 1));
                } else {
                    const std::string text = r.text(f.number - 1);
                    sqlite3_bind_text(statement, f.number, text.c_str(), -1, SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(sql, (std::string("SELECT count(*) FROM videos WHERE ") + SqlWhere).c_str(), -1,
                       &count, nullptr);
    long matches = 0;
    for (auto _ : state) {
        sqlite3_reset(count);
        if (sqlite3_step(count) == SQLITE_ROW)
            matches = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
    sqlite3_close(sql);
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_SqliteThreeLevelCount)->Unit(benchmark::kMillisecond)->Iterations(5);

// The grid's model over the filtered table, screen by screen from the first row to the last
// and back. Filter calls per scroll: 0 means the matching records were not looked for again.
void BM_ScrollFilteredGrid(benchmark::State &state)
{
    Program program(collection().path);
    db::Table &table = program.state.table;
    auto filter = browse::BuildFilter(threeLevels(), table.columns());
    long calls = 0;
    table.setFilter([&](const db::Record &r) {
        ++calls;
        return filter(r);
    });
    settings::Settings settings;
    browse::VideoTableModel model(table, settings);
    model.reload();
    calls = 0;
    for (auto _ : state) {
        const int rows = model.rowCount();
        for (int first = 0; first < rows; first += ScreenRows)
            for (int row = first; row < std::min(rows, first + ScreenRows); ++row)
                for (int column = 0; column < db::FieldCount; ++column)
                    benchmark::DoNotOptimize(model.data(model.index(row, column)));
        for (int first = rows - 1; first >= 0; first -= ScreenRows)
            for (int row = first; row > std::max(-1, first - ScreenRows); --row)
                for (int column = 0; column < db::FieldCount; ++column)
                    benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.counters["rows"] = double(model.rowCount());
    state.counters["filter_calls_per_scroll"] = double(calls) / double(state.iterations());
}
BENCHMARK(BM_ScrollFilteredGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// Locate Next, partial match anywhere in the title, from the first record to the one record
// near the end that holds the value.
void BM_LocateNextToNearTheEnd(benchmark::State &state)
{
    Program program(collection().path);
    db::Table &table = program.state.table;
    table.selectIndex(""); // physical order: the match is the 99,990th record
    const browse::LocateRequest request{"Title", " 99990", browse::PartialMatchAnywhere, false};
    bool found = false;
    for (auto _ : state) {
        table.first();
        found = browse::locateRecord(table, request, true);
    }
    state.counters["found_record"] = found ? double(table.recNo()) : 0;
}
BENCHMARK(BM_LocateNextToNearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(10);

// Search and replace on Viewed, "No" to "Yes" in every record, without confirmation: the
// sort index dropped for the run and rebuilt afterwards, the table shared again.
void BM_ReplaceEveryRecord(benchmark::State &state)
{
    long changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        const std::string path = dir.file("MASTER.DBF");
        std::filesystem::copy_file(collection().path, path);
        std::filesystem::copy_file(std::filesystem::path(collection().path).replace_extension(".MDX"),
                                   dir.file("MASTER.MDX"));
        Program program(path);
        const browse::ReplaceCheck check =
            browse::checkReplace(37, "No", "Yes", program.state.textFormat.date);
        browse::ReplaceCounters counters;
        state.ResumeTiming();
        browse::runSearchAndReplace(program.state, {}, check.values, false, counters);
        state.PauseTiming();
        changed = counters.changed;
        program.state.table.close();
        state.ResumeTiming();
    }
    state.counters["changed"] = double(changed);
}
BENCHMARK(BM_ReplaceEveryRecord)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // the grid model is a QObject
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
