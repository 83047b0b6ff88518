// The table engine on a collection of 100,000 videos: append, index build (beside SQLite's
// CREATE INDEX on the same keys), ordered walk, filtered count, pack, how little of the table
// an open touches, and posting one record at a time as the record editor does.

#include "VideoGenerator.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "platform/Messages.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The record count for the shared collection and for each append run.
constexpr int Records = 100000;
// The sort key in the table engine's expression language. BM_SqliteCreateIndex indexes the same
// four keys: the upper-cased first 20 title characters, year, purchase date and list price.
const char *const SortExpression = "Upper(Left(Title,20))+STR(Year,8,0)+DTOS(PurchDate)+STR(ListPrice,12,2)";

// Answers every message with Ok at once, so database creation can run without a person present.
class SilentMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};

// One generated database shared by the benchmarks that only read it.
struct Collection {
    TempDir dir;
    std::string path = dir.file("MASTER.DBF");

    // Creates an empty database at path, then opens it exclusively and appends Records generated
    // videos. Sync on post is off, and a single flush comes at the end. No sort index is built
    // here; openSorted builds one when first needed.
    Collection()
    {
        db::Table create, check;
        SilentMessages messages;
        db::makeNewDB(create, check, messages, path);
        db::Table t;
        t.setPath(path);
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        VideoGenerator().appendRecords(t, Records);
        t.flush();
    }
    // The table file's size in MiB.
    double megabytes() const { return double(std::filesystem::file_size(path)) / (1 << 20); }
};

// A function-local static, so the collection is generated once on the first call and shared by
// every later benchmark until the program exits.
Collection &collection()
{
    static Collection c;
    return c;
}

// ru_maxrss is in kilobytes on Linux, hence the division by 1024. It is the peak of the whole
// benchmark process so far, including the shared collection, not of this benchmark alone.
void reportMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
    state.counters["table_MB"] = collection().megabytes();
}

