#include "EditTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// The application lives in main, not in a static: Qt's input devices made by simulated
// key and mouse events must go before the application does at exit.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // listing the tests needs no display
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

QApplication &application()
{
    return *static_cast<QApplication *>(QCoreApplication::instance());
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
