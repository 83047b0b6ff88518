// exchange_demo export | running | format | pairing [dark]: shows that window on a scratch
// database in a temporary folder. "running" starts an export of 20,000 videos at once and
// holds each repaint of the gauge a quarter of a second, so the run can be seen half done.

#include "db/VideoDatabase.h"
#include "exchange/TImportFormat.h"
#include "exchange/TMyExport.h"
#include "exchange/TMyImport.h"
#include "platform/qt/QtPlatform.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "settings/ColorSchemes.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// An application-wide filter that stalls the GUI thread for a quarter of a second before each
// paint of the widget named MyGauge. Returning false lets the paint still happen.
class SlowGaugePaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "MyGauge")
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return false;
    }
};

// Appends count rows. Titles take two of the eight words plus the index: 9 gives "River River 9"
// and 10 gives "Blue River 10". Years run 1930 to 2019 and prices 0.95 to 49.95.
void fill(db::Table &table, int count)
{
    const char *words[] = {"Night", "River", "Blue", "Lost", "City", "Dream", "Star", "Garden"};
    // Syncing is off for each post, and a single flush follows the loop, which keeps 20,000
    // appends quick.
    table.setSyncOnPost(false);
    for (int i = 0; i < count; ++i) {
        table.append();
        table.setText("Title", std::string(words[i % 8]) + " " + words[i / 8 % 8] + " " + std::to_string(i));
        table.setText("Year", std::to_string(1930 + i % 90));
        table.setText("ListPrice", std::to_string(i % 50) + ".95");
        table.post();
    }
    table.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "export";
    const bool dark = argc > 2 && std::strcmp(argv[2], "dark") == 0;

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "exchange_demo";
    // The folder is wiped first, so each run starts from an empty database.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    platform::QtPlatform services;
    platform::ScriptedPlatform scripted;
    const bool running = what == "running";
    // "running" uses the scripted platform so its file question is answered without a dialog; the
    // other modes use the real Qt services.
    platform::Platform platform = running ? scripted.platform() : services.platform();
    app::ProgramState state(platform);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    state.screenWidth = screen.width();
    state.screenHeight = screen.height();
    scripted.setScreenSize({screen.width(), screen.height()});
    if (dark)
        state.settings.colors[settings::ConfigureGroup] = settings::presetScheme(settings::colorPresets()[2]);
    // Two fields are marked not exported, so the export window opens with some fields left out.
    state.settings.fields[17].exported = false;
    state.settings.fields[24].exported = false;

    const std::string path = (folder / "MASTER.DBF").string();
    db::makeNewDB(state.createTable, state.checkTable, scripted, path);
    state.table.setPath(path);
    state.table.open(db::OpenMode::Shared);

    std::unique_ptr<QDialog> dialog;
    SlowGaugePaint slow;
    if (what == "export" || running) {
        dialog = std::make_unique<exchange::TMyExport>(state);
        if (running) {
            fill(state.table, 20000);
            scripted.answerFile((folder / "VIDEOS.TXT").string());
            application.installEventFilter(&slow);
            // Half a second after start the Start Export button, found by its object name, is
            // clicked; the dialog as context drops the timer if the dialog is gone.
            QTimer::singleShot(500, dialog.get(),
                               [&] { dialog->findChild<QPushButton *>("StartExportButton")->click(); });
        }
    } else if (what == "format") {
        dialog = std::make_unique<exchange::TImportFormat>(state, nullptr);
    } else if (what == "pairing") {
        std::vector<std::string> names{"Title",         "Lead",  "Year",   "Minutes", "Rating",
                                       "<BLANK FIELD>", "Price", "Bought", "Notes",   "Seen"};
        auto pairing = std::make_unique<exchange::TMyImport>(state, exchange::SourceKind::Text,
                                                             (folder / "IN.TXT").string(), names, nullptr);
        dialog = std::move(pairing);
    } else {
        std::fprintf(stderr, "usage: exchange_demo export | running | format | pairing [dark]\n");
        // An unknown mode prints the usage and exits with status 2.
        return 2;
    }
    dialog->show();
    return application.exec();
}
