// Export and import on a collection of 100,000 videos, beside the tools a user might take
// instead: reading the table file with cat, GDAL's ogr2ogr to CSV, a python3-dbfread script
// writing CSV, and SQLite importing the same CSV and indexing the same four keys.
//
// Every measured run is a child process, so its peak memory (peak_rss_MB, against table_MB)
// and its processor time (cpu_s) are its own. Tools that are not installed are skipped.

#include "VideoGenerator.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "exchange/Exporter.h"
#include "exchange/Importer.h"
#include "exchange/Progress.h"
#include "platform/Messages.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The record count expected from each export and import; a run with any other count fails.
constexpr int Records = 100000;
const char *const SortExpression = "Upper(Left(Title,20))+STR(Year,8,0)+DTOS(PurchDate)+STR(ListPrice,12,2)";

class SilentMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};

// Creates an empty database and builds its sort index without adding any records. Collection uses
// it, and so does each import pass for its target.
void makeDatabase(const std::string &path)
{
    db::Table create, check;
    SilentMessages messages;
    db::makeNewDB(create, check, messages, path);
    db::Table t;
    t.setPath(path);
    db::replaceSortIndex(t, SortExpression);
}

struct Collection {
    TempDir dir;
    std::string path = dir.file("MASTER.DBF");
    std::string text = dir.file("VIDEOS.TXT");

    Collection()
    {
        makeDatabase(path);
        db::Table t;
        t.setPath(path);
        t.selectIndex(db::SortIndexTag);
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        VideoGenerator().appendRecords(t, Records);
        t.flush();
        t.close();
        // The text file the import benchmarks read, written once by our export.
        t.open(db::OpenMode::ReadOnly);
        // The export runs on the table reopened read-only after the close.
        exchange::ExportRequest r = allFields(text);
        exchange::NoProgress none;
        exchange::exportText(t, r, none);
    }

    // Lists every field of fieldTable in table order, with its display name as the column title,
    // for export to target.
    static exchange::ExportRequest allFields(const std::string &target)
    {
        exchange::ExportRequest r;
        for (const db::FieldInfo &f : db::fieldTable()) {
            r.fields.push_back(f.number);
            r.titles.emplace_back(f.displayName);
        }
        r.path = target;
        return r;
    }
    double megabytes() const { return double(std::filesystem::file_size(path)) / (1 << 20); }
};

Collection &collection()
{
    static Collection c;
    return c;
}

// The result of one child run: wall seconds, user plus system processor seconds, peak MB, and the
// exit status (-1 when the child did not exit normally).
struct Usage {
    double seconds = 0;
    double cpu = 0;
    double peakMB = 0;
    int status = 0;
};

// Forks, and the child leaves through _exit with the callback's result, so no static destructors
// run in the child, including the inherited Collection's. wait4 returns only that child's resource
// use. The wall time runs from before the fork to after the wait, so it includes process start and
// exit.
Usage measured(const std::function<int()> &child)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Usage u;
    u.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 1 s 700,000 µs of user time plus 0 s 400,000 µs of system time gives 1 +
    // 1,100,000 / 1e6 = 2.1 s.
    u.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    u.peakMB = double(usage.ru_maxrss) / 1024;
    u.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return u;
}

// The child replaces itself with /bin/sh -c line. execl returns only when it fails, in which case
// the child exits with 127.
Usage command(const std::string &line)
{
    return measured([&] {
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char *>(nullptr));
        return 127;
    });
}

// std::system runs the check through the shell and returns 0 only when the command succeeded.
bool have(const char *check)
{
    return std::system(check) == 0;
}

