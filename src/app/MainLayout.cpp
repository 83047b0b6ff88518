/*
 * Computes where the main window's controls go for each button bar, as fixed offsets from the
 * client area's width and height.
 */
#include "app/MainLayout.h"

#include <algorithm>

namespace app {

std::optional<MainLayout> mainLayout(int buttonBar, int cw, int ch)
{
    MainLayout l;
    switch (buttonBar) {
    case 1:
        // Navigator width example: cw 500 gives 73, clamped up to 96; cw 800 gives 373, clamped
        // down to 241.
        l.speedPanel = true;
        // Beside the speed buttons; narrowed rather than cut off when the window is narrow.
        l.navigator = {424, 3, std::clamp(cw - 427, 96, 241), 0};
        l.searchOnTop = 44;
        l.countTop = 38;
        l.count2Top = 52;
        l.viewerBevel = {3, 34, cw - 6, ch - 37};
        l.viewerLabelTop = 38;
        l.viewerGrid = {7, 70, cw - 14, ch - 77};
        break;
    case 2:
        l.letteredButtons = true;
        l.navigatorLabel = true;
        l.navigator = {400, 47, 221, 0};
        l.searchOnTop = 96;
        l.countTop = 90;
        l.count2Top = 105;
        l.viewerBevel = {3, 86, cw - 6, ch - 89};
        l.viewerLabelTop = 90;
        l.viewerGrid = {7, 122, cw - 14, ch - 129};
        break;
    case 3:
        // Right-aligned: 201 wide at cw minus 207 leaves 6 pixels on the right.
        l.navigator = {cw - 207, 8, 201, 0};
        l.searchOnTop = 14;
        l.countTop = 8;
        l.count2Top = 23;
        l.viewerBevel = {3, 4, cw - 6, ch - 7};
        l.viewerLabelTop = 8;
        l.viewerGrid = {7, 40, cw - 14, ch - 47};
        break;
    default:
        return std::nullopt;
    }
    return l;
}

// Example: width 101 and item 40 give 30; an item wider than the client gives a negative left.
int centredLeft(int clientWidth, int itemWidth)
{
    return (clientWidth - itemWidth) / 2;
}

} // namespace app
