/*
 * Fits a stored window rectangle onto the current screens, and picks a scale that fits the room
 * left. placeOnScreens first enforces the minimum size. It keeps the position when the title strip
 * lies on some screen; otherwise it picks the screen nearest the middle of the title bar and
 * clamps the window inside it. fittingPercent works only from the sizes the caller passes.
 */
#include "settings/WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace settings {

namespace {

// How much of the title bar must be on a screen for the window to be dragged back.
constexpr int Grip = 100;

// Length of the shared span of two ranges, negative when they are apart: (0, 50) against (100,
// 200) gives 50 - 100 = -50.
int overlap(int start, int length, int areaStart, int areaLength)
{
    return std::min(start + length, areaStart + areaLength) - std::max(start, areaStart);
}

// Example: a 300-wide window at left -250 on a screen starting at 0 overlaps by 50 - 0 = 50. That
// is below the 100 grip, so its title does not count as on that screen.
bool titleOn(const Bounds &window, const Bounds &area, int titleHeight)
{
    return window.top >= area.top && window.top + titleHeight <= area.top + area.height &&
           overlap(window.left, window.width, area.left, area.width) >= std::min(window.width, Grip);
}

// Squared distance from the middle of the title bar to the area.
std::int64_t distance(const Bounds &window, const Bounds &area, int titleHeight)
{
    const std::int64_t x = std::int64_t(window.left) + window.width / 2;
    const std::int64_t y = std::int64_t(window.top) + titleHeight / 2;
    const std::int64_t dx = std::max<std::int64_t>({area.left - x, 0, x - (area.left + area.width)});
    const std::int64_t dy = std::max<std::int64_t>({area.top - y, 0, y - (area.top + area.height)});
    return dx * dx + dy * dy;
}

} // namespace

Bounds placeOnScreens(const Bounds &stored, const std::vector<Bounds> &screens, int minimumWidth,
                      int minimumHeight, int titleHeight)
{
    Bounds out = stored;
    out.width = std::max(out.width, minimumWidth);
    out.height = std::max(out.height, minimumHeight);
    if (screens.empty())
        return out;

    const Bounds *on = nullptr;
    for (const Bounds &area : screens)
        if (titleOn(out, area, titleHeight)) {
            on = &area;
            break;
        }
    // Taken before the search below reuses on for the nearest screen; only a window whose title
    // was on no screen is moved.
    const bool reachable = on != nullptr;
    if (!on) {
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (const Bounds &area : screens)
            if (const std::int64_t d = distance(out, area, titleHeight); d < best) {
                best = d;
                on = &area;
            }
    }
    // Never larger than the screen, even when that is below the minimum.
    out.width = std::min(out.width, on->width);
    out.height = std::min(out.height, on->height);
    if (!reachable) {
        // Width and height were just capped to this screen, so the clamp's upper bound is never
        // below its lower one.
        out.left = std::clamp(out.left, on->left, on->left + on->width - out.width);
        out.top = std::clamp(out.top, on->top, on->top + on->height - out.height);
    }
    return out;
}

int fittingPercent(int asked, int current, int neededWidth, int neededHeight, int roomWidth, int roomHeight)
{
    // Example: asked 160, current 100, needed 800 x 600, room 1000 x 700 gives min(160, 125, 116)
    // = 116. An asked value under 100 comes back unchanged, and a negative room counts as 0.
    if (current <= 0 || neededWidth <= 0 || neededHeight <= 0)
        return asked;
    const auto largest = [current](int room, int needed) {
        return std::int64_t(std::max(room, 0)) * current / needed;
    };
    const std::int64_t fits =
        std::min<std::int64_t>({asked, largest(roomWidth, neededWidth), largest(roomHeight, neededHeight)});
    return int(std::max<std::int64_t>(fits, std::min(asked, 100)));
}

} // namespace settings