void BM_AppendAll(benchmark::State &state)
{
    for (auto _ : state) {
        // Creating a fresh database in its own directory is left out of the timing. The
        // destructors of t, generator and dir still run after ResumeTiming, at the end of the loop
        // body, so they are timed.
        state.PauseTiming();
        TempDir dir;
        const std::string path = dir.file("APPEND.DBF");
        db::Table create, check, t;
        SilentMessages messages;
        db::makeNewDB(create, check, messages, path);
        t.setPath(path);
        t.open(db::OpenMode::Shared);
        t.setSyncOnPost(false); // a bulk load: one sync at the end
        VideoGenerator generator;
        state.ResumeTiming();
        generator.appendRecords(t, Records);
        t.flush();
    }
    // With Iterations(1), this reports Records items.
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_AppendAll)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildSortIndex(benchmark::State &state)
{
    Collection &c = collection();
    for (auto _ : state) {
        db::Table t;
        t.setPath(c.path);
        // Each pass builds the sort index again from a fresh, unopened Table on the shared
        // collection.
        db::replaceSortIndex(t, SortExpression);
    }
    reportMemory(state);
}
BENCHMARK(BM_BuildSortIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same keys indexed by SQLite over the same data, for comparison.
void BM_SqliteCreateIndex(benchmark::State &state)
{
    Collection &c = collection();
    TempDir dir;
    sqlite3 *sql = nullptr;
    sqlite3_open(dir.file("videos.sqlite").c_str(), &sql);
    // Syncing and the journal are turned off on the SQLite side.
    sqlite3_exec(sql, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
                      "CREATE TABLE videos(title TEXT, year INTEGER, purchdate TEXT, listprice REAL)",
                 nullptr, nullptr, nullptr);
    {
        db::Table t;
        t.setPath(c.path);
        t.open(db::OpenMode::ReadOnly);
        sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO videos VALUES(?,?,?,?)", -1, &insert, nullptr);
        // Copies every record into SQLite inside one transaction, before the timed loop starts.
        for (t.first(); !t.eof(); t.next()) {
            const db::Record r = t.current();
            const std::string title = r.text("Title");
            const std::string date = r.date("PurchDate").toStorage();
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text, because title and date
            // go out of scope on each pass.
            sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, static_cast<int>(r.number("Year")));
            sqlite3_bind_text(insert, 3, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, r.number("ListPrice"));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Only CREATE INDEX is timed. The drop runs paused so that the next pass can create an index
    // of the same name again.
    for (auto _ : state) {
        sqlite3_exec(sql, "CREATE INDEX sortkey ON videos(upper(substr(title,1,20)), year, purchdate, listprice)",
                     nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(sql, "DROP INDEX sortkey", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(sql);
}
BENCHMARK(BM_SqliteCreateIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

// Builds the sort index only when the tag is missing, so the first caller pays for it and later
// callers reuse it. The tag is selected before open so that first/next follow index order.
void openSorted(db::Table &t)
{
    t.setPath(collection().path);
    if (!t.hasIndexTag(db::SortIndexTag))
        db::replaceSortIndex(t, SortExpression);
    t.selectIndex(db::SortIndexTag);
    t.open(db::OpenMode::Shared);
}

void BM_WalkIndexOrder(benchmark::State &state)
{
    db::Table t;
    openSorted(t);
    for (auto _ : state) {
        t.refresh(); // read the tag afresh each time
        size_t length = 0;
        for (t.first(); !t.eof(); t.next()) {
            const db::Record r = t.current();
            // Summing the lengths gives the reads a result, and DoNotOptimize keeps that result,
            // so the walk cannot be dropped.
            length += r.text("Title").size() + r.text("Year").size() + r.text("PurchDate").size();
        }
        benchmark::DoNotOptimize(length);
    }
    reportMemory(state);
}
BENCHMARK(BM_WalkIndexOrder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilteredCount(benchmark::State &state)
{
    db::Table t;
    openSorted(t);
    // Column numbers are looked up once, outside the loop, so the filter reads columns by number
    // instead of by name.
    const int title = t.columnIndex("Title"), year = t.columnIndex("Year"), price = t.columnIndex("ListPrice");
    long count = 0;
    for (auto _ : state) {
        // The lambda copies the three column numbers. Each pass times setting the filter and
        // counting the visible records; count keeps the last result for the "visible" counter.
        t.setFilter([=](const db::Record &r) {
            // A record is visible when its year is at least 1950, its price is under 50 and its
            // raw title contains "Star" (a case-sensitive find).
            return r.number(year) >= 1950 && r.number(price) < 50 && r.raw(title).find("Star") != std::string::npos;
        });
        count = t.recordCount();
    }
    state.counters["visible"] = double(count);
    reportMemory(state);
}
BENCHMARK(BM_FilteredCount)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PackEveryTenthDeleted(benchmark::State &state)
{
    for (auto _ : state) {
        // The setup runs paused: copy the collection, build its index, open it and delete every
        // tenth record in index order. Only pack is timed.
        state.PauseTiming();
        TempDir dir;
        const std::string path = dir.file("PACK.DBF");
        std::filesystem::copy_file(collection().path, path);
        db::Table t;
        t.setPath(path);
        db::replaceSortIndex(t, SortExpression);
        t.selectIndex(db::SortIndexTag);
        t.open(db::OpenMode::Exclusive);
        const auto &all = t.orderedRecords();
        // Record numbers are copied out before any deletion, so the deletions never run while
        // iterating over `all`. For 100,000 records this gives positions 0, 10, …, 99,990, which
        // is 10,000 deletions.
        std::vector<uint32_t> doomed;
        for (size_t i = 0; i < all.size(); i += 10)
            doomed.push_back(all[i]);
        for (uint32_t r : doomed) {
            t.goToRecord(r);
            t.deleteRecord();
        }
        state.ResumeTiming();
        t.pack();
    }
    reportMemory(state);
}
BENCHMARK(BM_PackEveryTenthDeleted)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening and reaching the first record in index order: time, and the share of the table
// file's pages that were read (the page cache is emptied of the file first).
void BM_OpenToFirstRecord(benchmark::State &state)
{
    const std::string path = collection().path;
    db::Table warm;
    // This open builds the sort index if it is missing, so no timed pass pays for building it.
    openSorted(warm);
    warm.close();
    double fraction = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const int fd = ::open(path.c_str(), O_RDONLY);
            // Dirty pages are written first, so that POSIX_FADV_DONTNEED can drop every cached
            // page of the file.
            fdatasync(fd);
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        state.ResumeTiming();
        db::Table t;
        openSorted(t);
        // Reading Title makes the open go as far as the first record in index order.
        benchmark::DoNotOptimize(t.text("Title"));
        state.PauseTiming();
        // Runs paused: maps the file and asks mincore which of its pages are resident. These are
        // the pages that the open and the first read brought in.
        const int fd = ::open(path.c_str(), O_RDONLY);
        const size_t size = std::filesystem::file_size(path);
        void *map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        // Rounds up to whole 4096-byte pages; for example, a 10,000-byte file counts as 3 pages.
        const size_t pages = (size + 4095) / 4096;
        std::vector<unsigned char> resident(pages);
        mincore(map, size, resident.data());
        size_t in = 0;
        // The low bit of each mincore byte marks a resident page.
        for (unsigned char r : resident)
            in += r & 1;
        // Only the last pass's fraction is reported.
        fraction = double(in) / double(pages);
        munmap(map, size);
        ::close(fd);
        state.ResumeTiming();
    }
    state.counters["table_pages_read_pct"] = fraction * 100;
}
BENCHMARK(BM_OpenToFirstRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

// A collection the editing benchmarks change, apart from the one the others only read.
struct EditedCollection {
    TempDir dir;
    std::string path = dir.file("EDITED.DBF");

    // Builds 20,000 videos with generator seed 7. The sort index is created on the still-empty
    // table, before any appends.
    EditedCollection()
    {
        db::Table create, check;
        SilentMessages messages;
        db::makeNewDB(create, check, messages, path);
        db::Table t;
        t.setPath(path);
        db::replaceSortIndex(t, SortExpression);
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        VideoGenerator(7).appendRecords(t, 20000);
        t.flush();
    }
};

EditedCollection &editedCollection()
{
    // Built once and shared by both editing benchmarks, so each one starts from whatever the other
    // left behind.
    static EditedCollection c;
    return c;
}

// The record editor's Update & Exit on existing records: each post changes the sort key and
// has reached the disk when it returns.
void BM_PostEdits(benchmark::State &state)
{
    constexpr int Posts = 100;
    db::Table t;
    t.setPath(editedCollection().path);
    t.selectIndex(db::SortIndexTag);
    t.open(db::OpenMode::Shared);
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < Posts; ++i) {
            // Record numbers are 1 + (i * 197) % 20000, giving 1, 198, …, 19,504. Since 99 * 197 =
            // 19,503 never wraps, the 100 records are distinct.
            t.goToRecord(static_cast<uint32_t>(1 + (i * 197) % 20000));
            t.edit();
            // Putting the round in the title makes every post change the value, and so the sort
            // key, compared with the previous pass.
            t.setText("Title", "Edited " + std::to_string(round) + " " + std::to_string(i));
            t.post();
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * Posts);
}
BENCHMARK(BM_PostEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

// The record editor's Add: one new record at a time, each on disk when post returns.
void BM_PostAppends(benchmark::State &state)
{
    constexpr int Posts = 100;
    db::Table t;
    t.setPath(editedCollection().path);
    t.selectIndex(db::SortIndexTag);
    t.open(db::OpenMode::Shared);
    VideoGenerator generator(11);
    // Each pass posts 100 more records, so the table grows across passes and runs.
    for (auto _ : state)
        generator.appendRecords(t, Posts);
    state.SetItemsProcessed(state.iterations() * Posts);
}
BENCHMARK(BM_PostAppends)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
