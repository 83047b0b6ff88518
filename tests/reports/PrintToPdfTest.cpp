/*
 * Prints the sample programme to PDF files through the report engine and inspects the results with
 * poppler's command-line tools. The fixture builds output two ways: printDirect drives
 * TPagePrinter on a PDF device, while record drives TPageRecorder to capture a page stream that
 * TStreamPrinter or TStreamPreview later replays. The tests compare the text and word boxes of the
 * direct and replayed PDFs and check the fonts each uses. They also check that a truncated stream
 * throws without touching an existing file, and count dark pixels of the preview bitmap at two
 * zoom levels.
 */
#include "reports/engine/EPrintEngine.h"
#include "reports/engine/SampleProgramme.h"
#include "reports/engine/TPagePrinter.h"
#include "reports/engine/TPageRecorder.h"
#include "reports/engine/TStreamPreview.h"
#include "reports/engine/TStreamPrinter.h"
#include "reports/engine/qt/QtPreviewView.h"
#include "reports/engine/qt/QtPrinterDevice.h"

#include "platform/TestApplication.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <filesystem>
#include <fstream>
#include <regex>

using namespace reports::engine;

namespace {

// One word as pdftotext -bbox reports it, in PDF points, with y growing downwards from the page
// top as the line-spacing check below relies on.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of every page with their boxes in points, as poppler's pdftotext finds them.
std::vector<std::vector<Word>> wordsOf(const std::string &pdf)
{
    // The -bbox output goes to stdout ('-') as XHTML for runCommand to capture; a failing exit
    // status is recorded without stopping the test.
    std::string html;
    EXPECT_EQ(runCommand("pdftotext -bbox '" + pdf + "' -", &html), 0);
    std::vector<std::vector<Word>> pages;
    // One pattern matches either a page's opening tag or a whole word element, so iterating in
    // document order meets each page before its words; groups 1 to 4 are the box and group 5 the
    // text.
    const std::regex item(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch &m = *it;
        // Each page tag opens a new inner vector, so the outer index is the page number counted
        // from zero.
        if (m.str(0) == "<page ") {
            pages.emplace_back();
            continue;
        }
        pages.back().push_back(Word{m.str(5), std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)),
                                    std::stod(m.str(4))});
    }
    return pages;
}

// Returns the first word whose text matches exactly, or nullptr when the page has none; callers
// assert on the pointer before using it.
const Word *find(const std::vector<Word> &words, const std::string &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// With -layout, pdftotext keeps words at their horizontal positions and ends each page with a form
// feed, which the first test counts to get the page total.
std::string layoutText(const std::string &pdf)
{
    std::string text;
    EXPECT_EQ(runCommand("pdftotext -layout '" + pdf + "' -", &text), 0);
    return text;
}

class PrintToPdfTest : public ::testing::Test {
protected:
    // Runs application() before each test, ahead of the Qt devices and widgets the tests create.
    void SetUp() override { application(); }

    // The sample programme printed straight into a PDF file.
    std::string printDirect()
    {
        const std::string pdf = dir.file("direct.pdf");
        QtPrinterDevice device(QString::fromStdString(pdf));
        TPagePrinter engine(&device, platform);
        engine.SetTitle("Test Report");
        // The same sample programme as in record(), so the two outputs can be compared word by
        // word.
        connectSampleProgramme(engine);
        engine.Execute();
        return pdf;
    }

    // Recorded (measured on a PDF device, as on a printer), then replayed into a PDF file.
    PageStreamBytes record()
    {
        // This device only measures: the recorder yields a stream instead of pages, and the first
        // test expects this file never to appear.
        QtPrinterDevice measuring(QString::fromStdString(dir.file("never-written.pdf")));
        TPageRecorder recorder(&measuring);
        recorder.SetTitle("Test Report");
        connectSampleProgramme(recorder);
        recorder.Execute();
        return recorder.Stream();
    }

    // Each test writes into its own temporary directory and uses one scripted platform for every
    // printing path.
    TempDir dir;
    platform::ScriptedPlatform platform;
};

} // namespace

