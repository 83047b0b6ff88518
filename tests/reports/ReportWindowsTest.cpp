// The Reports window, the status window, the preview and the page-range window, with real
// widgets and printing to PDF files (read back with poppler) and to the CUPS queue "PDF".
#include "ReportFixture.h"

#include "platform/TestApplication.h"
#include "reports/ReportDefinitionsFile.h"
#include "reports/ReportDevices.h"
#include "reports/TMyPreview.h"
#include "reports/TMyReport.h"
#include "reports/TPrintRange.h"
#include "reports/TReportForm.h"
#include "reports/engine/TPageRecorder.h"
#include "reports/engine/TStreamPreview.h"
#include "reports/engine/qt/QtImageDevice.h"
#include "reports/engine/qt/QtPreviewView.h"
#include "reports/engine/qt/QtPrinterDevice.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

using namespace reports;
using Kind = platform::ScriptedPlatform::Kind;

namespace {

// Steps for the modal windows as they come up: each waits until its window is the active
// modal one and its condition holds, then acts (and is expected to close it).
class ModalScript {
public:
    // Polls every 2 ms on the Qt event loop; a nested loop, such as a modal window's, keeps the
    // timer firing, so steps can act while a button click has not yet returned.
    ModalScript()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    // Every queued step must have run before the script goes out of scope, so a window that never
    // appeared fails the test.
    ~ModalScript() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal steps never ran"; }

    // Steps run strictly in the order added. A step's window must qobject_cast to W, and an empty
    // ready means the type match alone is enough.
    template <typename W> void then(std::function<void(W &)> act, std::function<bool(W &)> ready = {})
    {
        m_steps.push_back(Step{[ready](QWidget *w) {
                                   auto *window = qobject_cast<W *>(w);
                                   return window && (!ready || ready(*window));
                               },
                               [act](QWidget *w) { act(*qobject_cast<W *>(w)); }});
    }

private:
    struct Step {
        std::function<bool(QWidget *)> ready;
        std::function<void(QWidget *)> act;
    };
    void tick()
    {
        // m_busy blocks re-entry: an action that opens its own modal window spins a nested loop in
        // which the timer fires again, and without the flag the next step could run inside the
        // current one.
        if (m_steps.empty() || m_busy)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        // Waits while no modal window is active or while the front step rejects it; later steps
        // are never tried out of turn.
        if (!modal || !m_steps.front().ready(modal))
            return;
        // The step is copied and popped before it acts, so any tick during the action sees the
        // next step at the front.
        Step step = m_steps.front();
        m_steps.pop_front();
        m_busy = true;
        step.act(modal);
        m_busy = false;
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
    bool m_busy = false;
};

// The status window once its run has ended: OK closes it.
void closeWhenDone(ModalScript &script, bool *aborted = nullptr)
{
    // aborted is read before the click closes the form.
    script.then<TReportForm>(
        [aborted](TReportForm &form) {
            if (aborted)
                *aborted = form.aborted();
            form.findChild<QPushButton *>("BitBtn1")->click();
        },
        [](TReportForm &form) {
            // Ready only once the run has stopped and the button reads OK.
            return !form.running() && form.findChild<QPushButton *>("BitBtn1")->text() == "OK";
        });
}

class TestDevices : public ReportDevices {
public:
    // The printer device writes to the given PDF path; the screen device works at 96 dots per
    // inch, which the preview's 408-pixel width at half zoom depends on.
    explicit TestDevices(const std::string &pdf) : m_pdf(QString::fromStdString(pdf)), m_screen(96) {}
    engine::PageDevice &printer() override { return m_pdf; }
    engine::PageDevice &screen() override { return m_screen; }

private:
    engine::QtPrinterDevice m_pdf;
    engine::QtImageDevice m_screen;
};

// Videos enough for several pages of a one-line report.
std::vector<Video> manyVideos(int count)
{
    std::vector<Video> videos = reportVideos();
    for (int i = 0; i < count; ++i) {
        char title[32];
        // Zero-padding to three digits keeps title order the same as number order.
        std::snprintf(title, sizeof title, "Film %03d", i);
        // Categories alternate between Comedy and Drama, and each film has a list price of 9.99.
        videos.push_back({{"Title", title},
                          {"MediaNum", "M-" + std::to_string(i)},
                          {"Year", "2001"},
                          {"Category", i % 2 ? "Drama" : "Comedy"},
                          {"ListPrice", "9.99"}});
    }
    return videos;
}

class ReportWindows : public ::testing::Test {
protected:
    // Members initialise in declaration order: the application, the fixture, the platform, state
    // (whose initialiser calls platformServices), then devices writing OUT.PDF in the fixture
    // directory.
    explicit ReportWindows(const std::vector<Video> &videos = reportVideos())
        : fixture("UPPER(Category)+UPPER(LEFT(Title,20))", videos), state(platformServices()),
          devices(fixture.dir.file("OUT.PDF"))
    {
        // The program directory is the fixture directory, so the default definitions, the help
        // path and all outputs land there.
        state.programDirectory = fixture.dir.path().string();
        state.settings.sortOrder = {14, 1, 0, 0};
        WriteDefaultDefinitions(state.programDirectory);
        state.reportDevices = &devices;
        state.table.setPath(fixture.path);
        state.table.selectIndex(db::SortIndexTag);
        // State's table opens the same MASTER.DBF shared, alongside the fixture's own open table.
        state.table.open(db::OpenMode::Shared);
    }

