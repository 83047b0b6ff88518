/*
 * Tests that check the placements returned by buttonBarLayout and resizeLayout. byName indexes
 * each returned list by control name, and Geometry compares only the four optional coordinates, so
 * an empty field asserts that the layout leaves that coordinate unset. The tests cover fixed
 * positions for bars 1 to 3, which controls each bar shows or enables, how the search and
 * browse-only flags enable the lettered buttons, bar numbers outside the menu, and resizing at
 * several window widths.
 */
#include "settings/ButtonBarLayout.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace settings;

namespace {

// The returned list is indexed by name, and a name placed twice fails the test, with the first
// placement kept. The tests look controls up with operator[], so an absent control yields a
// default-constructed placement rather than an error.
std::map<std::string, ControlPlacement> byName(const std::vector<ControlPlacement> &layout)
{
    std::map<std::string, ControlPlacement> out;
    for (const ControlPlacement &p : layout)
        EXPECT_TRUE(out.emplace(std::string(p.name), p).second) << "placed twice: " << p.name;
    return out;
}

using Opt = std::optional<int>;
// An empty optional stands for a coordinate the layout does not set, so a missing value is
// compared as well as a wrong one.
struct Geometry {
    Opt left{}, top{}, width{}, height{};
};
Geometry geometry(const ControlPlacement &p)
{
    return {p.left, p.top, p.width, p.height};
}
bool operator==(const Geometry &a, const Geometry &b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
std::ostream &operator<<(std::ostream &os, const Geometry &g)
{
    // Unset fields print as "-", so a failure message shows which coordinate was left out.
    auto put = [&](Opt v) { os << (v ? std::to_string(*v) : "-") << ' '; };
    put(g.left), put(g.top), put(g.width), put(g.height);
    return os;
}

// Every button-bar test uses this fixed 700 by 500 client area, so the expected positions below
// depend on it.
const ClientSize Client{700, 500};

} // namespace

TEST(ButtonBarLayoutTest, PositionsOfEachBar)
{
    struct Case {
        int bar;
        Geometry navigator, searchOn, count, count2, bevel, label, grid;
    };
    // Each case lists the geometry as left, top, width, height, and empty braces mean that
    // coordinate stays unset.
    const Case cases[] = {
        {1, {424, 3, 241, {}}, {{}, 44}, {{}, 38}, {{}, 52}, {{}, 34, {}, 463}, {{}, 38}, {{}, 70, {}, 423}},
        {2,
         {400, 47, 221, {}},
         {{}, 96},
         {{}, 90},
         {{}, 105},
         {{}, 86, {}, 411},
         {{}, 90},
         {{}, 122, {}, 371}},
        {3, {493, 8, 201, {}}, {{}, 14}, {{}, 8}, {{}, 23}, {{}, 4, {}, 493}, {{}, 8}, {{}, 40, {}, 453}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bar);
        auto l = byName(buttonBarLayout(c.bar, Client, false, false));
        EXPECT_EQ(geometry(l["MyNavigator"]), c.navigator);
        EXPECT_EQ(geometry(l["SearchOnLabel"]), c.searchOn);
        EXPECT_EQ(geometry(l["CountLabel"]), c.count);
        EXPECT_EQ(geometry(l["Count2Label"]), c.count2);
        EXPECT_EQ(geometry(l["ViewerBevel"]), c.bevel);
        EXPECT_EQ(geometry(l["ViewerLabel"]), c.label);
        EXPECT_EQ(geometry(l["ViewerGrid"]), c.grid);
    }
}

TEST(ButtonBarLayoutTest, WhatEachBarShows)
{
    struct Case {
        int bar;
        bool lettered, speed;
    };
    // Only bar 2 shows the lettered buttons, and only bar 1 shows and enables the speed panel.
    for (const Case &c : {Case{1, false, true}, Case{2, true, false}, Case{3, false, false}}) {
        SCOPED_TRACE(c.bar);
        // Search is on and browse-only is off here, so every lettered button that is shown is also
        // enabled.
        auto l = byName(buttonBarLayout(c.bar, Client, true, false));
        for (const char *bevel : {"Bevel1", "Bevel2", "Bevel3", "Bevel4"})
            EXPECT_EQ(l[bevel].visible, c.lettered);
        EXPECT_EQ(l["NavigatorLabel"].visible, c.lettered);
        EXPECT_EQ(l["NavigatorLabel"].top, c.lettered ? Opt(20) : Opt());
        EXPECT_EQ(l["SpeedPanel"].visible, c.speed);
        EXPECT_EQ(l["SpeedPanel"].enabled, c.speed);
        for (std::string_view button : LetteredButtons) {
            EXPECT_EQ(l[std::string(button)].visible, c.lettered) << button;
            EXPECT_EQ(l[std::string(button)].enabled, c.lettered) << button; // search on, not browse-only
        }
    }
}

TEST(ButtonBarLayoutTest, LetteredButtonsFollowSearchAndBrowseOnly)
{
    struct Case {
        bool searchOn, browseOnly;
        std::set<std::string> disabled;
    };
    // With search off, EndSearchButton is disabled. Browse-only disables the four editing and
    // viewer buttons. The two rules combine when both apply.
    const Case cases[] = {
        {false, false, {"EndSearchButton"}},
        {true, false, {}},
        {false, true, {"EndSearchButton", "AddButton", "CopyButton", "DeleteButton", "ViewerButton"}},
        {true, true, {"AddButton", "CopyButton", "DeleteButton", "ViewerButton"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "search " << c.searchOn << " browse " << c.browseOnly);
        auto l = byName(buttonBarLayout(LetteredButtonBar, Client, c.searchOn, c.browseOnly));
        for (std::string_view button : LetteredButtons) {
            const std::string name(button);
            EXPECT_EQ(l[name].visible, true) << name;
            EXPECT_EQ(l[name].enabled, !c.disabled.count(name)) << name;
        }
    }
}

TEST(ButtonBarLayoutTest, BarOutsideTheMenuLeavesTheForm)
{
    // Only bars 1 to 3 give placements, and 0, 4 and -1 each give an empty list.
    EXPECT_TRUE(buttonBarLayout(0, Client, false, false).empty());
    EXPECT_TRUE(buttonBarLayout(4, Client, false, false).empty());
    EXPECT_TRUE(buttonBarLayout(-1, Client, false, false).empty());
}

TEST(ButtonBarLayoutTest, ResizeKeepsTheViewerAndTheNavigatorInPlace)
{
    // The label centring uses integer division. At width 640 with a label width of 101, (640 -
    // 101) / 2 = 269, with the half dropped.
    for (int width : {640, 801, 1200}) {
        SCOPED_TRACE(width);
        auto l = byName(resizeLayout(NoButtonBar, {width, 600}, 101));
        EXPECT_EQ(geometry(l["MyNavigator"]), (Geometry{width - 207, {}, {}, {}}));
        EXPECT_EQ(geometry(l["ViewerBevel"]), (Geometry{{}, 4, width - 6, 593}));
        EXPECT_EQ(geometry(l["ViewerGrid"]), (Geometry{{}, 40, width - 14, 553}));
        EXPECT_EQ(geometry(l["ViewerLabel"]), (Geometry{(width - 101) / 2, 8, {}, {}}));
    }
    EXPECT_EQ(geometry(byName(resizeLayout(NoButtonBar, {801, 600}, 101))["ViewerLabel"]).left, 350);

    // With the speed bar, the navigator gets no entry, and the grid keeps top 70 while its size
    // follows the window, for example 800 - 14 = 786 wide.
    auto speed = byName(resizeLayout(SpeedButtonBar, {800, 600}, 100));
    EXPECT_FALSE(speed.count("MyNavigator"));
    EXPECT_EQ(geometry(speed["ViewerGrid"]), (Geometry{{}, 70, 786, 523}));

    // Without a known bar only the widths and the centring follow the window.
    auto unknown = byName(resizeLayout(0, {800, 600}, 100));
    // Only the bevel, the grid and the label are placed, and the navigator gets no entry.
    EXPECT_EQ(unknown.size(), 3u);
    EXPECT_EQ(geometry(unknown["ViewerBevel"]), (Geometry{{}, {}, 794, {}}));
    EXPECT_EQ(geometry(unknown["ViewerLabel"]), (Geometry{350, {}, {}, {}}));
}
