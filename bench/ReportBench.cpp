// Reports over a collection of 100,000 videos, beside our own export of the same records to
// delimited text: the "Title and Media Number Report" written to a text file, and recorded
// for the preview (when page 1 can be seen, how long the whole recording takes, peak memory
// against the table file's size).
//
// Every measured run is a child process, so that its peak memory (peak_rss_MB) is its own;
// the child times its own work (the manual time, run_s), without process and toolkit start-up;
// page1_s is when page 1 of the recording is drawn in the preview's bitmap.

#include "VideoGenerator.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "exchange/Exporter.h"
#include "exchange/Progress.h"
#include "platform/Messages.h"
#include "reports/ReportDefinitionsFile.h"
#include "reports/ReportRenderer.h"
#include "reports/engine/TPageRecorder.h"
#include "reports/engine/TStreamPreview.h"
#include "reports/engine/qt/QtPreviewView.h"
#include "reports/engine/qt/QtPrinterDevice.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Records = 100000;
const char *const SortExpression = "Upper(Left(Title,20))";
using Clock = std::chrono::steady_clock;

class SilentMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};

struct Collection {
    TempDir dir;
    std::string path = dir.file("MASTER.DBF");

    Collection()
    {
        db::Table create, check;
        SilentMessages messages;
        db::makeNewDB(create, check, messages, path);
        db::Table t;
        t.setPath(path);
        db::replaceSortIndex(t, SortExpression);
        t.selectIndex(db::SortIndexTag);
        t.open(db::OpenMode::Exclusive);
        t.setSyncOnPost(false);
        VideoGenerator().appendRecords(t, Records);
        t.flush();
    }
    double megabytes() const { return double(std::filesystem::file_size(path)) / (1 << 20); }
};

Collection &collection()
{
    static Collection c;
    return c;
}

// What a child reports back: its own timings in seconds, by name.
using Timings = std::map<std::string, double>;

struct Usage {
    Timings timings;
    double peakMB = 0;
    int status = 0;
};

