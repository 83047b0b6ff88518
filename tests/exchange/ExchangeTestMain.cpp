#include <QApplication>
#include <gtest/gtest.h>

// The application lives in main, not in a static: the input devices that simulated mouse
// and key events create must go before it does at exit.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // listing the tests needs no display
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
