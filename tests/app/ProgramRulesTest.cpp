/*
 * Checks the program's plain rules without opening a window. It covers the /BROWSE switch, the
 * five-entry recent-file list and its menu captions, where the collection is kept and where
 * shipped files are found, the table name and caption taken from a path, and the notes built from
 * three old yes/no flags. Most tests loop over a table of cases and label each failure with its
 * input.
 */
#include "app/Conversion.h"
#include "app/DatabaseCommands.h"
#include "app/ProgramOptions.h"
#include "app/ProgramPaths.h"
#include "app/RecentFiles.h"
#include "platform/HelpFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(BrowseSwitch, OnlyTheWholeWordInAnyCase)
{
    // Only the exact word "/BROWSE", in any letter case, counts. A trailing space, extra text, a
    // missing slash or a shorter prefix each fail.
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
    // Each case moves left to the front of before and takes opened out. In the first case B at the
    // third slot goes and A leads, five long. In the third, with no B, X5 drops off the end. Only
    // the first match is removed, and left is inserted even when it is empty or already listed.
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
    // The number follows an ampersand, which Qt reads as the item's mnemonic, then three spaces
    // and the full path.
    EXPECT_EQ(app::recentFileCaption(3, "/data/FILMS.DBF"), "&3   /data/FILMS.DBF");
}

// RELLDG_HOME comes first, with its trailing slash dropped. Next is a program folder already
// holding MASTER.DBF, then XDG_DATA_HOME/ReelLedger, then HOME/.local/share/ReelLedger.
TEST(ProgramDirectory, HomeVariableThenAnExistingCollectionBesideTheProgramThenUserDataFolder)
{
    TempDir exe, home, data, user;
    const std::string homeDir = (home.path() / "prog").string();
    // HOME is saved so the last step can put it back. If it was unset, it is saved as an empty
    // string.
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("RELLDG_HOME", (homeDir + "/").c_str(), 1);
    EXPECT_EQ(app::programDirectory(exe.path().string()), homeDir);
    EXPECT_TRUE(std::filesystem::is_directory(homeDir)); // made for MASTER.DBF

    // A build folder or an installed bin/ never becomes the home of a new collection.
    unsetenv("RELLDG_HOME");
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    EXPECT_EQ(app::programDirectory(exe.path().string()), (data.path() / "ReelLedger").string());
    EXPECT_TRUE(std::filesystem::is_directory(data.path() / "ReelLedger"));

    // A collection already kept beside the program stays there, whatever the case of its name.
    for (const char *name : {"MASTER.DBF", "master.dbf"}) {
        // Each folder is tried while XDG_DATA_HOME is still set, so a collection beside the
        // program outranks the data folder.
        TempDir old;
        std::ofstream(old.path() / name) << "x";
        EXPECT_EQ(app::programDirectory(old.path().string()), old.path().string()) << name;
    }

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", user.path().c_str(), 1);
    EXPECT_EQ(app::programDirectory(exe.path().string()), (user.path() / ".local" / "share" / "ReelLedger").string());
    setenv("HOME", oldHome.c_str(), 1);
}

// A bin folder with share/reelledger under the same prefix resolves to that folder. Without it, or
// for a folder not named bin, the given folder comes back unchanged, and a trailing slash makes no
// difference.
TEST(ShippedDirectory, ShareFolderOfAnInstalledProgramElseBesideTheExecutable)
{
    TempDir prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    const std::string bin = (prefix.path() / "bin").string();
    EXPECT_EQ(platform::shippedDirectory(bin), bin); // no share folder yet: a build tree
    std::filesystem::create_directories(prefix.path() / "share" / "reelledger");
    EXPECT_EQ(platform::shippedDirectory(bin), (prefix.path() / "share" / "reelledger").string());
    EXPECT_EQ(platform::shippedDirectory(bin + "/"), (prefix.path() / "share" / "reelledger").string());
    const std::string other = (prefix.path() / "share").string();
    EXPECT_EQ(platform::shippedDirectory(other), other); // only a bin/ folder looks beside itself
}

TEST(DatabaseNames, TableNameIsTheFileNameUpToItsFirstDot)
{
    // Only the file name is cut, at its first dot. A dot in a folder name is ignored, and a name
    // with no dot is kept whole.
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
    // A flag counts when it reads yes in any case; "Y" does not. Set flags appear in a fixed
    // order, joined by a comma and a space, and an empty string comes back when none is set.
    for (const auto &c : cases)
        EXPECT_EQ(app::miscellaneousFromV1(c.captioned, c.noise, c.surround), c.notes);
}
