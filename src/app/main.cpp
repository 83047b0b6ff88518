#include "app/TMain.h"
#include "platform/qt/QtPlatform.h"
#include "reports/QtReportDevices.h"
#include "state/ProgramState.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("ReelLedger Videos");

    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    // Reports print on the printer the printer set-up and print dialogs configure.
    reports::QtReportDevices reportDevices(services.printerSetup().printer());
    state.reportDevices = &reportDevices;

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TMain main(state, arguments);
    if (!main.started())
        return 1;
    main.show();
    return QApplication::exec();
}