    platform::Platform &platformServices()
    {
        // m_platform is declared before state, so it already exists when state's initialiser calls
        // this, and it keeps the Platform alive afterwards.
        m_platform = std::make_unique<platform::Platform>(fixture.scripted.platform());
        return *m_platform;
    }

    // Chooses a report by its row and runs it to a text file through the window.
    std::vector<std::string> printToFile(TMyReport &window, int row, const std::string &file)
    {
        window.findChild<QListWidget *>("ReportBox")->setCurrentRow(row);
        // The scripted platform answers the save dialog with this file, and the script closes the
        // status window when the run ends. The click returns only after that, so the file is
        // complete when it is read.
        fixture.scripted.answerFile(file);
        ModalScript script;
        closeWhenDone(script);
        window.findChild<QPushButton *>("FileButton")->click();
        return ReportFixture::readLines(file);
    }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        // Message texts in the order they were shown.
        for (const auto &call : fixture.scripted.callsOf(Kind::Message))
            texts.push_back(call.message.text);
        return texts;
    }

    // The comma expression makes sure the application exists before any later member is built.
    bool m_application = (application(), true); // before any printer
    ReportFixture fixture;
    std::unique_ptr<platform::Platform> m_platform;
    app::ProgramState state;
    TestDevices devices;
};

TEST_F(ReportWindows, OpensOnTheSearchResultOnlyWhileASearchIsOn)
{
    // The stored choice is the same for both passes, yet the search button is chosen and enabled
    // only while a search is on.
    state.settings.reports.whatToPrint = 1;
    for (bool searchOn : {true, false}) {
        state.searchOn = searchOn;
        TMyReport window(state);
        window.show();
        auto *entire = window.findChild<QRadioButton *>("ExportEntire");
        auto *search = window.findChild<QRadioButton *>("ExportSearch");
        EXPECT_EQ(search->isChecked(), searchOn);
        EXPECT_EQ(entire->isChecked(), !searchOn);
        EXPECT_EQ(search->isEnabled(), searchOn);
        EXPECT_EQ(window.findChild<QLabel *>("SortOrderLabel")->text(), "Category, Title");
        // Designer and labels are not in the program yet: present, switched off.
        for (const char *name : {"NewButton", "ModifyButton"})
            EXPECT_FALSE(window.findChild<QPushButton *>(name)->isEnabled()) << name;
        for (const char *name : {"FaceLabels", "SpineLabels"})
            EXPECT_FALSE(window.findChild<QRadioButton *>(name)->isEnabled()) << name;
        window.close();
    }
}

TEST_F(ReportWindows, RemembersTheReportAndTheChoiceBetweenOpenings)
{
    state.searchOn = true;
    {
        TMyReport window(state);
        window.show();
        // Closing the window stores the selected row and the scope choice in the settings.
        window.findChild<QListWidget *>("ReportBox")->setCurrentRow(3);
        window.findChild<QRadioButton *>("ExportEntire")->click();
        window.close();
    }
    EXPECT_EQ(state.settings.reports.lastReport, 3);
    EXPECT_EQ(state.settings.reports.whatToPrint, 1);
    state.searchOn = false;
    // Opened with no search on, it still selects the row chosen before.
    TMyReport again(state);
    again.show();
    EXPECT_EQ(again.findChild<QListWidget *>("ReportBox")->currentRow(), 3);
    EXPECT_EQ(again.findChild<QLabel *>("SortOrderLabel")->text(), "Category, Title");
}

TEST_F(ReportWindows, HelpOpensTheReportWindowTopic)
{
    TMyReport window(state);
    window.show();
    window.findChild<QPushButton *>("HelpButton")->click();
    // Help goes through the platform's help call, with the keyword and the help file in the
    // program directory.
    const auto calls = fixture.scripted.callsOf(Kind::HelpKeyword);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].keyword, "Report Window");
    EXPECT_EQ(calls[0].path, (fixture.dir.path() / "RELLDG.HLP").string());
}

