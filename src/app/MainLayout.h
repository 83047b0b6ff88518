#pragma once

#include <optional>

namespace app {

struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LayoutRect &) const = default;
};

// Where the main window's controls go for a button bar (1 speed buttons, 2 lettered buttons,
// 3 none) in a client area of the given size.
struct MainLayout {
    bool speedPanel = false;
    bool letteredButtons = false; // with their four bevels
    bool navigatorLabel = false;
    LayoutRect navigator; // height is the navigator's own
    int searchOnTop = 0;
    int countTop = 0;
    int count2Top = 0;
    LayoutRect viewerBevel;
    int viewerLabelTop = 0;
    LayoutRect viewerGrid;
    bool operator==(const MainLayout &) const = default;
};

// Nothing for a button bar outside 1..3: the form keeps its layout.
std::optional<MainLayout> mainLayout(int buttonBar, int clientWidth, int clientHeight);

// Left position that centres an item in a width (division truncating toward zero).
int centredLeft(int clientWidth, int itemWidth);

} // namespace app
