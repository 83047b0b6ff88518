/*
 * Checks the static pick-list table through its lookup functions: the maintenance menu's
 * numbering, file names, captions and length limits, the wording of the maintenance caption, the
 * order in which lists are backed up, and that every field's list file and every grid box name
 * lead back to an entry. Nothing here writes to the table, so the tests do not depend on each
 * other's order.
 */
#include "db/PickListTable.h"
#include "db/FieldTable.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

TEST(PickListTable, MaintenanceMenuOrderCaptionsAndLimits)
{
    // Mirrors the PickListInfo fields compared below; longest is the expected longestValue.
    struct Item {
        std::string_view file, menuItem, caption, title;
        int longest;
    };
    // Entry n-1 is what maintenanceList(n) must return, so this array is in menu order, which
    // differs from the backup order tested further down.
    const Item expected[PickListCount] = {
        {"STAR.LST", "MenuMaintainStars", "&Stars", "Stars", 25},
        {"PRODUCER.LST", "MenuMaintainProducer", "&Producer", "Producer", 25},
        {"DIRECT.LST", "MenuMaintainDirector", "&Director", "Director", 28},
        {"RELEASE.LST", "MenuMaintainReleasedBy", "&Released By", "Released By", 28},
        {"RATING.LST", "MenuMaintainRating", "Ra&ting", "Rating", 15},
        {"CATEGORY.LST", "MenuMaintainCategory", "Cate&gory", "Category", 10},
        {"PERSRATE.LST", "MenuMaintainPersRating", "Perso&nal Rating", "Personal Rating", 15},
        {"PICTURE.LST", "MenuMaintainPicture", "P&icture", "Picture", 10},
        {"SOUND.LST", "MenuMaintainSound", "So&und", "Sound", 10},
        {"FORMAT.LST", "MenuMaintainFormat", "&Format", "Format", 15},
        {"RECSPEED.LST", "MenuMaintainRecSpeed", "R&ecord Speed", "Record Speed", 6},
        {"CONTENT.LST", "MenuMaintainContent", "&Content", "Content", 10},
        {"LASER.LST", "MenuMaintainLaser", "&Laser Format", "Laser Format", 15},
        {"OSCAR.LST", "MenuMaintainOscars", "&Oscars", "Oscar Names", 110},
        {"CHECKOUT.LST", "MenuMaintainCheckOut", "Chec&k Out Person", "Checkout Person", 25},
        {"PURCH.LST", "MenuMaintainWherePurch", "&Where Purchased", "Where Purchase", 25},
        {"MISC.LST", "MenuMaintainMisc", "&Miscellaneous", "Miscellaneous", 25},
    };
    // Menu numbers are 1-based: 1 is Stars and 17 is Miscellaneous, so 0 and 18 fall just outside
    // and must give null.
    for (int n = 1; n <= PickListCount; ++n) {
        SCOPED_TRACE(n);
        const PickListInfo *list = maintenanceList(n);
        // ASSERT returns from the whole test, so a missing entry ends it here instead of
        // dereferencing null below.
        ASSERT_NE(list, nullptr);
        const Item &e = expected[n - 1];
        EXPECT_EQ(list->fileName, e.file);
        EXPECT_EQ(list->menuItem, e.menuItem);
        EXPECT_EQ(list->menuCaption, e.caption);
        EXPECT_EQ(list->titleWord, e.title);
        EXPECT_EQ(list->longestValue, e.longest);
    }
    EXPECT_EQ(maintenanceList(0), nullptr);
    EXPECT_EQ(maintenanceList(18), nullptr);
}

TEST(PickListTable, CaptionPutsTheTitleWordInQuotes)
{
    EXPECT_EQ(maintenanceCaption("Stars"), "Edit \"Stars\" List");
}

TEST(PickListTable, BackupOrder)
{
    const std::array<std::string_view, PickListCount> expected{
        "PRODUCER.LST", "STAR.LST",  "DIRECT.LST",   "RELEASE.LST", "RATING.LST",   "CATEGORY.LST",
        "PICTURE.LST",  "SOUND.LST", "FORMAT.LST",   "LASER.LST",   "PERSRATE.LST", "RECSPEED.LST",
        "CONTENT.LST",  "OSCAR.LST", "CHECKOUT.LST", "PURCH.LST",   "MISC.LST"};
    // The whole array is compared, so both count and order matter; Producer comes before Star here
    // although Star is first in the menu.
    EXPECT_EQ(backupListFiles(), expected);
}

TEST(PickListTable, EveryListFileOfTheFieldTableIsKnownAndGridBoxesMapBack)
{
    for (const FieldInfo &f : fieldTable()) {
        // Fields with no pick list are skipped; every other field's file name must resolve to a
        // table entry.
        if (f.hasPickList()) {
            EXPECT_TRUE(pickListByFile(f.pickList).has_value()) << f.pickList;
        }
    }
    // Counts grid box names across all lists, so a box that is dropped or listed twice changes the
    // total of 20.
    int boxes = 0;
    for (const PickListInfo &info : pickListTable()) {
        // hasBoxes must agree with whether gridBoxes is empty, since other code checks one and
        // iterates the other.
        EXPECT_EQ(info.hasBoxes(), !info.gridBoxes.empty()) << info.fileName;
        for (std::string_view box : info.gridBoxes) {
            EXPECT_EQ(pickListByGridBox(box), info.id) << box;
            ++boxes;
        }
    }
    EXPECT_EQ(boxes, 20); // fourteen single boxes and six star boxes
    // A name that belongs to no list gives an empty optional rather than some default id.
    EXPECT_FALSE(pickListByGridBox("MyComboTitle").has_value());
}

} // namespace