TEST_F(ReportWindows, WithoutDefinitionsEveryDestinationRefuses)
{
    // With the definitions file removed there is no report to choose: each of the three buttons
    // gives the same refusal, no file is written, and no print dialog comes up.
    std::filesystem::remove(definitionsPath(state.programDirectory));
    TMyReport window(state);
    window.show();
    fixture.scripted.answerFile(fixture.dir.file("X.TXT"));
    for (const char *button : {"ViewButton", "PrintButton", "FileButton"})
        window.findChild<QPushButton *>(button)->click();
    const std::string refusal = "No Report has been selected.  Please choose one.";
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{refusal, refusal, refusal}));
    EXPECT_FALSE(std::filesystem::exists(fixture.dir.file("X.TXT")));
    EXPECT_TRUE(fixture.scripted.callsOf(Kind::PrintDialog).empty());
}

TEST_F(ReportWindows, PrintToFileWritesWhatTheRendererWrites)
{
    TMyReport window(state);
    window.show();
    // Row 0 is the Title and Media Number Report; its 13 lines match the renderer's output in the
    // text tests.
    const std::vector<std::string> lines = printToFile(window, 0, fixture.dir.file("TITLES.TXT"));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], "T-003       Comedy Hour" + std::string(53, ' ') + "1970");
    const auto save = fixture.scripted.callsOf(Kind::SaveFile);
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0].file.title, "Save Report As a Text File");
    EXPECT_EQ(save[0].file.filter, "Text Files (*.TXT)|*.TXT");
    EXPECT_TRUE(save[0].file.options.overwritePrompt);
}

TEST_F(ReportWindows, TheEntireDatabaseIsPrintedWhileASearchStaysOn)
{
    const int title = state.table.columnIndex("Title");
    state.table.setFilter([title](const db::Record &r) { return r.text(title) == "Night Train"; });
    state.searchOn = true;
    TMyReport window(state);
    window.show();
    // Nine lines: the headings, one record, TOTALS and its line, a blank, GRAND TOTALS and its
    // line, a blank, and the footer.
    EXPECT_EQ(printToFile(window, 0, fixture.dir.file("SEARCH.TXT")).size(), 9u); // one record
    window.findChild<QRadioButton *>("ExportEntire")->click();
    // Thirteen lines: the same nine plus four more records.
    EXPECT_EQ(printToFile(window, 0, fixture.dir.file("ALL.TXT")).size(), 13u); // five records
    // Printing the entire database leaves both the filter and the search flag as they were.
    EXPECT_EQ(state.table.recordCount(), 1);
    EXPECT_TRUE(state.searchOn);
}

TEST_F(ReportWindows, ViewOpensThePreviewOnPageOne)
{
    TMyReport window(state);
    window.show();
    window.findChild<QListWidget *>("ReportBox")->setCurrentRow(0);
    ModalScript script;
    closeWhenDone(script);
    QString pageLabel, caption;
    bool drawn = false;
    // Runs after the status window has been closed; a width above 700 pixels shows that a page was
    // drawn at full size.
    script.then<TMyPreview>([&](TMyPreview &preview) {
        pageLabel = preview.findChild<QLabel *>("PageLabel")->text();
        caption = preview.windowTitle();
        const QImage &page = preview.view().image();
        drawn = !page.isNull() && page.width() > 700;
        preview.close();
    });
    window.findChild<QPushButton *>("ViewButton")->click();
    EXPECT_EQ(pageLabel, "Page 1 of 1");
    EXPECT_EQ(caption, "Title and Media Number Report");
    EXPECT_TRUE(drawn);
}

