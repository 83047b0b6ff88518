#pragma once

#include "state/ProgramState.h"
#include "platform/TestApplication.h"
#include "platform/qt/QtColor.h"
#include "platform/scripted/ScriptedPlatform.h"

#include <QPalette>
#include <QWidget>

// Program-wide state over the scripted platform, with the application the widgets need.
struct TestState {
    TestState() { application(); }

    platform::ScriptedPlatform scripted;
    platform::Platform services = scripted.platform();
    app::ProgramState state{services};
};

// A scheme whose thirteen colours all differ, so that a colour in the wrong slot shows.
inline settings::ColorScheme distinctScheme(int seed)
{
    settings::ColorScheme s{};
    for (int slot = 0; slot < settings::ColorSlotCount; ++slot)
        s[size_t(slot)] = platform::rgbColor(seed, 10 + 15 * slot, 200 - 12 * slot);
    return s;
}

inline QColor colorOf(const QWidget &w, QPalette::ColorRole role)
{
    return w.palette().color(QPalette::Active, role);
}

inline QColor slotColor(const settings::ColorScheme &scheme, int slot)
{
    return platform::toQColor(scheme[size_t(slot)]);
}
