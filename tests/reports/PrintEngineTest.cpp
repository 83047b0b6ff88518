/*
 * Tests the page engine against FakeDevice: the order of job events, page ranges, errors, property
 * ranges, status macros, and cursor and tab geometry. It also tests recording to a page stream,
 * which is then replayed, read back, damaged and previewed. Pixel expectations follow from the
 * fake device's 100 dots per inch, its character width of half the font's pixel height and its
 * font height of 1.2 times the pixel height. TPageCanvas draws straight onto the device.
 * TPageRecorder writes a stream that TStreamPrinter prints and TStreamPreview shows one page at a
 * time.
 */
#include "FakeDevice.h"

#include "reports/engine/EPrintEngine.h"
#include "reports/engine/PageStreamReader.h"
#include "reports/engine/SampleProgramme.h"
#include "reports/engine/TPagePrinter.h"
#include "reports/engine/TPageRecorder.h"
#include "reports/engine/TStreamPreview.h"
#include "reports/engine/TStreamPrinter.h"

#include "platform/scripted/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace reports::engine;

namespace {

bool contains(const std::vector<std::string> &log, const std::string &entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Each page writes its number at the top left; `pages` pages in all.
void numberedPages(TPageBase &engine, int pages, std::vector<std::string> *events = nullptr)
{
    // OnNewPage only logs. OnPrintPage writes the page number one inch from the left and keeps
    // asking for pages until the last one is written, since returning false ends the job.
    engine.OnNewPage = [events](TPageBase &e) {
        if (events)
            events->push_back("new " + std::to_string(e.PageNumber()));
    };
    engine.OnPrintPage = [pages, events](TPageBase &e, int page) {
        if (events)
            events->push_back("page " + std::to_string(page));
        e.TextAtLeft("P" + std::to_string(page), 1);
        return page < pages;
    };
}

// Each test gets a fresh fake printer and a fresh scripted platform.
class EngineTest : public ::testing::Test {
protected:
    FakeDevice printer;
    platform::ScriptedPlatform platform;
};

} // namespace

// ---- the job ----

TEST_F(EngineTest, EventsRunInTheirOrderAndAfterPrintLast)
{
    // One device document holds both pages: a begin, one page break and an end.
    TPageCanvas engine(&printer);
    std::vector<std::string> events;
    engine.OnBeforePrint = [&](TPageBase &) { events.push_back("before"); };
    engine.OnPrintHeader = [&](TPageBase &e) {
        events.push_back("header " + std::to_string(e.PageNumber()));
    };
    engine.OnPrintFooter = [&](TPageBase &e) {
        events.push_back("footer " + std::to_string(e.PageNumber()));
    };
    engine.OnAfterPrint = [&](TPageBase &e) { events.push_back(e.Printing() ? "after printing" : "after"); };
    numberedPages(engine, 2, &events);
    engine.Execute();
    // Header and footer wrap each page event and follow its new-page event; AfterPrint runs once
    // Printing() has turned false.
    EXPECT_EQ(events, (std::vector<std::string>{"before", "new 1", "header 1", "page 1", "footer 1", "new 2",
                                                "header 2", "page 2", "footer 2", "after"}));
    EXPECT_EQ(printer.events, (std::vector<std::string>{"begin Print Engine Report", "page", "end"}));
}

TEST_F(EngineTest, PagesBeforeFirstPageAreComposedButNeverOutput)
{
    TPageCanvas engine(&printer);
    // Pages 1 to 5 all run their events, but only pages 3 and 4 reach the device, each at x = 1
    // inch = 100 pixels.
    engine.SetFirstPage(3);
    engine.SetLastPage(4);
    std::vector<std::string> events;
    numberedPages(engine, 5, &events);
    engine.Execute();
    EXPECT_TRUE(contains(events, "page 1"));
    EXPECT_TRUE(contains(events, "page 5"));
    // There are two sheets: the first from beginDocument and one more from the page break between
    // P3 and P4.
    EXPECT_EQ(printer.sheets, 2);
    EXPECT_EQ(printer.pageCanvas.drawn(),
              (std::vector<std::string>{"text 100,0 P3", "---", "text 100,0 P4"}));

    // The recorder keeps the same pages, numbered as composed.
    TPageRecorder recorder(&printer);
    recorder.SetFirstPage(3);
    recorder.SetLastPage(4);
    numberedPages(recorder, 5);
    recorder.Execute();
    // The stream keeps the composed page numbers 3 and 4, and its header records the page count
    // and the first page.
    const PageStreamReader reader(recorder.Stream());
    ASSERT_EQ(reader.pageCount(), 2);
    EXPECT_EQ(reader.pageNumber(0), 3);
    EXPECT_EQ(reader.pageNumber(1), 4);
    EXPECT_EQ(reader.header().pageCount, 2);
    EXPECT_EQ(reader.header().firstPage, 3);
}

TEST_F(EngineTest, AnExceptionInAPageEventStillEndsTheDocumentAndRunsAfterPrint)
{
    TPageCanvas engine(&printer);
    bool after = false;
    engine.OnAfterPrint = [&](TPageBase &) { after = true; };
    // The event throws on the first page. Execute must still end the document normally, run
    // OnAfterPrint and leave Printing() false before the exception reaches the test.
    engine.OnPrintPage = [](TPageBase &, int) -> bool { throw std::runtime_error("report failed"); };
    EXPECT_THROW(engine.Execute(), std::runtime_error);
    EXPECT_TRUE(after);
    EXPECT_FALSE(engine.Printing());
    EXPECT_EQ(printer.events.back(), "end");
}

TEST_F(EngineTest, StopReportEndsTheJobAfterThePageAndDiscardsTheDocument)
{
    TPageCanvas engine(&printer);
    int calls = 0;
    // Returning true asks for a third page, yet StopReport during page 2 ends the job there, and
    // the device gets an abort instead of an end.
    engine.OnPrintPage = [&](TPageBase &e, int) {
        if (++calls == 2)
            e.StopReport();
        return true;
    };
    engine.Execute();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(engine.Aborted());
    EXPECT_EQ(printer.events.back(), "abort");
}

TEST_F(EngineTest, MisuseRaisesTheEnginesErrors)
{
    TPageCanvas engine(&printer);
    const auto message = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const EPrintEngine &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Drawing or ejecting before Execute has no page to work on.
    EXPECT_EQ(message([&] { engine.TextAtLeft("x", 1); }),
              "Invalid method call.  Print engine is not printing.");
    EXPECT_EQ(message([&] { engine.EjectPage(); }), "Invalid method call.  Print engine is not printing.");
    // Calling Execute from inside a page event trips the already-printing check, and the outer
    // Execute passes the error on.
    engine.OnPrintPage = [&](TPageBase &e, int) {
        e.Execute();
        return false;
    };
    EXPECT_EQ(message([&] { engine.Execute(); }), "Invalid method call.  Print engine already printing.");
    TPageCanvas noDevice(nullptr);
    EXPECT_EQ(message([&] { noDevice.TextWidthOf("x"); }), "Error!  Canvas not yet active.");
    // With neither a printer nor a window device, the recorder has nowhere to measure text.
    TPageRecorder recorder(nullptr, nullptr);
    recorder.OnPrintPage = [](TPageBase &, int) { return false; };
    EXPECT_EQ(message([&] { recorder.Execute(); }),
              "The page recorder needs an owner window when no printers are defined.");
    TPageRecorder withPrinter(&printer);
    // A recorder cannot copy pixels into its stream, so CopyRect fails even when a printer is
    // present.
    withPrinter.OnPrintPage = [](TPageBase &e, int) {
        e.CopyRect(0, 0, 1, 1);
        return false;
    };
    EXPECT_EQ(message([&] { withPrinter.Execute(); }), "CopyRect() not supported in file mode.");
}

TEST_F(EngineTest, WithoutPrintersThePrinterOnlySaysSo)
{
    // With this set, available() reports no printer.
    printer.installed = false;
    TPagePrinter engine(&printer, platform);
    bool ran = false;
    engine.OnBeforePrint = [&](TPageBase &) { ran = true; };
    numberedPages(engine, 1);
    engine.Execute();
    // TPagePrinter stops before any event or device call, and its only action is the message.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(printer.events.empty());
    ASSERT_EQ(platform.calls().size(), 1u);
    EXPECT_EQ(platform.calls()[0].message.text, "No printers are defined, aborting print job.");

    // The recorder of a window measures on its screen instead and says so.
    FakeDevice screen;
    TPageRecorder recorder(&printer, &screen);
    std::string status;
    // %D, %R and %T give device, driver and port; when measuring on the window's screen they read
    // as the preview names expected below.
    recorder.SetStatusFormat("%D/%R/%T");
    recorder.StatusLabel = [&](const std::string &s) { status = s; };
    numberedPages(recorder, 1);
    recorder.Execute();
    EXPECT_EQ(status, "Preview Only/Preview Only/Preview");
    EXPECT_EQ(PageStreamReader(recorder.Stream()).pageCount(), 1);
}

// ---- properties ----

TEST_F(EngineTest, PropertiesKeepTheirRanges)
{
    TPageCanvas engine(&printer);
    EXPECT_EQ(engine.LinesPerInch(), 6);
    // Zero and negative values are ignored, so the value stays at 8.
    engine.SetLinesPerInch(8);
    engine.SetLinesPerInch(0);
    engine.SetLinesPerInch(-3);
    EXPECT_EQ(engine.LinesPerInch(), 8);
    // Shade is clamped to 0..100.
    engine.SetTabShade(150);
    EXPECT_EQ(engine.TabShade(), 100);
    engine.SetTabShade(-5);
    EXPECT_EQ(engine.TabShade(), 0);
    // Setting units sets the factor, and a factor picks the named units when it matches one: 25.4
    // for millimetres, 72 for points, while any other value, such as 3, gives unUser.
    engine.SetUnits(unMM);
    EXPECT_EQ(engine.UnitsFactor(), 25.4);
    engine.SetUnitsFactor(72);
    EXPECT_EQ(engine.GetUnits(), unPoint);
    engine.SetUnitsFactor(3);
    EXPECT_EQ(engine.GetUnits(), unUser);
    // Page sizes are given in the current units: 8.5 inches × 3.
    EXPECT_DOUBLE_EQ(engine.PageWidth(), 8.5 * 3);
    engine.SetUnits(unInch);
    engine.SetOrientation(poLandScape);
    // Landscape on the fake device turns the width into 11 inches.
    EXPECT_EQ(engine.PageWidth(), 11);
    EXPECT_EQ(engine.Title(), "Print Engine Report");
    EXPECT_EQ(engine.StatusFormat(), "Printing page %p");
    EXPECT_EQ(engine.FirstPage(), 1);
    EXPECT_EQ(engine.LastPage(), 9999);
}

TEST_F(EngineTest, StatusTextExpandsItsMacros)
{
    DeviceInfo device;
    device.deviceName = "Dev";
    device.driverName = "Drv";
    device.port = "Prt";
    const std::vector<std::string> lines{"zero", "one"};
    const struct {
        const char *format;
        const char *expected;
    } cases[] = {
        {"Printing page %p of %F-%L", "Printing page 7 of 2-9"},
        {"%P%%", "7%"},
        {"%0 and %1 and [%5]", "zero and one and []"},
        {"%d %R %t", "Dev Drv Prt"},
        {"%x!", "<ERROR-%x>!"},
        {"end %", "end %"},
    };
    // The arguments are page 7, first page 2 and last page 9. %p and %P both give the page. %0 and
    // %1 index the lines, and an index past them gives nothing. d, R and t give device, driver and
    // port. An unknown letter becomes an error marker, and a lone % at the end stays as it is.
    for (const auto &c : cases)
        EXPECT_EQ(expandStatus(c.format, 7, 2, 9, lines, device), c.expected) << c.format;
}

// ---- lines, sections, tabs ----

TEST_F(EngineTest, LinesFollowTheLineHeightAndTheSection)
{
    TPageCanvas engine(&printer);
    engine.OnPrintPage = [](TPageBase &e, int) {
        e.ChooseFont("Arial", 10); // 13.9 pixels: 17 high on the fake device
        e.SetSectionTop(1);
        e.SetSectionBottom(2);
        e.HomeCursor();
        // 1/6 inch lines, and the last needs its font's height (0.17): 1 + 5/6 + 0.17 > 2.
        EXPECT_EQ(e.LinesRemaining(), 5);
        e.AdvanceLine();
        // One advance moves the cursor down exactly one line height.
        EXPECT_DOUBLE_EQ(e.CursorY(), 1 + 1.0 / 6);
        EXPECT_EQ(e.LineNumber(), 2);
        EXPECT_EQ(e.LinesRemaining(), 4);
        // At 1.9, even one more line of 0.17 would run past the bottom at 2.
        e.MoveToXY(1, 1.9);
        EXPECT_EQ(e.LinesRemaining(), 0);
        e.SetSectionBottom(1.5); // the cursor comes back inside
        EXPECT_DOUBLE_EQ(e.CursorY(), 1.5);
        e.SetLineHeightMethod(lhmFont);
        e.ChooseFont("Arial", 12);
        EXPECT_DOUBLE_EQ(e.LineHeight(), 0.2); // 120 % of 12 points
        return false;
    };
    engine.Execute();
}

TEST_F(EngineTest, TabsFollowEachOtherAndJustifyTheirPieces)
{
    TPageCanvas engine(&printer);
    engine.OnPrintPage = [](TPageBase &e, int) {
        e.SetSectionTop(1);
        e.HomeCursor();
        e.ChooseFont("Arial", 7.2);                    // 10 pixels high: 5 pixels a character
        e.AddTab(TabAfterPrevious, jLeft, 1, 5, 0, 0); // 0.5 .. 1.5
        e.AddTab(TabAfterPrevious, jCentre, 2, 5, BorderLeft | BorderBottom, 0); // 1.5 .. 3.5
        e.AddTab(4, jRight, 1, 10, 0, 50);                                       // 4 .. 5
        // The expected widths equal 1 − 2 × 0.05 and 1 − 2 × 0.1; there is no tab at index 4, so
        // it gives 0.
        EXPECT_DOUBLE_EQ(e.TabInnerWidth(1), 0.9);
        EXPECT_DOUBLE_EQ(e.TabInnerWidth(3), 0.8);
        EXPECT_EQ(e.TabInnerWidth(4), 0);
        e.WriteTabbedLine("\t\tMid"); // two leading tabs: the piece goes in the second cell
        e.WriteTabbedLine("Lead\tA\tB\tC\tPast");
        return false;
    };
    // Set before Execute: with a left margin of 0.5, the first cell starts at 0.5 inch and lines
    // start at 50 pixels.
    engine.SetMarginLeft(0.5);
    engine.Execute();
    const auto drawn = printer.pageCanvas.drawn();
    // Line 1 (top 100): cell 2 centred on 2.5 inches: "Mid" is 15 pixels wide.
    EXPECT_TRUE(contains(drawn, "text 242.5,100 Mid")) << ::testing::PrintToString(drawn);
    // Its borders: left from the line's top (y + 12 - 16.7) to its bottom (y + 12).
    EXPECT_TRUE(contains(drawn, "line 150,95 150,112"));
    EXPECT_TRUE(contains(drawn, "line 150,112 350,112"));
    // Line 2: before the first tab at the cursor; then left at 0.55, centred, right at 4.9.
    const double y = 100 + 100.0 / 6;
    const std::string row = std::to_string(int(std::lround(y)));
    EXPECT_TRUE(contains(drawn, "text 50," + row + " Lead"));
    // A sits at the cell's 0.5-inch start plus 0.05. B is centred on 2.5 inches, less half its 5
    // pixels. C is right-aligned at 4.9 inches, less its own width.
    EXPECT_TRUE(contains(drawn, "text 55," + row + " A"));
    EXPECT_TRUE(contains(drawn, "text 247.5," + row + " B"));
    EXPECT_TRUE(contains(drawn, "text 485," + row + " C"));
    EXPECT_TRUE(contains(drawn, "text 500," + row + " Past")); // past the last tab: at the cursor
    // The shaded cell: grey 255 - 50 * 255 / 100 = 128, from the line's top to its bottom.
    EXPECT_TRUE(contains(printer.pageCanvas.log, "brush " + std::to_string(rgb(128, 128, 128))));
    // The cell's top is 117 + 12 − 16.67 = 112.3, rounded to 112, and its bottom is 117 + 12 =
    // 129; it spans 4 to 5 inches.
    EXPECT_TRUE(contains(drawn, "fill 400,112 500,129"));
}

TEST_F(EngineTest, TextInSectionSitsOnTheSectionsLastLine)
{
    TPageCanvas engine(&printer);
    // The text area runs from 1 inch to 8.5 − 1.5 = 7 inches.
    engine.SetMarginLeft(1);
    engine.SetMarginRight(1.5);
    engine.OnPrintPage = [](TPageBase &e, int) {
        e.ChooseFont("Arial", 7.2);
        e.SetSectionBottom(10);
        e.TextInSection("abcd", jCentre); // 20 pixels, centred on (1 + 7) / 2 inches
        e.TextInSection("abcd", jRight);
        e.TextInSection("abcd", jLeft);
        // Text sits on the section's last line, 10 inches less the 12-pixel font height: 1000 − 12
        // = 988 pixels.
        EXPECT_DOUBLE_EQ(e.CursorY(), 10 - 0.12);
        return false;
    };
    engine.Execute();
    // Centred text starts at 400 − 20 / 2 = 390, right-aligned text at 700 − 20 = 680, and
    // left-aligned text at the 100-pixel margin.
    EXPECT_EQ(printer.pageCanvas.drawn(),
              (std::vector<std::string>{"text 390,988 abcd", "text 680,988 abcd", "text 100,988 abcd"}));
}

// ---- recording and replay ----

TEST_F(EngineTest, AReplayDrawsExactlyWhatDirectPrintingDraws)
{
    // The same sample programme runs three ways: straight to a device, into a recorder on another
    // device, and from that recording to a third device. The first and last must draw the same
    // lines.
    TPageCanvas direct(&printer);
    connectSampleProgramme(direct);
    direct.Execute();

    FakeDevice other;
    TPageRecorder recorder(&other);
    recorder.SetTitle("Test Report");
    connectSampleProgramme(recorder);
    recorder.Execute();

    FakeDevice replayed;
    TStreamPrinter printerOfStream(&replayed, platform);
    printerOfStream.SetStream(&recorder.Stream());
    printerOfStream.PrintAll();
    EXPECT_EQ(replayed.events.front(), "begin Test Report");
    // The sample programme's default run gives three sheets.
    EXPECT_EQ(replayed.sheets, 3);
    EXPECT_EQ(replayed.pageCanvas.drawn(), printer.pageCanvas.drawn());
    EXPECT_GT(printer.pageCanvas.drawn().size(), 60u);

    // A range of pages, and page 2 alone.
    FakeDevice range;
    TStreamPrinter second(&range, platform);
    second.SetStream(&recorder.Stream());
    // Only page 2 prints, on one sheet, with two copies set on the device.
    second.PrintPages(2, 2, 2);
    EXPECT_EQ(range.sheets, 1);
    EXPECT_EQ(range.copies, 2);
    EXPECT_TRUE(contains(range.pageCanvas.drawn(), "text 75,325 Boxed2 in Courier"));
}

TEST_F(EngineTest, TheStreamStartsWithItsHeaderAndIndexesItsPages)
{
    TPageRecorder recorder(&printer);
    recorder.SetTitle("Test Report");
    connectSampleProgramme(recorder, 4);
    recorder.Execute();
    const PageStreamBytes &bytes = recorder.Stream();
    ASSERT_GT(bytes.size(), 20u);
    // The stream's first byte must be the header's code.
    EXPECT_EQ(bytes[0], 81);
    EXPECT_EQ(bytes[1], 4); // the page count, filled in at the end
    const PageStreamReader reader(bytes);
    EXPECT_EQ(reader.header().title, "Test Report");
    EXPECT_FLOAT_EQ(reader.header().pageWidth, 8.5);
    ASSERT_EQ(reader.pageCount(), 4);
    // indexOfPage maps a page number to its zero-based position, or gives -1 when the page is
    // absent.
    EXPECT_EQ(reader.indexOfPage(3), 2);
    EXPECT_EQ(reader.indexOfPage(9), -1);

    // Without its index (as a recording cut short would be) the pages are found by their links.
    const std::int32_t indexAt = std::int32_t(bytes[bytes.size() - 4] | bytes[bytes.size() - 3] << 8 |
                                              bytes[bytes.size() - 2] << 16 | bytes[bytes.size() - 1] << 24);
    // The last four bytes, read little-endian, give the offset of the index record. Cutting the
    // stream there leaves only the pages, which the reader must then find by walking.
    ASSERT_EQ(bytes[std::size_t(indexAt)], 83);
    const PageStreamBytes unindexed(bytes.begin(), bytes.begin() + indexAt);
    const PageStreamReader walked(unindexed);
    ASSERT_EQ(walked.pageCount(), 4);
    EXPECT_EQ(walked.pageNumber(3), 4);
}

TEST_F(EngineTest, AppearanceAccuracyRecordsCentredTextCharacterByCharacter)
{
    TPageRecorder recorder(&printer);
    recorder.SetAccuracyMethod(amAppearance);
    recorder.OnPrintPage = [](TPageBase &e, int) {
        e.ChooseFont("Arial", 7.2);
        e.TextCentredOn("abcd", 2); // 20 pixels: from 1.9 inches, 0.05 a character
        return false;
    };
    recorder.Execute();
    FakeDevice replayed;
    TStreamPrinter out(&replayed, platform);
    out.SetStream(&recorder.Stream());
    out.PrintAll();
    // Appearance accuracy stores each character at its own x: 190, then 5 pixels further for each
    // character.
    EXPECT_EQ(replayed.pageCanvas.drawn(),
              (std::vector<std::string>{"text 190,0 a", "text 195,0 b", "text 200,0 c", "text 205,0 d"}));
}

TEST_F(EngineTest, LongTextsAreRecordedWhole)
{
    TPageRecorder recorder(&printer);
    const std::string text(600, 'x');
    recorder.OnPrintPage = [&](TPageBase &e, int) {
        e.ChooseFont("Arial", 1.44); // 2 pixels: a pixel a character
        e.TextAtLeft(text, 0);
        return false;
    };
    recorder.Execute();
    FakeDevice replayed;
    TStreamPrinter out(&replayed, platform);
    out.SetStream(&recorder.Stream());
    out.PrintAll();
    // The replay draws three pieces of at most 255 characters, at x 0, 255 and 510, since each
    // character is one pixel wide; 255 + 255 + 90 = 600.
    EXPECT_EQ(replayed.pageCanvas.drawn(), (std::vector<std::string>{"text 0,0 " + text.substr(0, 255),
                                                                     "text 255,0 " + text.substr(0, 255),
                                                                     "text 510,0 " + text.substr(0, 90)}));
}

TEST_F(EngineTest, AStreamFileIsWrittenAndReadBack)
{
    TempDir dir;
    TPageRecorder recorder(&printer);
    // File mode writes the stream to the named file instead of memory, and the printer reads it
    // back by the same name.
    recorder.SetStreamMode(smFile);
    recorder.SetFileName(dir.file("pages.stream"));
    connectSampleProgramme(recorder, 2);
    recorder.Execute();
    TStreamPrinter out(&printer, platform);
    out.SetStreamMode(smFile);
    out.SetFileName(dir.file("pages.stream"));
    EXPECT_EQ(out.PageCount(), 2);
    out.SetFileName(dir.file("missing.stream"));
    try {
        // A missing file fails when the page count is first asked for, with the path shown in
        // quotes.
        out.PageCount();
        FAIL() << "no error";
    } catch (const EPrintEngine &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error initializing input stream \"" + dir.file("missing.stream") + "\".");
    }
}

