#include "TestApplication.h"

#include <QApplication>

QApplication &application()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char *argv[] = {name, nullptr};
    // Never destroyed: tearing the application down during static destruction, after test
    // events have been sent, crashes inside Qt. The process is ending anyway.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