void run(benchmark::State &state, const std::function<Usage()> &once)
{
    // Getting the collection here builds it in the parent before any fork, so every child inherits
    // it instead of generating its own.
    Collection &c = collection();
    Usage last;
    for (auto _ : state) {
        last = once();
        // The manual time is the child's wall time. A non-zero status marks the benchmark as
        // errored and ends the loop.
        state.SetIterationTime(last.seconds);
        if (last.status != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    // The counters come from the last run only.
    state.counters["cpu_s"] = last.cpu;
    state.counters["peak_rss_MB"] = last.peakMB;
    state.counters["table_MB"] = c.megabytes();
}

void BM_CatTableFile(benchmark::State &state)
{
    const std::string path = collection().path;
    command("cat '" + path + "' > /dev/null"); // into the page cache
    run(state, [&] { return command("cat '" + path + "' > /dev/null"); });
}
BENCHMARK(BM_CatTableFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int exportWith(bool text, const std::string &target)
{
    db::Table t;
    t.setPath(collection().path);
    t.selectIndex(db::SortIndexTag);
    t.open(db::OpenMode::Shared);
    exchange::NoProgress none;
    const exchange::ExportRequest r = Collection::allFields(target);
    // The child's exit status is 0 only when exactly Records rows were exported, whether as text
    // or as dBase.
    return (text ? exchange::exportText(t, r, none) : exchange::exportDBase(t, r, none)) == Records ? 0 : 1;
}

void BM_ExportText(benchmark::State &state)
{
    const std::string target = collection().dir.file("OUT.TXT");
    run(state, [&] { return measured([&] { return exportWith(true, target); }); });
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ExportDBase(benchmark::State &state)
{
    const std::string target = collection().dir.file("OUT.DBF");
    run(state, [&] { return measured([&] { return exportWith(false, target); }); });
}
BENCHMARK(BM_ExportDBase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_Ogr2OgrCsv(benchmark::State &state)
{
    if (!have("command -v ogr2ogr >/dev/null 2>&1")) {
        state.SkipWithError("ogr2ogr is not installed (gdal-bin)");
        return;
    }
    Collection &c = collection();
    const std::string target = c.dir.file("ogr.csv");
    run(state, [&] {
        // The previous CSV is removed so that each run writes a new file.
        std::filesystem::remove(target);
        return command("ogr2ogr -f CSV '" + target + "' '" + c.path + "' 2>/dev/null");
    });
}
BENCHMARK(BM_Ogr2OgrCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_DbfreadCsv(benchmark::State &state)
{
    if (!have("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1")) {
        state.SkipWithError("python3-dbfread is not installed");
        return;
    }
    Collection &c = collection();
    const std::string script = c.dir.file("dbfread_csv.py");
    // The script reads the table as cp1252 and writes a header row and then every record, with all
    // values quoted.
    std::ofstream(script) << "import csv, sys\n"
                             "from dbfread import DBF\n"
                             "t = DBF(sys.argv[1], encoding='cp1252')\n"
                             "with open(sys.argv[2], 'w', newline='', encoding='cp1252') as f:\n"
                             "    w = csv.writer(f, quoting=csv.QUOTE_ALL)\n"
                             "    w.writerow(t.field_names)\n"
                             "    for r in t:\n"
                             "        w.writerow(r.values())\n";
    run(state, [&] {
        return command("/usr/bin/python3 '" + script + "' '" + c.path + "' '" + c.dir.file("dbfread.csv") +
                       "'");
    });
}
BENCHMARK(BM_DbfreadCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ImportText(benchmark::State &state)
{
    Collection &c = collection();
    const std::string target = c.dir.file("IMPORT.DBF");
    run(state, [&] {
        // A new, empty, indexed target is made in the parent, outside the child's measured time.
        makeDatabase(target);
        return measured([&] {
            db::Table t;
            t.setPath(target);
            t.selectIndex(db::SortIndexTag);
            t.open(db::OpenMode::Shared);
            exchange::ImportRequest r;
            r.path = c.text;
            // Pairs the text's columns, in order, with fields 1 to FieldCount.
            for (int i = 1; i <= db::FieldCount; ++i)
                r.pairing.push_back(i);
            exchange::NoProgress none;
            // The exit status is 0 only when exactly Records records were imported.
            return exchange::importRecords(t, r, none) == Records ? 0 : 1;
        });
    });
}
BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_SqliteImportAndIndex(benchmark::State &state)
{
    if (!have("command -v sqlite3 >/dev/null 2>&1")) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    Collection &c = collection();
    const std::string database = c.dir.file("videos.sqlite");
    run(state, [&] {
        // Removing the database lets .import create the videos table afresh each run. That table
        // takes its column names from the CSV's header row, which is why the index quotes the
        // display names "Purch Date" and "List Price".
        std::filesystem::remove(database);
        return command("sqlite3 '" + database +
                       "' 'PRAGMA journal_mode=OFF;' 'PRAGMA synchronous=OFF;' '.mode csv' '.import \"" +
                       c.text +
                       "\" videos' 'CREATE INDEX sortkey ON videos(upper(substr(\"Title\",1,20)), \"Year\", "
                       "\"Purch Date\", \"List Price\");' > /dev/null");
    });
}
BENCHMARK(BM_SqliteImportAndIndex)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
