// report_demo reports | status | preview ZOOM: shows that window on a scratch database of
// generated videos in a temporary folder. "status" runs the "Large Report" for the preview and
// holds each repaint of the status a tenth of a second, so the run can be seen under way;
// "preview" records the "Ratings Report" and shows its page 1 at the zoom given (percent).

#include "db/VideoDatabase.h"
#include "platform/qt/QtPlatform.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "reports/QtReportDevices.h"
#include "reports/ReportDefinitionsFile.h"
#include "reports/TMyPreview.h"
#include "reports/TMyReport.h"
#include "reports/TReportForm.h"
#include "reports/engine/TStreamPreview.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// Sleeps 100 ms before each paint of any object named Label1, the status label's object name in
// TReportForm, so every status repaint holds the run up.
class SlowStatusPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "Label1")
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Returning false passes every event, the delayed paints included, on to its target.
        return false;
    }
};

void fill(db::Table &table, int count)
{
    const char *words[] = {"Night", "River", "Blue", "Lost", "City", "Dream", "Star", "Garden"};
    const char *categories[] = {"Comedy", "Drama", "Western", "Musical"};
    const char *ratings[] = {"G", "PG", "PG-13", "R"};
    // Sync on post is turned off for the bulk load, and flush is called once after the last post.
    table.setSyncOnPost(false);
    for (int i = 0; i < count; ++i) {
        table.append();
        // Titles join two of the eight words and the index: for i = 10 the words are words[2] and
        // words[1], giving "Blue River 10".
        table.setText("Title", std::string(words[i % 8]) + " " + words[i / 8 % 8] + " " + std::to_string(i));
        table.setText("MediaNum", "T-" + std::to_string(1000 + i));
        // Years run from 1930 to 2019, repeating every 90 records.
        table.setText("Year", std::to_string(1930 + i % 90));
        // Categories change every seven records: i = 0..6 get Comedy, 7..13 Drama, and the cycle
        // repeats after 28.
        table.setText("Category", categories[i / 7 % 4]);
        table.setText("Rating", ratings[i % 4]);
        table.setText("PersonalRa", i % 3 ? "Good" : "Excellent");
        table.setText("Star1", i % 2 ? "Ann Lee" : "Tom Hanks");
        table.setText("ListPrice", std::to_string(i % 50) + ".95");
        table.setText("PurchPrice", std::to_string(i % 30) + ".50");
        table.post();
    }
    table.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // With no arguments the demo shows the Reports window.
    const std::string what = argc > 1 ? argv[1] : "reports";
    // The zoom is used only by the preview mode; atof gives 0 for text that is not a number.
    const double zoom = argc > 2 ? std::atof(argv[2]) : 100;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "report_demo";
    // Each run starts from an empty folder, so the database and definitions of an earlier run are
    // removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    platform::QtPlatform services;
    platform::ScriptedPlatform scripted;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    state.screenWidth = screen.width();
    state.screenHeight = screen.height();
    state.programDirectory = folder.string();
    state.settings.sortOrder = {14, 1, 0, 0};
    reports::WriteDefaultDefinitions(state.programDirectory);
    reports::QtReportDevices devices;
    state.reportDevices = &devices;

    const std::string path = (folder / "MASTER.DBF").string();
    db::makeNewDB(state.createTable, state.checkTable, scripted, path);
    {
        // The exclusive handle lives only in this block, which ends before the index is replaced
        // and the shared handle opens.
        db::Table t;
        t.setPath(path);
        t.open(db::OpenMode::Exclusive);
        // 20000 records make the status run long enough to watch; 300 serve the other modes.
        fill(t, what == "status" ? 20000 : 300);
    }
    db::Table indexer;
    indexer.setPath(path);
    // The key sorts by category, then by the first 20 characters of the title, both upper-cased.
    db::replaceSortIndex(indexer, "UPPER(Category)+UPPER(LEFT(Title,20))");
    state.table.setPath(path);
    state.table.selectIndex(db::SortIndexTag);
    state.table.open(db::OpenMode::Shared);

    std::unique_ptr<QDialog> dialog;
    SlowStatusPaint slow;
    reports::engine::PageStreamBytes stream;
    if (what == "reports") {
        dialog = std::make_unique<reports::TMyReport>(state);
    } else if (what == "status") {
        // Definition 4 of the defaults written above becomes the current report.
        reports::ReadDefinition(state.programDirectory, 4, state.currentReport);
        auto form = std::make_unique<reports::TReportForm>(state);
        form->setOutputMode(reports::OutputMode::Preview);
        form->setStream(&stream);
        // Installed on the application, the filter sees paint events for every widget, the status
        // label included.
        application.installEventFilter(&slow);
        dialog = std::move(form);
    } else if (what == "preview") {
        reports::ReadDefinition(state.programDirectory, 1, state.currentReport);
        {
            // The form runs modally and closes itself once recording ends, so the stream is
            // complete before the preview is built, and the block destroys the form first.
            reports::TReportForm form(state);
            form.setOutputMode(reports::OutputMode::Preview);
            form.setStream(&stream);
            form.setCloseWhenDone(true);
            form.exec();
        }
        auto preview = std::make_unique<reports::TMyPreview>(state, stream, false);
        preview->recordingFinished();
        state.settings.reports.viewingWindow = {20, 20, 1000, 900};
        reports::TMyPreview *p = preview.get();
        // The zoom is applied 300 ms after the event loop starts, once the preview window has been
        // shown.
        QTimer::singleShot(300, p, [p, zoom] { p->MyStreamPreview().SetZoomFactor(zoom); });
        dialog = std::move(preview);
    } else {
        std::fprintf(stderr, "usage: report_demo reports | status | preview ZOOM\n");
        // Exit status 2 marks an unknown mode.
        return 2;
    }
    dialog->show();
    return application.exec();
}
