/*
 * Tests the main window's layout functions on a plain QWidget whose children carry the main
 * window's object names and start at fixed geometries. setButtonBar reads the button-bar setting,
 * browse-only and search flags from the state. It shows, hides, enables and moves the lettered
 * buttons, the speed panel, the bevels, the labels and the navigator, and checks the matching menu
 * item. formResize re-lays out the viewer controls for a new window size. Each test picks a bar
 * number and then compares geometry, visibility, enabled state and check marks.
 */
#include "settings/ui/MainWindowLayout.h"

#include "AppearanceTestSupport.h"
#include "settings/ButtonBarLayout.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace appearance;

namespace {

// The main window's named controls at their designed places.
struct MainControls {
    QWidget window;
    MainControls()
    {
        // 640 by 420 is the starting size. The layout calls themselves are given the size to lay
        // out for.
        window.resize(640, 420);
        // Every lettered button starts at one shared place, so any position seen later was set by
        // the code under test.
        for (std::string_view b : settings::LetteredButtons)
            add<QPushButton>(b, {10, 10, 60, 25});
        for (const char *name : {"Bevel1", "Bevel2", "Bevel3", "Bevel4", "ViewerBevel", "SpeedPanel"})
            add<QFrame>(name, {0, 0, 100, 31});
        // This starting geometry is what the tests expect to stay untouched when the navigator is
        // not moved.
        add<QWidget>("MyNavigator", {400, 47, 221, 25});
        for (const char *name : {"NavigatorLabel", "CountLabel", "Count2Label", "SearchOnLabel"})
            add<QLabel>(name, {10, 90, 60, 15});
        add<QLabel>("ViewerLabel", {270, 90, 100, 18});
        add<QTableView>("ViewerGrid", {7, 122, 626, 250});
        // The menu is parented to the window, so findChild on the window also finds its actions.
        auto *menu = new QMenu(&window);
        for (const char *name : {"MenuSpeed", "MenuButtons", "MenuNoButtons"})
            menu->addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    }
    // Each control is parented to the window, which then owns and deletes it.
    template <typename W> void add(std::string_view name, QRect geometry)
    {
        auto *w = new W(&window);
        // The name is passed with its length because a string_view need not end in a null
        // character.
        w->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
        w->setGeometry(geometry);
    }
    QWidget &operator[](const char *name) { return *window.findChild<QWidget *>(QString::fromLatin1(name)); }
    bool checked(const char *name)
    {
        return window.findChild<QAction *>(QString::fromLatin1(name))->isChecked();
    }
};

} // namespace

TEST(MainWindowLayoutTest, WithoutButtonsTheNavigatorKeepsToTheRightEdge)
{
    TestState t;
    MainControls m;
    t.state.settings.buttonBar = 3;
    setButtonBar(m.window, t.state, {640, 400});
    // 640 - 433 = 207, the same distance from the right edge that the loop below expects at wider
    // sizes.
    EXPECT_EQ(m["MyNavigator"].geometry(), QRect(433, 8, 201, 25));
    EXPECT_TRUE(m.checked("MenuNoButtons"));
    EXPECT_FALSE(m.checked("MenuSpeed"));
    EXPECT_FALSE(m.checked("MenuButtons"));

    for (int width : {900, 1300}) {
        SCOPED_TRACE(width);
        m.window.resize(width, 500);
        // After a resize the navigator stays 207 pixels from the right edge and 201 wide.
        formResize(m.window, 3, {width, 500});
        EXPECT_EQ(width - m["MyNavigator"].x(), 207);
        EXPECT_EQ(m["MyNavigator"].width(), 201);
        // For a height of 500, the bevel ends at 4 + 493 = 497 and the grid at 40 + 453 = 493. At
        // width 900 the label is centred at x = 400.
        EXPECT_EQ(m["ViewerBevel"].geometry(), QRect(0, 4, width - 6, 493));
        EXPECT_EQ(m["ViewerGrid"].geometry(), QRect(7, 40, width - 14, 453));
        EXPECT_EQ(m["ViewerLabel"].geometry(), QRect((width - 100) / 2, 8, 100, 18));
    }
}

TEST(MainWindowLayoutTest, LetteredButtonsInBrowseOnlyMode)
{
    TestState t;
    MainControls m;
    t.state.settings.buttonBar = 2;
    t.state.browseOnly = true;
    setButtonBar(m.window, t.state, {640, 400});
    for (std::string_view b : settings::LetteredButtons) {
        const std::string name(b);
        // Browse-only mode disables these five buttons and leaves the rest enabled. All of them
        // stay visible.
        const bool disabled = name == "AddButton" || name == "CopyButton" || name == "DeleteButton" ||
                              name == "ViewerButton" || name == "EndSearchButton";
        EXPECT_FALSE(m[name.c_str()].isHidden()) << name;
        EXPECT_EQ(m[name.c_str()].isEnabled(), !disabled) << name;
    }
    EXPECT_TRUE(m["SpeedPanel"].isHidden());
    EXPECT_FALSE(m["SpeedPanel"].isEnabled());
    EXPECT_FALSE(m["Bevel1"].isHidden());
    // With lettered buttons the navigator label sits at y = 20 and the navigator itself keeps its
    // starting geometry.
    EXPECT_EQ(m["NavigatorLabel"].y(), 20);
    EXPECT_EQ(m["MyNavigator"].geometry(), QRect(400, 47, 221, 25));
    EXPECT_TRUE(m.checked("MenuButtons"));

    // After a search, End Search comes on; the browse-only buttons stay off.
    t.state.searchOn = true;
    // setButtonBar reads searchOn on each call, so calling it again brings the End Search button
    // on.
    setButtonBar(m.window, t.state, {640, 400});
    EXPECT_TRUE(m["EndSearchButton"].isEnabled());
    EXPECT_FALSE(m["AddButton"].isEnabled());
}

TEST(MainWindowLayoutTest, SpeedButtonsHideTheLetteredOnes)
{
    TestState t;
    MainControls m;
    t.state.settings.buttonBar = 1;
    setButtonBar(m.window, t.state, {640, 400});
    EXPECT_FALSE(m["SpeedPanel"].isHidden());
    EXPECT_TRUE(m["SpeedPanel"].isEnabled());
    for (const char *name : {"AddButton", "ButtonExit", "Bevel4", "NavigatorLabel"})
        EXPECT_TRUE(m[name].isHidden()) << name;
    EXPECT_FALSE(m["AddButton"].isEnabled());
    // With the speed panel, the grid starts at y = 70 and ends at 70 + 323 = 393, seven pixels
    // above the given height of 400.
    EXPECT_EQ(m["ViewerGrid"].geometry(), QRect(7, 70, 626, 323));
    EXPECT_TRUE(m.checked("MenuSpeed"));
}

TEST(MainWindowLayoutTest, BarOutsideTheMenuLeavesTheForm)
{
    TestState t;
    MainControls m;
    t.state.settings.buttonBar = 7;
    // Bar 7 has no menu item. The form keeps its starting layout and no bar item is checked.
    setButtonBar(m.window, t.state, {640, 400});
    EXPECT_EQ(m["MyNavigator"].geometry(), QRect(400, 47, 221, 25));
    EXPECT_FALSE(m["AddButton"].isHidden());
    EXPECT_FALSE(m["SpeedPanel"].isHidden());
    for (const char *item : {"MenuSpeed", "MenuButtons", "MenuNoButtons"})
        EXPECT_FALSE(m.checked(item)) << item;
}
