/*
 * Reports screen geometry from Qt: the primary screen's full size, and the available area of each
 * screen with the primary first.
 */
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

std::vector<ScreenArea> QtScreen::workAreas()
{
    std::vector<ScreenArea> areas;
    // Puts the primary screen's area first, then the others in Qt's order; with no screens at all
    // it falls back to a single 640 by 480 area at the origin.
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary) {
        const QRect r = primary->availableGeometry();
        areas.push_back({r.left(), r.top(), r.width(), r.height()});
    }
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen == primary)
            continue;
        const QRect r = screen->availableGeometry();
        areas.push_back({r.left(), r.top(), r.width(), r.height()});
    }
    if (areas.empty())
        areas.push_back({0, 0, 640, 480});
    return areas;
}

} // namespace platform