TEST_F(ReportWindows, ACancelledPreviewRunShowsNoPreview)
{
    TMyReport window(state);
    window.show();
    window.findChild<QListWidget *>("ReportBox")->setCurrentRow(0);
    ModalScript script;
    bool aborted = false;
    // Clicking while the run is still going cancels it; the second step then closes the stopped
    // form and records aborted.
    script.then<TReportForm>([](TReportForm &form) { form.findChild<QPushButton *>("BitBtn1")->click(); },
                             [](TReportForm &form) { return form.running(); });
    closeWhenDone(script, &aborted);
    window.findChild<QPushButton *>("ViewButton")->click();
    EXPECT_TRUE(aborted);
    // A preview would have been the next modal window and failed the script's end check.
}

// The typed start and end, the expected message (or none), and the pages accepted.
struct RangeCase {
    const char *start;
    const char *end;
    const char *message; // nullptr: accepted
    int first, last;
};

class PrintRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PrintRange, AcceptsOnlyPagesOfTheReport)
{
    const RangeCase &c = GetParam();
    // The application must exist before any widget; this test builds its own state without a
    // database.
    application();
    platform::ScriptedPlatform scripted;
    platform::Platform services = scripted.platform();
    app::ProgramState state(services);
    // 12 is the report's page count, and the fields open at 1 and 12.
    TPrintRange range(state, 12);
    range.show();
    EXPECT_EQ(range.findChild<QLineEdit *>("StartPage")->text(), "1");
    EXPECT_EQ(range.findChild<QLineEdit *>("EndPage")->text(), "12");
    range.findChild<QLineEdit *>("StartPage")->setText(c.start);
    range.findChild<QLineEdit *>("EndPage")->setText(c.end);
    range.findChild<QPushButton *>("PrintButton")->click();
    const auto messages = scripted.callsOf(Kind::Message);
    // A rejected range shows one message and leaves the window open and unconfirmed.
    if (c.message) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].message.text, c.message);
        EXPECT_FALSE(range.confirmed());
        EXPECT_TRUE(range.isVisible());
    } else {
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(range.confirmed());
        EXPECT_EQ(range.firstPage(), c.first);
        EXPECT_EQ(range.lastPage(), c.last);
    }
}

// Spaces around a number are accepted. Zero, a page past 12 and non-digits are refused as a start;
// an end before the start or past 12 is refused as an end. The start is checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintRange,
    ::testing::Values(RangeCase{"3", "3", nullptr, 3, 3}, RangeCase{" 2 ", "12", nullptr, 2, 12},
                      RangeCase{"0", "5", "Invalid Starting Page specified. Please correct.", 0, 0},
                      RangeCase{"13", "13", "Invalid Starting Page specified. Please correct.", 0, 0},
                      RangeCase{"x", "5", "Invalid Starting Page specified. Please correct.", 0, 0},
                      RangeCase{"5", "4", "Invalid Ending Page specified.  Please correct.", 0, 0},
                      RangeCase{"5", "13", "Invalid Ending Page specified.  Please correct.", 0, 0}));

// ---- printing ----

