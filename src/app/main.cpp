#include "state/ProgramState.h"
#include "app/TMain.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("ReelLedger Videos");

    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    TMain main(state, arguments);
    if (!main.started())
        return 1;
    main.show();
    return QApplication::exec();
}