TEST_F(EngineTest, DamagedStreamsRaiseTheEnginesErrorAndNeverReadOutside)
{
    TPageRecorder recorder(&printer);
    connectSampleProgramme(recorder, 2);
    recorder.Execute();
    // A copy, so each cut and edit below starts from the same bytes.
    const PageStreamBytes whole = recorder.Stream();
    const auto playAll = [](const PageStreamBytes &bytes) {
        const PageStreamReader reader(bytes);
        FakeCanvas canvas;
        // Replays onto a throwaway canvas, since only the reader's checks matter here.
        DevicePainter painter(canvas, DeviceGeometry{});
        for (int i = 0; i < reader.pageCount(); ++i)
            reader.play(i, painter);
        return reader.pageCount();
    };
    ASSERT_EQ(playAll(whole), 2);
    // Cut anywhere before the page index, a stream loses a page or says it is damaged; without
    // (part of) its index it still has both pages.
    const std::size_t indexAt = whole.size() - (1 + 4 + 2 * 4 + 4);
    // An index of two pages takes 1 + 4 + 2 × 4 + 4 = 17 bytes at the end; its first byte is
    // checked before the loop relies on that offset.
    ASSERT_EQ(whole[indexAt], 83);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const PageStreamBytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        // Stays at -1 when reading throws, which still passes the check for a cut before the
        // index.
        int pages = -1;
        try {
            pages = playAll(cut);
        } catch (const EPrintEngine &e) {
            EXPECT_EQ(std::string(e.what()), "Unexpected code found in report file.");
        }
        if (length < indexAt)
            EXPECT_LT(pages, 2) << length;
        else
            EXPECT_EQ(pages, 2) << length;
    }

    // An unknown code, and a first byte that is not a header.
    PageStreamBytes bad = whole;
    ASSERT_EQ(bad[indexAt - 1], 82);
    bad[indexAt - 1] = 99; // the last page's end record
    EXPECT_THROW(playAll(bad), EPrintEngine);
    bad = whole;
    // Any first byte other than the header's code is refused.
    bad[0] = 80;
    EXPECT_THROW(playAll(bad), EPrintEngine);
    // A polygon claiming more points than there are bytes.
    FakeDevice dummy;
    TPageRecorder polyRecorder(&dummy);
    polyRecorder.OnPrintPage = [](TPageBase &e, int) {
        e.Polygon({{1, 1}, {2, 1}, {2, 2}});
        return false;
    };
    polyRecorder.Execute();
    PageStreamBytes claimed = polyRecorder.Stream();
    // The search starts past the stream's opening bytes. The four bytes after the match are
    // overwritten to read 0x7FFFFFFF little-endian, far more points than the stream holds.
    const auto at = std::find(claimed.begin() + 60, claimed.end(), std::uint8_t(14));
    ASSERT_NE(at, claimed.end());
    at[1] = 0xFF;
    at[2] = 0xFF;
    at[3] = 0xFF;
    at[4] = 0x7F;
    EXPECT_THROW(playAll(claimed), EPrintEngine);
}

