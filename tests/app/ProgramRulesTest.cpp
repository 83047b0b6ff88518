#include "app/Conversion.h"
#include "app/DatabaseCommands.h"
#include "app/MainLayout.h"
#include "app/ProgramOptions.h"
#include "app/ProgramPaths.h"
#include "app/RecentFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(BrowseSwitch, OnlyTheWholeWordInAnyCase)
{
    const struct {
        const char *argument;
        bool browse;
    } cases[] = {{"/BROWSE", true},   {"/browse", true},   {"/Browse", true},
                 {"/BROWSEX", false}, {"/B", false},       {"", false},
                 {"BROWSE", false},   {"/BROWSE ", false}, {"/BROWSE                             x", false}};
    for (const auto &c : cases)
        EXPECT_EQ(app::isBrowseSwitch(c.argument), c.browse) << c.argument;
}

TEST(RecentFiles, TheDatabaseLeftComesFirstAndTheOneOpenedIsTakenOut)
{
    using L = app::RecentFileList;
    const struct {
        L before;
        const char *left;
        const char *opened;
        L after;
    } cases[] = {
        {{"X1", "X2", "B", "X4", "X5"}, "A", "B", {"A", "X1", "X2", "X4", "X5"}},
        {{}, "A", "B", {"A", "", "", "", ""}},
        {{"X1", "X2", "X3", "X4", "X5"}, "A", "B", {"A", "X1", "X2", "X3", "X4"}},
        {{"X1", "X2", "X3", "X4", "B"}, "A", "B", {"A", "X1", "X2", "X3", "X4"}},
        {{"B", "X2", "B", "", ""}, "A", "B", {"A", "X2", "B", "", ""}},
        {{"b", "X2", "", "", ""}, "A", "B", {"A", "b", "X2", "", ""}}, // case counts
        {{"A", "X2", "", "", ""}, "A", "A", {"A", "X2", "", "", ""}},  // reopening the same
        {{"A", "X2", "", "", ""}, "A", "C", {"A", "A", "X2", "", ""}}, // left is not searched
        {{"X1", "", "", "", ""}, "", "C", {"", "X1", "", "", ""}},     // nothing left
    };
    for (const auto &c : cases) {
        L entries = c.before;
        app::updateRecentFiles(entries, c.left, c.opened);
        EXPECT_EQ(entries, c.after) << c.left << " -> " << c.opened;
    }
    EXPECT_EQ(app::recentFileCaption(3, "/data/FILMS.DBF"), "&3   /data/FILMS.DBF");
}

