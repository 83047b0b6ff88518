#pragma once

#include "settings/Settings.h"

#include <vector>

namespace settings {

// The main window's size and position from stored bounds, on the desktop's screens (their
// work areas, the first the primary one). The size is at least the minimum and at most the
// screen it lands on; when the title area (the top titleHeight pixels, across at least a
// grip's width) is on no screen, the window moves wholly onto the screen nearest to it.
Bounds placeOnScreens(const Bounds &stored, const std::vector<Bounds> &screens, int minimumWidth,
                      int minimumHeight, int titleHeight);

// The scale, in percent, at which a window fits the room the screen leaves it: the asked one
// when the window fits at it, else the largest that fits, but never below 100 (below that the
// window scrolls instead). needed is the window's size at the current scale.
int fittingPercent(int asked, int current, int neededWidth, int neededHeight, int roomWidth, int roomHeight);

} // namespace settings
