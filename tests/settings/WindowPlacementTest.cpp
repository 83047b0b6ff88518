#include "settings/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

constexpr int MinimumWidth = 480, MinimumHeight = 360, Title = 30;

} // namespace

// Stored bounds that leave the window unreachable or unusable are brought back; reachable
// ones stay where the user put them.
TEST(WindowPlacementTest, MainWindowKeepsItsTitleOnAScreenAndAUsableSize)
{
    const std::vector<Bounds> one = {{0, 0, 1024, 768}};
    // A second monitor to the right of the first, lower and smaller.
    const std::vector<Bounds> two = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
    struct Case {
        const char *what;
        std::vector<Bounds> screens;
        Bounds stored;
        Bounds placed;
    };
    const Case cases[] = {
        {"defaults", one, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {"far left, squashed", one, {-5000, 10, 640, -3}, {0, 10, 640, MinimumHeight}},
        {"far right and below", one, {4000, 3000, 800, 600}, {224, 168, 800, 600}},
        {"title above the screen", one, {100, -20, 640, 480}, {100, 0, 640, 480}},
        {"partly off but title reachable", one, {900, 700, 640, 480}, {900, 700, 640, 480}},
        {"title sliver only", one, {1000, 100, 640, 480}, {384, 100, 640, 480}},
        {"larger than the screen", one, {0, 0, 3000, 2000}, {0, 0, 1024, 768}},
        {"tiny", one, {10, 10, 20, 20}, {10, 10, MinimumWidth, MinimumHeight}},
        {"on the second monitor", two, {2000, 300, 800, 600}, {2000, 300, 800, 600}},
        {"where a third monitor was", two, {3400, 100, 800, 600}, {2400, 200, 800, 600}},
        {"in the gap above the second", two, {2100, 50, 800, 600}, {2100, 200, 800, 600}},
        {"no screens known", {}, {-5000, 0, 0, 0}, {-5000, 0, MinimumWidth, MinimumHeight}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeOnScreens(c.stored, c.screens, MinimumWidth, MinimumHeight, Title), c.placed);
    }
}

TEST(WindowPlacementTest, ScaleFallsToTheLargestThatFitsButNotBelowTheDesign)
{
    struct Case {
        int asked, current, neededWidth, neededHeight, roomWidth, roomHeight;
        int percent;
    };
    const Case cases[] = {
        {160, 160, 1024, 896, 1024, 768, 137}, // the viewer configuration at 1024 x 768
        {160, 100, 640, 560, 1024, 768, 137},  // the same measured before scaling
        {160, 160, 900, 700, 1024, 768, 160},  // fits as asked
        {125, 125, 800, 700, 800, 600, 107},   {200, 200, 1280, 1120, 1280, 1024, 182},
        {100, 100, 640, 560, 640, 480, 100}, // even the design does not fit: it scrolls instead
        {160, 160, 1024, 896, 0, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " " << c.neededWidth << "x" << c.neededHeight);
        EXPECT_EQ(
            fittingPercent(c.asked, c.current, c.neededWidth, c.neededHeight, c.roomWidth, c.roomHeight),
            c.percent);
    }
}