TEST(WindowSize, FactorForTheStoredSizeWhenTheScreenHoldsIt)
{
    const struct {
        int stored;
        platform::ScreenSize screen;
        app::WindowSizeChoice choice;
    } cases[] = {
        {640, {640, 480}, {640, 1.0}},     {800, {800, 600}, {800, 1.25}},   {800, {799, 600}, {640, 1.0}},
        {1024, {800, 600}, {640, 1.0}},    {1024, {1024, 768}, {1024, 1.6}}, {1024, {1024, 767}, {640, 1.0}},
        {1280, {1920, 1080}, {1280, 2.0}}, {1280, {1280, 1023}, {640, 1.0}}, {900, {1920, 1080}, {640, 1.0}},
        {0, {1920, 1080}, {640, 1.0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::windowSizeFactor(c.stored, c.screen), c.choice) << c.stored;
}

TEST(DateFormats, NumbersOneToTwelveAndNothingElse)
{
    const db::Date date{2024, 3, 5};
    const struct {
        int number;
        const char *shown;
    } cases[] = {{1, "3/5/24"},   {2, "3-5-24"},    {3, "3.5.24"},    {4, "5/3/24"},
                 {5, "5-3-24"},   {6, "5.3.24"},    {7, "3/5/2024"},  {8, "3-5-2024"},
                 {9, "3.5.2024"}, {10, "5/3/2024"}, {11, "5-3-2024"}, {12, "5.3.2024"}};
    for (const auto &c : cases) {
        const auto format = app::dateFormatFor(c.number);
        ASSERT_TRUE(format) << c.number;
        EXPECT_EQ(format->format(date), c.shown) << c.number;
    }
    EXPECT_FALSE(app::dateFormatFor(0));
    EXPECT_FALSE(app::dateFormatFor(13));
}

TEST(MainLayout, EachButtonBarPlacesTheControls)
{
    const auto speed = app::mainLayout(1, 800, 500);
    ASSERT_TRUE(speed);
    EXPECT_TRUE(speed->speedPanel);
    EXPECT_FALSE(speed->letteredButtons);
    EXPECT_EQ(speed->navigator, (app::LayoutRect{424, 3, 241, 0}));
    EXPECT_EQ(speed->viewerGrid, (app::LayoutRect{7, 70, 786, 423}));

    const auto lettered = app::mainLayout(2, 631, 418);
    ASSERT_TRUE(lettered);
    EXPECT_TRUE(lettered->letteredButtons && lettered->navigatorLabel && !lettered->speedPanel);
    EXPECT_EQ(lettered->navigator, (app::LayoutRect{400, 47, 221, 0}));
    EXPECT_EQ(lettered->viewerBevel, (app::LayoutRect{3, 86, 625, 329}));
    EXPECT_EQ(lettered->countTop, 90);
    EXPECT_EQ(lettered->count2Top, 105);

    // With no buttons the navigator keeps 207 pixels from the right edge however wide.
    for (int width : {640, 1000}) {
        const auto none = app::mainLayout(3, width, 400);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->navigator.left, width - 207);
        EXPECT_EQ(none->viewerGrid, (app::LayoutRect{7, 40, width - 14, 353}));
    }
    // A narrow window narrows the navigator beside the speed buttons instead of cutting it.
    EXPECT_EQ(app::mainLayout(1, 631, 400)->navigator.width, 204);

    for (int bar : {0, 4, -1})
        EXPECT_FALSE(app::mainLayout(bar, 640, 480));
    EXPECT_EQ(app::centredLeft(631, 100), 265);
}

TEST(ProgramDirectory, HomeVariableThenExecutableFolderThenUserDataFolder)
{
    TempDir exe, home, data, user;
    const std::string homeDir = (home.path() / "prog").string();
    setenv("RELLDG_HOME", (homeDir + "/").c_str(), 1);
    EXPECT_EQ(app::programDirectory(exe.path().string(), true), homeDir);
    EXPECT_TRUE(std::filesystem::is_directory(homeDir)); // made for MASTER.DBF

    unsetenv("RELLDG_HOME");
    EXPECT_EQ(app::programDirectory(exe.path().string(), true), exe.path().string());

    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    EXPECT_EQ(app::programDirectory(exe.path().string(), false), (data.path() / "ReelLedger").string());
    EXPECT_TRUE(std::filesystem::is_directory(data.path() / "ReelLedger"));

    unsetenv("XDG_DATA_HOME");
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", user.path().c_str(), 1);
    EXPECT_EQ(app::programDirectory(exe.path().string(), false),
              (user.path() / ".local" / "share" / "ReelLedger").string());
    setenv("HOME", oldHome.c_str(), 1);
}

TEST(DatabaseNames, TableNameIsTheFileNameUpToItsFirstDot)
{
    EXPECT_EQ(app::tableNameOf("/data/FILMS.DBF"), "FILMS");
    EXPECT_EQ(app::tableNameOf("/data/my.films.dbf"), "my");
    EXPECT_EQ(app::tableNameOf("/da.ta/FILMS"), "FILMS");
    EXPECT_EQ(app::databaseCaption("MASTER"), "ReelLedger Rozira 95 (MASTER)");
}

TEST(ConversionRules, MiscellaneousNotesFromTheThreeOldFlags)
{
    const struct {
        const char *captioned, *noise, *surround, *notes;
    } cases[] = {
        {"yes", "No", "YES", "Closed Captioned, Surround Sound"},
        {"No", "No", "No", ""},
        {"", "", "", ""},
        {"YES", "yEs", "Yes", "Closed Captioned, Noise Reduction, Surround Sound"},
        {"No", "Yes", "Y", "Noise Reduction"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::miscellaneousFromV1(c.captioned, c.noise, c.surround), c.notes);
}