TEST_F(PrintToPdfTest, DirectAndReplayedPrintingPutTheSameTextAtTheSamePlaces)
{
    const std::string direct = printDirect();
    const PageStreamBytes stream = record();
    const std::string replayed = dir.file("replayed.pdf");
    {
        // The inner scope ends the device and printer before the file is read, so whatever they do
        // on destruction is done by then.
        QtPrinterDevice device(QString::fromStdString(replayed));
        TStreamPrinter printer(&device, platform);
        printer.SetStream(&stream);
        printer.PrintAll();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("never-written.pdf")));

    const std::string layout = layoutText(direct);
    // The replayed layout text must equal the direct one exactly, over three form-feed-ended
    // pages.
    EXPECT_EQ(layoutText(replayed), layout);
    EXPECT_EQ(std::count(layout.begin(), layout.end(), '\f'), 3);
    for (const char *text :
         {"Sample Programme", "Left1.1", "Centre2.3", "Right3.5", "Boxed2 in Courier", "Page3"})
        EXPECT_NE(layout.find(text), std::string::npos) << text;

    const auto directWords = wordsOf(direct);
    const auto replayedWords = wordsOf(replayed);
    // Words are compared index by index, which needs the same page count and, per page, the same
    // word count and order.
    ASSERT_EQ(directWords.size(), 3u);
    ASSERT_EQ(replayedWords.size(), 3u);
    for (std::size_t page = 0; page < 3; ++page) {
        ASSERT_EQ(replayedWords[page].size(), directWords[page].size());
        // More than 15 words per page keeps the comparison from passing on nearly empty pages.
        ASSERT_GT(directWords[page].size(), 15u);
        for (std::size_t i = 0; i < directWords[page].size(); ++i) {
            const Word &a = directWords[page][i];
            const Word &b = replayedWords[page][i];
            EXPECT_EQ(b.text, a.text);
            // Boxes may differ by up to one point between the two paths.
            EXPECT_NEAR(b.xMin, a.xMin, 1.0) << a.text;
            EXPECT_NEAR(b.xMax, a.xMax, 1.0) << a.text;
            EXPECT_NEAR(b.yMin, a.yMin, 1.0) << a.text;
            EXPECT_NEAR(b.yMax, a.yMax, 1.0) << a.text;
        }
    }

    // And where the programme put them, in points: the title centred on the page, the tab
    // pieces left at 0.52 inch, centred on 4.25 and right at 7.98 inches.
    for (const auto &words : {directWords[0], replayedWords[0]}) {
        const Word *sample = find(words, "Sample");
        const Word *programme = find(words, "Programme");
        ASSERT_TRUE(sample && programme);
        // 306 points is half of 8.5 inches at 72 points an inch, so the midpoint from the start of
        // "Sample" to the end of "Programme" is the page centre.
        EXPECT_NEAR((sample->xMin + programme->xMax) / 2, 306, 1.0);
        const Word *left = find(words, "Left1.1");
        const Word *centre = find(words, "Centre1.1");
        const Word *right = find(words, "Right1.1");
        ASSERT_TRUE(left && centre && right);
        // 0.52 inch is 37.44 points, 4.25 inches 306 points and 7.98 inches 574.56 points.
        EXPECT_NEAR(left->xMin, 0.52 * 72, 1.0);
        EXPECT_NEAR((centre->xMin + centre->xMax) / 2, 4.25 * 72, 1.0);
        EXPECT_NEAR(right->xMax, 7.98 * 72, 1.0);
        const Word *lower = find(words, "Left1.2");
        ASSERT_TRUE(lower);
        EXPECT_NEAR(lower->yMin - left->yMin, 72.0 / 6, 0.5); // six lines an inch
    }
}

TEST_F(PrintToPdfTest, ReportFontsPrintInTheirLiberationFaces)
{
    const std::string direct = printDirect();
    std::string fonts;
    // pdffonts lists the fonts the file uses; each of the three Liberation names must appear in
    // its output.
    ASSERT_EQ(runCommand("pdffonts '" + direct + "'", &fonts), 0);
    EXPECT_NE(fonts.find("LiberationSerif-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
}

TEST_F(PrintToPdfTest, ACorruptStreamRaisesAndLeavesAnEarlierPdfAsItWas)
{
    const PageStreamBytes whole = record();
    const std::string pdf = dir.file("earlier.pdf");
    {
        std::ofstream out(pdf);
        out << "earlier contents";
    }
    // Keeping only the first two thirds of the stream, e.g. 600 of 900 bytes, cuts it mid-page,
    // which must raise EPrintEngine.
    const PageStreamBytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
    QtPrinterDevice device(QString::fromStdString(pdf));
    TStreamPrinter printer(&device, platform);
    printer.SetStream(&cut);
    EXPECT_THROW(printer.PrintAll(), EPrintEngine);
    EXPECT_FALSE(printer.Printing());
    std::ifstream in(pdf);
    // The file written before must still hold its text, and no .part file may be left beside it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier contents");
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
}

TEST_F(PrintToPdfTest, ThePreviewBitmapFollowsTheZoom)
{
    const PageStreamBytes stream = record();
    QScrollArea box;
    box.resize(600, 500);
    QtPreviewView view(box);
    TStreamPreview preview(nullptr, platform);
    preview.SetStream(&stream);
    preview.SetScrollBox(&view);
    preview.StartPreview();
    const double dpi = box.logicalDpiX();
    // At the starting zoom the bitmap is the page width in pixels: at 96 DPI, 8.5 × 96 = 816.
    EXPECT_EQ(view.image().width(), std::lround(8.5 * dpi));
    // The title's ink lies around the page's middle, in its top inch.
    const auto darkIn = [&](const QRect &area) {
        // Counts pixels whose grey level is under 128 inside the rectangle, both edges included.
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(view.image().pixel(x, y)) < 128;
        return dark;
    };
    // A band from 0.5 to 0.9 inch down across the full width must hold the title's ink; at 96 DPI
    // that is QRect(0, 48, 816, 38).
    const int full = darkIn(QRect(0, int(0.5 * dpi), int(8.5 * dpi), int(0.4 * dpi)));
    EXPECT_GT(full, 100);
    // The left 2.5 inches of the same band must stay blank, since a centred title does not reach
    // there.
    EXPECT_EQ(darkIn(QRect(0, int(0.5 * dpi), int(2.5 * dpi), int(0.4 * dpi))), 0);
    preview.SetZoomFactor(50);
    EXPECT_EQ(view.image().width(), std::lround(8.5 * dpi / 2));
    // At half zoom the same band lies at half the distances, and 4.25 inches now spans the whole
    // page width.
    const int half = darkIn(QRect(0, int(0.25 * dpi), int(4.25 * dpi), int(0.2 * dpi)));
    // With a quarter of the area, the dark count should fall between an eighth and a half of the
    // full-size count.
    EXPECT_GT(half, full / 8);
    EXPECT_LT(half, full / 2);
}