// ---- preview ----

TEST_F(EngineTest, ThePreviewShowsOnePageAtAClampedZoom)
{
    TPageRecorder recorder(&printer);
    connectSampleProgramme(recorder, 3);
    recorder.Execute();
    TStreamPreview preview(nullptr, platform);
    preview.SetStream(&recorder.Stream());
    // StartPreview needs a scroll box before it can draw.
    EXPECT_THROW(preview.StartPreview(), EPrintEngine); // no scroll box
    FakePreviewView view;
    preview.SetScrollBox(&view);
    int pageChanges = 0;
    preview.OnPageChange = [&](TStreamPreview &) { ++pageChanges; };
    preview.StartPreview();
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(preview.PageCount(), 3);
    // At 100 % the image is the letter page at 100 dpi: 850 by 1100 pixels.
    EXPECT_EQ(view.width, 850);
    EXPECT_EQ(view.height, 1100);
    EXPECT_TRUE(contains(view.image.drawn(), "text 75,325 Boxed1 in Courier"));
    preview.NextPage();
    preview.NextPage();
    preview.NextPage(); // there is no fourth
    EXPECT_EQ(preview.CurrentPage(), 3);
    EXPECT_EQ(pageChanges, 3);
    preview.SetZoomFactor(50);
    EXPECT_EQ(view.width, 425);
    // At 50 %, the sample's text at 75,325 lands at 37.5,162.5 and is drawn at 38,163.
    EXPECT_TRUE(contains(view.image.drawn(), "text 38,163 Boxed3 in Courier"));
    preview.SetZoomFactor(5);
    // The zoom is clamped to 10..200.
    EXPECT_EQ(preview.ZoomFactor(), 10);
    preview.SetZoomFactor(250);
    EXPECT_EQ(preview.ZoomFactor(), 200);
    preview.ZoomOut();
    // Zooming out from 200 gives 190.
    EXPECT_EQ(preview.ZoomFactor(), 190);
    preview.PrevPage();
    EXPECT_EQ(preview.CurrentPage(), 2);
    // Page width: 800 client pixels hold 850 page pixels and two 2.5 % margins, less the
    // scroll bar since the page is then taller than the view.
    preview.SetMarginMethod(0);
    preview.SetMarginPercent(2.5);
    // 784 is 800 − 16 for the scroll bar, and 850 × 1.05 is the page plus two 2.5 % margins.
    EXPECT_NEAR(preview.PageWidthZoom(), 100.0 * 784 / (850 * 1.05), 1e-9);
    EXPECT_NEAR(preview.WholePageZoom(), 100.0 * 596 / (1100 + 0.05 * 850), 1e-9);
}
