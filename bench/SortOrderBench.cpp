// Changing the sort order of a collection of 100,000 videos, as Ok in the sort order dialog
// does it: the tag NewIndex rebuilt over the new expression with the table held exclusively,
// the settings written, the table reopened shared, and the grid's first screen read.

#include "VideoGenerator.h"
#include "state/ProgramState.h"
#include "browse/SortOrderChange.h"
#include "db/VideoDatabase.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Records = 100000;
constexpr int ScreenRows = 30;

struct Collection {
    TempDir dir;
    std::string path = dir.file("MASTER.DBF");

    Collection()
    {
        setenv("RELLDG_WINDIR", dir.path().c_str(), 1); // the settings file goes here too
        platform::ScriptedPlatform scripted;
        db::Table create, check;
        db::makeNewDB(create, check, scripted, path);
        db::Table t;
        t.setPath(path);
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        VideoGenerator().appendRecords(t, Records);
        t.flush();
    }
};

Collection &collection()
{
    static Collection c;
    return c;
}

const browse::SortLevels Orders[] = {
    {1, 0, 0, 0},    // one text key
    {11, 1, 0, 0},   // year, then title
    {14, 1, 11, 35}, // four keys of three kinds
    {0, 0, 0, 0},    // physical order
};

void BM_ChangeSortOrder(benchmark::State &state)
{
    const browse::SortLevels &levels = Orders[state.range(0)];
    platform::ScriptedPlatform scripted;
    platform::Platform services = scripted.platform();
    app::ProgramState program(services);
    program.table.setPath(collection().path);
    program.table.open(db::OpenMode::Shared);
    size_t shown = 0;
    for (auto _ : state) {
        const auto outcome = browse::applySortOrder(program, levels, [&] {
            // The grid's first screen: row positions, then every field of the visible rows.
            const auto &rows = program.table.visibleRecords();
            for (size_t r = 0; r < rows.size() && r < ScreenRows; ++r) {
                const db::Record record = program.table.record(rows[r]);
                for (int c = 0; c < db::FieldCount; ++c)
                    shown += record.text(c).size();
            }
        });
        if (outcome != browse::SortOrderOutcome::Applied)
            state.SkipWithError("the sort order was not applied");
    }
    benchmark::DoNotOptimize(shown);
    state.SetLabel(program.sortExpression.empty() ? "(physical order)" : program.sortExpression);
}
BENCHMARK(BM_ChangeSortOrder)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