std::string squeezed(std::string line)
{
    // Form feeds are dropped, and each run of spaces or tabs becomes one space, with leading and
    // trailing runs dropped: "  A \tB \f" gives "A B". This lets PDF text and the text file
    // compare despite different spacing.
    std::string out;
    bool blank = true;
    for (char ch : line) {
        if (ch == '\f')
            continue;
        if (ch == ' ' || ch == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

// The lines that carry text, blanks squeezed.
std::vector<std::string> textOf(const std::vector<std::string> &lines)
{
    // Lines that are empty after squeezing are dropped, so blank lines do not count on either
    // side.
    std::vector<std::string> out;
    for (const std::string &l : lines)
        if (std::string s = squeezed(l); !s.empty())
            out.push_back(s);
    return out;
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int pdfPages(const std::string &pdf)
{
    std::string info;
    // Reads the count from pdfinfo's "Pages:" line; the result is -1 when no such line is printed,
    // as for a missing or unreadable file.
    runCommand("pdfinfo '" + pdf + "' 2>/dev/null", &info);
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

class ReportPrinting : public ReportWindows {
protected:
    // 150 extra one-line records spread the Title and Media Number Report over several pages.
    ReportPrinting() : ReportWindows(manyVideos(150)) {}
};

// A report recorded as a preview run records it.
engine::PageStreamBytes recordReport(ReportWindows &test, ReportFixture &fixture, app::ProgramState &state,
                                     int report)
{
    // Loads definition number report into state's current report, then runs it in preview mode
    // with the pages recorded into a user stream. The stream is returned only after Execute
    // finishes, so it holds every page.
    ReadDefinition(state.programDirectory, report, state.currentReport);
    engine::PageStreamBytes stream;
    engine::TPageRecorder recorder(&state.reportDevices->printer(), &state.reportDevices->screen());
    recorder.SetStreamMode(engine::smUser);
    recorder.SetStream(&stream);
    prepareReportEngine(recorder);
    ReportRenderer renderer(state.currentReport, fixture.input(), OutputMode::Preview);
    renderer.connect(recorder);
    recorder.Execute();
    return stream;
}

TEST_F(ReportPrinting, ThePreviewOpensOnPageOneWhileTheRestRecords)
{
    TMyReport window(state);
    window.show();
    window.findChild<QListWidget *>("ReportBox")->setCurrentRow(0);
    ModalScript script;
    QString early, final;
    bool wholeReportEarly = true;
    // Whole-report printing stays disabled while pages are still being recorded, which marks an
    // unfinished recording.
    const auto recording = [](TMyPreview &p) {
        return !p.findChild<QAction *>("MenuPrintReport")->isEnabled();
    };
    // Two steps on the same preview: the first acts while it is still recording, the second once
    // recording has ended.
    script.then<TMyPreview>(
        [&](TMyPreview &preview) {
            early = preview.findChild<QLabel *>("PageLabel")->text();
            wholeReportEarly = preview.findChild<QAction *>("MenuPrintReport")->isEnabled();
        },
        recording);
    script.then<TMyPreview>(
        [&](TMyPreview &preview) {
            final = preview.findChild<QLabel *>("PageLabel")->text();
            preview.close();
        },
        [&](TMyPreview &p) { return !recording(p); });
    window.findChild<QPushButton *>("ViewButton")->click();
    // Page 1 was on view with fewer pages counted than the report has; printing the whole
    // report waited for the end.
    EXPECT_TRUE(early.startsWith("Page 1 of ")) << early.toStdString();
    EXPECT_TRUE(final.startsWith("Page 1 of ")) << final.toStdString();
    // mid(10) skips "Page 1 of ", which is 10 characters, leaving the total page count.
    EXPECT_LT(early.mid(10).toInt(), final.mid(10).toInt());
    EXPECT_FALSE(wholeReportEarly);
}

TEST_F(ReportPrinting, ClosingThePreviewEarlyEndsTheRecording)
{
    TMyReport window(state);
    window.show();
    window.findChild<QListWidget *>("ReportBox")->setCurrentRow(0);
    ModalScript script;
    // This is the script's only step, so its end check would fail if any later modal window had
    // come up.
    script.then<TMyPreview>([](TMyPreview &preview) { preview.close(); });
    window.findChild<QPushButton *>("ViewButton")->click();
    // Nothing else comes up: no status window waiting for OK, no second preview.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReportPrinting, PreviewNavigatesAndZooms)
{
    const engine::PageStreamBytes stream = recordReport(*this, fixture, state, 0);
    // false makes it a normal preview (the label preview below passes true); recordingFinished is
    // called before show, so the stream counts as complete.
    TMyPreview preview(state, stream, false);
    preview.recordingFinished();
    preview.show();
    const int pages = preview.MyStreamPreview().PageCount();
    ASSERT_GE(pages, 3);
    auto *label = preview.findChild<QLabel *>("PageLabel");
    auto *pageEdit = preview.findChild<QLineEdit *>("PageEdit");
    auto *zoomEdit = preview.findChild<QLineEdit *>("ZoomEdit");
    const auto action = [&](const char *name) { preview.findChild<QAction *>(name)->trigger(); };
    const auto enter = [](QLineEdit *edit, const char *text) {
        edit->setText(text);
        // The signal is emitted by hand because setText alone does not emit editingFinished.
        emit edit->editingFinished();
    };
    const auto onPage = [&](int n) { return QString("Page %1 of %2").arg(n).arg(pages); };

    EXPECT_EQ(label->text(), onPage(1));
    EXPECT_EQ(zoomEdit->text(), "100.0");
    action("MenuNextPage");
    EXPECT_EQ(label->text(), onPage(2));
    enter(pageEdit, "3");
    EXPECT_EQ(label->text(), onPage(3));
    enter(pageEdit, "three"); // not a number: nothing changes
    EXPECT_EQ(label->text(), onPage(3));
    EXPECT_EQ(pageEdit->text(), "three");
    action("MenuFirstPage");
    EXPECT_EQ(label->text(), onPage(1));
    action("MenuLastPage");
    EXPECT_EQ(label->text(), onPage(pages));
    action("MenuPrevPage");
    EXPECT_EQ(label->text(), onPage(pages - 1));

    const struct {
        const char *text;
        double zoom;
    } zooms[] = {{"5", 10}, {"250", 200}, {"x", 200}, {"75", 75}};
    for (const auto &z : zooms) {
        enter(zoomEdit, z.text);
        EXPECT_EQ(preview.MyStreamPreview().ZoomFactor(), z.zoom) << z.text;
    }
    EXPECT_EQ(zoomEdit->text(), "75.0");
    action("ZoomOut2");
    EXPECT_EQ(zoomEdit->text(), "50.0");
    EXPECT_EQ(preview.view().image().width(), 408); // 8.5 inches at 96 dots per inch, halved
    action("ZoomIn2");
    preview.findChild<QToolButton *>("SBZoomIn")->click();
    EXPECT_EQ(zoomEdit->text(), "200.0");
    preview.findChild<QToolButton *>("SBZoomOut")->click();
    // The toolbar zoom-out steps by 10, taking 200.0 to 190.0.
    EXPECT_EQ(zoomEdit->text(), "190.0");

    // Back from the printer set-up, the preview is on page 1 again.
    fixture.scripted.answerPrinterSetup(true);
    action("MenuPrintSetup");
    EXPECT_EQ(label->text(), onPage(1));
}

TEST_F(ReportPrinting, ALabelPreviewOffersOnlyThePageOnView)
{
    const engine::PageStreamBytes stream = recordReport(*this, fixture, state, 0);
    TMyPreview preview(state, stream, true);
    preview.recordingFinished();
    preview.show();
    EXPECT_EQ(preview.windowTitle(), "Label Printing");
    // A label preview offers printing of the page on view only; page movement and whole-report or
    // range printing are disabled.
    for (const char *name : {"MenuPrintReport", "MenuPrintRange", "MenuNextPage", "MenuPrevPage"})
        EXPECT_FALSE(preview.findChild<QAction *>(name)->isEnabled()) << name;
    for (const char *name : {"SBPrevPage", "SBNextPage"})
        EXPECT_FALSE(preview.findChild<QToolButton *>(name)->isEnabled()) << name;
    EXPECT_TRUE(preview.findChild<QAction *>("MenuPrintPage")->isEnabled());
    EXPECT_TRUE(preview.findChild<QToolButton *>("SBPrint")->isEnabled());
}

TEST_F(ReportPrinting, APdfFileReadsLikeTheTextFile)
{
    TMyReport window(state);
    window.show();
    const std::vector<std::string> text = printToFile(window, 0, fixture.dir.file("TITLES.TXT"));
    // Pages are counted as lines ending in a form feed, one per footer.
    const int pages = int(std::count_if(text.begin(), text.end(),
                                        [](const std::string &l) { return !l.empty() && l.back() == '\f'; }));
    ASSERT_GT(pages, 2);

    // Accepting the print dialog sends the run to TestDevices' printer, which writes OUT.PDF.
    fixture.scripted.answerPrintDialog(true);
    ModalScript script;
    // Starts as true, so the check proves the status window reported that the run was not aborted.
    bool aborted = true;
    closeWhenDone(script, &aborted);
    window.findChild<QPushButton *>("PrintButton")->click();
    EXPECT_FALSE(aborted);
    const std::string pdf = fixture.dir.file("OUT.PDF");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(pdfPages(pdf), pages);
    std::string layout;
    ASSERT_EQ(runCommand("pdftotext -layout '" + pdf + "' -", &layout), 0);
    // pdftotext places columns differently from the text file, so squeezed text lines are
    // compared.
    EXPECT_EQ(textOf(splitLines(layout)), textOf(text));
}

TEST_F(ReportPrinting, CancellingAPrintRunLeavesNoDocument)
{
    TMyReport window(state);
    window.show();
    window.findChild<QListWidget *>("ReportBox")->setCurrentRow(0);
    fixture.scripted.answerPrintDialog(true);
    ModalScript script;
    bool aborted = false;
    script.then<TReportForm>([](TReportForm &form) { form.findChild<QPushButton *>("BitBtn1")->click(); },
                             [](TReportForm &form) { return form.running(); });
    closeWhenDone(script, &aborted);
    window.findChild<QPushButton *>("PrintButton")->click();
    EXPECT_TRUE(aborted);
    // After the cancel there is neither the PDF nor a file with .part appended to its name.
    EXPECT_FALSE(std::filesystem::exists(fixture.dir.file("OUT.PDF")));
    EXPECT_FALSE(std::filesystem::exists(fixture.dir.file("OUT.PDF.part")));
}

TEST_F(ReportPrinting, PreviewPrintsItsPagesFromTheRecording)
{
    TMyReport window(state);
    window.show();
    window.findChild<QListWidget *>("ReportBox")->setCurrentRow(0);
    fixture.scripted.answerPrintDialog(true);
    ModalScript script;
    QString label;
    int pageCount = 0;
    script.then<TMyPreview>(
        [&](TMyPreview &preview) {
            pageCount = preview.MyStreamPreview().PageCount();
            preview.findChild<QAction *>("MenuLastPage")->trigger();
            label = preview.findChild<QLabel *>("PageLabel")->text();
            preview.findChild<QAction *>("MenuPrintPage")->trigger();
            preview.close();
        },
        [](TMyPreview &preview) { return preview.findChild<QAction *>("MenuPrintReport")->isEnabled(); });
    window.findChild<QPushButton *>("ViewButton")->click();
    ASSERT_GT(pageCount, 2);
    EXPECT_EQ(label, QString("Page %1 of %1").arg(pageCount));
    // The last page alone: its footer names it.
    const std::string pdf = fixture.dir.file("OUT.PDF");
    // Printing the page on view gives a one-page PDF whose text carries that page's number.
    EXPECT_EQ(pdfPages(pdf), 1);
    std::string layout;
    runCommand("pdftotext -layout '" + pdf + "' -", &layout);
    EXPECT_NE(layout.find("Page " + std::to_string(pageCount)), std::string::npos) << layout;
}

// Which rows of a page's image carry ink, at 20 dots per inch.
std::vector<bool> inkedRows(const std::string &pdf, const std::string &stem)
{
    // Renders only page 1 at 20 dots per inch in grey to PNG files named from stem; the loop loads
    // each PNG in stem's folder whose name starts with stem's file name, so the last one listed is
    // kept.
    runCommand("pdftoppm -f 1 -l 1 -r 20 -gray -png '" + pdf + "' '" + stem + "'");
    QImage image;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(stem).parent_path()))
        if (entry.path().filename().string().rfind(std::filesystem::path(stem).filename().string(), 0) == 0 &&
            entry.path().extension() == ".png")
            image.load(QString::fromStdString(entry.path().string()));
    std::vector<bool> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 160;
        rows.push_back(ink);
    }
    return rows;
}

class CupsDevices : public ReportDevices {
public:
    // The printer device is built on the caller's QPrinter; the screen device matches TestDevices
    // at 96 dots per inch.
    explicit CupsDevices(QPrinter &printer) : m_printer(printer), m_screen(96) {}
    engine::PageDevice &printer() override { return m_printer; }
    engine::PageDevice &screen() override { return m_screen; }

private:
    engine::QtPrinterDevice m_printer;
    engine::QtImageDevice m_screen;
};

TEST_F(ReportPrinting, ThroughCupsTheJobArrivesWithTheReportsPages)
{
    std::string folder, scheduler;
    // The set-up tool takes "lpstat -r" answering at all for a running scheduler.
    runCommand("lpstat -r 2>&1", &scheduler);
    // The scheduler is started here only when lpstat says it is not running and cupsd is
    // installed.
    if (scheduler.find("not running") != std::string::npos && std::filesystem::exists("/usr/sbin/cupsd"))
        runCommand("/usr/sbin/cupsd");
    // The tool sets up the queue and prints the folder where jobs land; any failure skips the test
    // instead of failing it.
    if (runCommand(std::string(PDF_PRINTER_TOOL) + " 2>/dev/null", &folder) != 0)
        GTEST_SKIP() << "the CUPS queue PDF cannot be set up here";
    // Strips the newline and spaces the tool prints after the folder.
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == ' '))
        folder.pop_back();
    QPrinter queue(QPrinter::HighResolution);
    queue.setPrinterName("PDF");
    if (!queue.isValid())
        GTEST_SKIP() << "Qt sees no CUPS queue PDF";
    // Letter paper, so the page matches the program's own PDF for the row comparison below.
    queue.setPageSize(QPageSize(QPageSize::Letter));
    CupsDevices cups(queue);
    // Reports print through the queue until reportDevices is switched back to the PDF devices for
    // the second run.
    state.reportDevices = &cups;

    TMyReport window(state);
    window.show();
    const std::vector<std::string> text = printToFile(window, 0, fixture.dir.file("TITLES.TXT"));
    const int pages = int(std::count_if(text.begin(), text.end(),
                                        [](const std::string &l) { return !l.empty() && l.back() == '\f'; }));
    ASSERT_GT(pages, 2);

    // Files already in the folder are recorded, so that only a new PDF counts as this job.
    std::set<std::string> before;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        before.insert(entry.path().string());
    fixture.scripted.answerPrintDialog(true);
    {
        ModalScript script;
        bool aborted = true;
        closeWhenDone(script, &aborted);
        window.findChild<QPushButton *>("PrintButton")->click();
        // The block's end destroys the script, which checks that the status window was closed
        // before the code goes on.
        EXPECT_FALSE(aborted);
    }
    // The scheduler and Ghostscript take their time.
    std::string job;
    // Polls up to 600 times at 100 ms intervals, about a minute, for a new PDF that pdfinfo can
    // read, so a half-written file is not taken.
    for (int wait = 0; wait < 600 && job.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            if (!before.count(entry.path().string()) && entry.path().extension() == ".pdf" &&
                pdfPages(entry.path().string()) > 0)
                job = entry.path().string();
    }
    ASSERT_FALSE(job.empty()) << "no job arrived in " << folder;
    EXPECT_EQ(pdfPages(job), pages);

    // Page 1 as the queue printed it and as the program prints it into a PDF file itself.
    state.reportDevices = &devices;
    fixture.scripted.answerPrintDialog(true);
    {
        ModalScript script;
        closeWhenDone(script);
        window.findChild<QPushButton *>("PrintButton")->click();
    }
    // Rows of page 1 at 20 dots per inch are compared. More than a third of the program's own rows
    // must carry ink, and at least 95 in 100 rows must agree: a letter page of 220 rows needs 209
    // matches.
    const std::vector<bool> printed = inkedRows(job, fixture.dir.file("cups"));
    const std::vector<bool> own = inkedRows(fixture.dir.file("OUT.PDF"), fixture.dir.file("own"));
    ASSERT_EQ(printed.size(), own.size());
    int same = 0, inked = 0;
    for (std::size_t y = 0; y < own.size(); ++y) {
        same += printed[y] == own[y];
        inked += own[y];
    }
    EXPECT_GT(inked, int(own.size()) / 3);
    EXPECT_GE(same, int(own.size()) * 95 / 100);
    // The job is removed so the folder does not collect PDFs from earlier runs.
    std::filesystem::remove(job);
}

} // namespace
