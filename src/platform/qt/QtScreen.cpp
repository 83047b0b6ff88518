#include "platform/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

ScreenSize QtScreen::screenSize()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->geometry().size();
        return {size.width(), size.height()};
    }
    return {640, 480}; // no screen at all: the smallest size the program knows
}

} // namespace platform
