// The page recorder and its stream over a long report: 2,000 pages of 60 text lines recorded,
// the whole stream replayed into a PDF file, and page 1,000 replayed alone, which the stream's
// page index reaches without reading the pages before it.

#include "reports/engine/PageStreamReader.h"
#include "reports/engine/TPageRecorder.h"
#include "reports/engine/TStreamPrinter.h"
#include "reports/engine/qt/QtPrinterDevice.h"
#include "support/TempDir.h"

#include "platform/Messages.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace reports::engine;

namespace {

// 2,000 pages of 60 lines each is 120,000 lines.
constexpr int Pages = 2000;
constexpr int LinesPerPage = 60;

// Answers every message with Ok, so replay never waits for a person.
class NoMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};

// Text bytes of the lines the programme writes.
std::size_t g_textBytes = 0;

// Sets the margins and 6 lines per inch, and installs a page callback that writes 60 lines and
// adds their lengths to g_textBytes. The callback returns page < Pages, so it asks for another
// page until page 2,000 is written.
void longReport(TPageBase &engine)
{
    engine.SetMarginTop(0.5);
    engine.SetMarginBottom(0.5);
    engine.SetMarginLeft(0.5);
    engine.SetLinesPerInch(6);
    engine.OnPrintPage = [](TPageBase &e, int page) {
        e.ChooseFont("Arial", 8);
        for (int line = 1; line <= LinesPerPage; ++line) {
            const std::string text = "Page " + std::to_string(page) + ", line " + std::to_string(line) +
                                     ": The quick brown fox jumps over the lazy dog";
            g_textBytes += text.size();
            e.TextAtLeft(text, 0.5);
            e.AdvanceLine();
        }
        return page < Pages;
    };
}

// Records the whole report through the measuring device and returns the recorded stream.
PageStreamBytes recordLongReport(QtPrinterDevice &measuring)
{
    TPageRecorder recorder(&measuring);
    longReport(recorder);
    recorder.Execute();
    return recorder.Stream();
}

void BM_Record2000Pages(benchmark::State &state)
{
    TempDir dir;
    QtPrinterDevice measuring(QString::fromStdString(dir.file("unused.pdf")));
    std::size_t size = 0;
    for (auto _ : state) {
        // The reset makes g_textBytes count only the last recording.
        g_textBytes = 0;
        size = recordLongReport(measuring).size();
    }
    const double items = double(Pages) * LinesPerPage;
    state.counters["stream_MB"] = double(size) / 1e6;
    // For example, a 10,000,000-byte stream with 6,000,000 text bytes gives 4,000,000 / 120,000 ≈
    // 33.3 bytes per line beyond the text.
    state.counters["bytes_per_item_beyond_text"] = (double(size) - double(g_textBytes)) / items;
}
BENCHMARK(BM_Record2000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Replay2000PagesToPdf(benchmark::State &state)
{
    TempDir dir;
    QtPrinterDevice measuring(QString::fromStdString(dir.file("unused.pdf")));
    // The stream is recorded once, before the loop. Each pass replays it through a new PDF device
    // and printer.
    const PageStreamBytes stream = recordLongReport(measuring);
    NoMessages messages;
    for (auto _ : state) {
        QtPrinterDevice pdf(QString::fromStdString(dir.file("all.pdf")));
        TStreamPrinter printer(&pdf, messages);
        printer.SetStream(&stream);
        printer.PrintAll();
    }
}
BENCHMARK(BM_Replay2000PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplayPage1000Alone(benchmark::State &state)
{
    TempDir dir;
    QtPrinterDevice measuring(QString::fromStdString(dir.file("unused.pdf")));
    const PageStreamBytes stream = recordLongReport(measuring);
    NoMessages messages;
    for (auto _ : state) {
        QtPrinterDevice pdf(QString::fromStdString(dir.file("one.pdf")));
        TStreamPrinter printer(&pdf, messages);
        printer.SetStream(&stream);
        // Prints from page 1,000 to page 1,000 only.
        printer.PrintPages(1000, 1000, 1);
    }
}
BENCHMARK(BM_ReplayPage1000Alone)->Unit(benchmark::kMillisecond);

// Opening the stream and finding page 1,000: the index, not a walk through 999 pages.
void BM_FindPage1000(benchmark::State &state)
{
    TempDir dir;
    QtPrinterDevice measuring(QString::fromStdString(dir.file("unused.pdf")));
    const PageStreamBytes stream = recordLongReport(measuring);
    for (auto _ : state) {
        // The reader is built inside the loop, so the timing includes opening the stream as well
        // as the lookup.
        const PageStreamReader reader(stream);
        benchmark::DoNotOptimize(reader.indexOfPage(1000));
    }
}
BENCHMARK(BM_FindPage1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so that Qt starts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already taken the arguments it recognizes from argv, so Initialize parses
    // the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
