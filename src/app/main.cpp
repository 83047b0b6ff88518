/*
 * Starts the program: with --version anywhere among the arguments it prints the version and file
 * locations and exits before Qt is created. Otherwise it creates the application, the Qt platform
 * services and the program state, and gives the state report devices that print on the
 * printer-setup printer. The main window then gets the remaining arguments and returns 1 when it
 * fails to start. The services, state and report devices are locals of main, so they outlive the
 * window and the event loop.
 */
#include "state/ProgramState.h"
#include "app/ProgramPaths.h"
#include "app/TMain.h"
#include "platform/HelpFile.h"
#include "platform/qt/QtPlatform.h"
#include "reports/QtReportDevices.h"
#include "settings/SettingsLocation.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// relldg --version: the version and where the program keeps and finds its files.
int printVersion()
{
    std::error_code ec;
    // The path of the running executable is read from /proc/self/exe; on failure ec is set and the
    // path, and so its parent, is empty.
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    const std::string program = app::programDirectory(executable);
    const std::string shipped = platform::shippedDirectory(executable);
    const std::string help = platform::helpFilePath(program);
    std::printf("ReelLedger %s\n"
                "Your files (MASTER.DBF, pick lists, report definitions): %s\n"
                "Files the program ships: %s\n"
                "Help file: %s\n"
                "Settings file: %s\n",
                RELLDG_VERSION, program.c_str(), shipped.c_str(), help.c_str(),
                settings::settingsFilePath().c_str());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0)
            return printVersion();

    QApplication application(argc, argv);
    QApplication::setApplicationName("ReelLedger Videos");
    QApplication::setDesktopFileName("reelledger");
    QApplication::setWindowIcon(QIcon::fromTheme("reelledger", QIcon(":/program/reelledger.svg")));

    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    // Reports print on the printer the printer set-up and print dialogs configure.
    reports::QtReportDevices reportDevices(services.printerSetup().printer());
    // The state keeps only a pointer, valid until main returns; with it set, DoReports never makes
    // devices of its own.
    state.reportDevices = &reportDevices;

    QStringList arguments = QApplication::arguments();
    // The first argument is the program path, so the window gets only the user's arguments.
    arguments.removeFirst();
    TMain main(state, arguments);
    if (!main.started())
        return 1;
    main.show();
    return QApplication::exec();
}