Usage measured(const std::function<Timings()> &child)
{
    const std::string report = collection().dir.file("timings.txt");
    std::filesystem::remove(report);
    const pid_t pid = fork();
    if (pid == 0) {
        const Timings t = child();
        std::ofstream out(report);
        for (const auto &[name, seconds] : t)
            out << name << ' ' << seconds << '\n';
        out.close();
        _exit(t.empty() ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Usage u;
    u.peakMB = double(usage.ru_maxrss) / 1024;
    u.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    std::string name;
    double seconds = 0;
    while (in >> name >> seconds)
        u.timings[name] = seconds;
    return u;
}

void run(benchmark::State &state, const std::function<Timings()> &child,
         const std::string &timeName = "run_s")
{
    Usage last;
    for (auto _ : state) {
        last = measured(child);
        if (last.status != 0 || !last.timings.count(timeName)) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(last.timings[timeName]);
    }
    for (const auto &[name, seconds] : last.timings)
        state.counters[name] = seconds;
    state.counters["peak_rss_MB"] = last.peakMB;
    state.counters["table_MB"] = collection().megabytes();
}

db::Table &openTable(db::Table &t)
{
    t.setPath(collection().path);
    t.selectIndex(db::SortIndexTag);
    t.open(db::OpenMode::Shared);
    return t;
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this process so far: on a busy machine a steadier measure than the clock.
double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Timings exportFields(const std::vector<int> &fields)
{
    const auto start = Clock::now();
    const double cpu = processorSeconds();
    db::Table t;
    openTable(t);
    exchange::ExportRequest r;
    for (int f : fields) {
        r.fields.push_back(f);
        r.titles.emplace_back(db::fieldInfo(f).displayName);
    }
    r.path = collection().dir.file("EXPORT.TXT");
    exchange::NoProgress none;
    if (exchange::exportText(t, r, none) != Records)
        return {};
    return {{"run_s", since(start)}, {"cpu_s", processorSeconds() - cpu}};
}

// The report's three fields: media number, title, year.
void BM_ExportReportFields(benchmark::State &state)
{
    run(state, [] { return exportFields({19, 1, 11}); });
}
BENCHMARK(BM_ExportReportFields)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportAllFields(benchmark::State &state)
{
    run(state, [] {
        std::vector<int> all;
        for (const db::FieldInfo &f : db::fieldTable())
            all.push_back(f.number);
        return exportFields(all);
    });
}
BENCHMARK(BM_ExportAllFields)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

reports::ReportInput inputFor(db::Table &t)
{
    reports::ReportInput in;
    in.table = &t;
    in.records = reports::recordsInScope(t, false);
    in.sortOrder = {1, 0, 0, 0};
    for (const db::FieldInfo &f : db::fieldTable())
        in.displayNames[std::size_t(f.number - 1)] = std::string(f.displayName);
    in.today = "1/2/2025";
    return in;
}

// The report as the program runs it: measured on the printer (here a PDF printer).
Timings reportRun(reports::OutputMode mode)
{
    int argc = 1;
    char name[] = "report_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // The printer lives as long as the program; the run starts with opening the table.
    reports::engine::QtPrinterDevice printer(QString::fromStdString(collection().dir.file("UNUSED.PDF")));
    const auto start = Clock::now();
    const double cpu = processorSeconds();
    db::Table t;
    openTable(t);
    const reports::ReportDefinition definition = reports::defaultDefinitions().front();
    reports::engine::PageStreamBytes stream;
    reports::engine::TPageRecorder recorder(&printer);
    recorder.SetStreamMode(reports::engine::smUser);
    recorder.SetStream(&stream);
    reports::prepareReportEngine(recorder);
    reports::ReportRenderer renderer(definition, inputFor(t), mode, collection().dir.file("REPORT.TXT"));
    renderer.connect(recorder);

    Timings timings;
    // Page 1 is on view as soon as it is recorded: the preview replays it into its bitmap.
    QScrollArea box;
    box.resize(800, 600);
    reports::engine::QtPreviewView view(box);
    SilentMessages messages;
    reports::engine::TStreamPreview preview(nullptr, messages);
    preview.SetStreamMode(reports::engine::smUser);
    preview.SetScrollBox(&view);
    recorder.StatusLabel = [&](const std::string &) {
        if (mode != reports::OutputMode::Preview || recorder.PageNumber() != 2)
            return;
        preview.SetStream(&stream);
        preview.StartPreview();
        timings["page1_s"] = since(start);
    };
    recorder.Execute();
    if (!renderer.completed())
        return {};
    timings["run_s"] = since(start);
    timings["cpu_s"] = processorSeconds() - cpu;
    timings["pages"] = recorder.PageNumber();
    timings["stream_MB"] = double(stream.size()) / (1 << 20);
    return timings;
}

void BM_ReportToTextFile(benchmark::State &state)
{
    run(state, [] { return reportRun(reports::OutputMode::TextFile); });
}
BENCHMARK(BM_ReportToTextFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ReportRecordedForPreview(benchmark::State &state)
{
    run(state, [] { return reportRun(reports::OutputMode::Preview); });
}
BENCHMARK(BM_ReportRecordedForPreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A report of more than 5,000 pages (the "Oscar Report", four lines a video) recorded for the
// preview: the longest pause between two pages, when the window system gets its turn
// (max_pause_ms), and, on the finished recording, reading it and showing page 1 again and
// going to the last page, as the preview's navigation does.
Timings longPreview()
{
    int argc = 1;
    char name[] = "report_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    reports::engine::QtPrinterDevice printer(QString::fromStdString(collection().dir.file("UNUSED.PDF")));
    db::Table t;
    openTable(t);
    const reports::ReportDefinition definition = reports::defaultDefinitions()[3];
    reports::engine::PageStreamBytes stream;
    reports::engine::TPageRecorder recorder(&printer);
    recorder.SetStreamMode(reports::engine::smUser);
    recorder.SetStream(&stream);
    reports::prepareReportEngine(recorder);
    reports::ReportRenderer renderer(definition, inputFor(t), reports::OutputMode::Preview);
    renderer.connect(recorder);
    QScrollArea box;
    box.resize(800, 600);
    reports::engine::QtPreviewView view(box);
    SilentMessages messages;
    reports::engine::TStreamPreview preview(nullptr, messages);
    preview.SetStreamMode(reports::engine::smUser);
    preview.SetScrollBox(&view);

    Timings timings;
    auto last = Clock::now();
    double longest = 0;
    recorder.StatusLabel = [&](const std::string &) {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        if (recorder.PageNumber() == 2) {
            preview.SetStream(&stream);
            preview.StartPreview();
        }
        last = Clock::now();
    };
    const auto start = Clock::now();
    recorder.Execute();
    if (!renderer.completed())
        return {};
    timings["run_s"] = since(start);
    timings["pages"] = recorder.PageNumber();
    timings["max_pause_ms"] = longest * 1000;
    const auto reopen = Clock::now();
    preview.SetStream(&stream);
    preview.StartPreview();
    timings["reopen_ms"] = since(reopen) * 1000;
    const auto toLast = Clock::now();
    preview.GoToPage(preview.PageCount());
    timings["last_page_ms"] = since(toLast) * 1000;
    timings["stream_MB"] = double(stream.size()) / (1 << 20);
    return timings;
}

void BM_LongReportInThePreview(benchmark::State &state)
{
    run(state, [] { return longPreview(); });
}
BENCHMARK(BM_LongReportInThePreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    collection();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
