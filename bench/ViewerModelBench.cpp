// The viewer grid's model over a collection of 100,000 videos: what a reset costs (the table
// re-read after an open, a pack or a new filter) and what the first and the last screen of
// rows cost to show, in physical order and in the sort index's order.

#include "VideoGenerator.h"
#include "browse/VideoTableModel.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int Records = 100000;
constexpr int ScreenRows = 40;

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
        VideoGenerator().appendRecords(t, Records);
        t.flush();
        t.close();
        t.addIndexTag(db::SortIndexTag, "Upper(Left(Star1,20))");
    }
};

Collection &collection()
{
    static Collection c;
    return c;
}

// Opens the collection in physical order (0) or in the sort index's order (1).
void openTable(db::Table &table, const benchmark::State &state)
{
    table.setPath(collection().path);
    table.selectIndex(state.range(0) ? db::SortIndexTag : "");
    table.open(db::OpenMode::Shared);
}

void showScreen(browse::VideoTableModel &model, int firstRow)
{
    for (int row = firstRow; row < firstRow + ScreenRows && row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
}

void BM_ModelReset(benchmark::State &state)
{
    db::Table table;
    openTable(table, state);
    settings::Settings settings;
    browse::VideoTableModel model(table, settings);
    for (auto _ : state) {
        table.refresh(); // the change listener reloads the model
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ModelReset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenAndFirstScreen(benchmark::State &state)
{
    settings::Settings settings;
    for (auto _ : state) {
        db::Table table;
        openTable(table, state);
        browse::VideoTableModel model(table, settings);
        showScreen(model, 0);
    }
}
BENCHMARK(BM_OpenAndFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ResetAndScreen(benchmark::State &state)
{
    db::Table table;
    openTable(table, state);
    settings::Settings settings;
    browse::VideoTableModel model(table, settings);
    const bool last = state.range(1) != 0;
    for (auto _ : state) {
        model.reload();
        showScreen(model, last ? model.rowCount() - ScreenRows : 0);
    }
}
BENCHMARK(BM_ResetAndScreen)
    ->ArgNames({"indexed", "last"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Scrolling: a screen of rows already read is served from the cache.
void BM_ScreenFromCache(benchmark::State &state)
{
    db::Table table;
    openTable(table, state);
    settings::Settings settings;
    browse::VideoTableModel model(table, settings);
    showScreen(model, Records / 2);
    for (auto _ : state)
        showScreen(model, Records / 2);
}
BENCHMARK(BM_ScreenFromCache)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
