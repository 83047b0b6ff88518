/*
 * Holds one fixed description of every pick list and answers lookups against it. Each row gives
 * the list's file, menu item, captions, longest value, the editor and grid combo boxes that show
 * it, and whether the editor's load also fills the grid. Rows sit in PickListId order, so
 * pickListInfo indexes straight by the id. The maintenance menu numbering and the searches by file
 * name or grid box name work over the same table, while the backup file order is a separate fixed
 * array.
 */
#include "db/PickListTable.h"

#include <cassert>

namespace db {

namespace {

using Id = PickListId;

// Built once, on the first call, as a function-local static. Each row's id must equal its
// position, because pickListInfo indexes by the id, so a new list goes in at its enum place. The
// Oscar and Misc rows have no boxes, which makes hasBoxes false for them and keeps them out of
// every load and save in PickLists.
const std::array<PickListInfo, PickListCount> &table()
{
    // clang-format off
    static const std::array<PickListInfo, PickListCount> Lists{{
        {Id::Producer, "PRODUCER.LST", "MenuMaintainProducer", "&Producer", "Producer", 25, {"Producer"},
         {"MyComboProducer"}, false},
        {Id::Star, "STAR.LST", "MenuMaintainStars", "&Stars", "Stars", 25,
         {"Star1", "Star2", "Star3", "Star4", "Star5", "Star6"},
         {"MyComboStar1", "MyComboStar2", "MyComboStar3", "MyComboStar4", "MyComboStar5", "MyComboStar6"}, false},
        {Id::Director, "DIRECT.LST", "MenuMaintainDirector", "&Director", "Director", 28, {"Director"},
         {"MyComboDirector"}, false},
        {Id::ReleasedBy, "RELEASE.LST", "MenuMaintainReleasedBy", "&Released By", "Released By", 28,
         {"ReleasedBy"}, {"MyComboReleaseBy"}, false},
        {Id::Rating, "RATING.LST", "MenuMaintainRating", "Ra&ting", "Rating", 15, {"Rating"}, {"MyComboRating"},
         true},
        {Id::Category, "CATEGORY.LST", "MenuMaintainCategory", "Cate&gory", "Category", 10, {"Category"},
         {"MyComboCategory"}, true},
        {Id::PersRating, "PERSRATE.LST", "MenuMaintainPersRating", "Perso&nal Rating", "Personal Rating", 15,
         {"PersRating"}, {"MyComboPersRating"}, true},
        {Id::Picture, "PICTURE.LST", "MenuMaintainPicture", "P&icture", "Picture", 10, {"Picture"},
         {"MyComboPicture"}, true},
        {Id::Sound, "SOUND.LST", "MenuMaintainSound", "So&und", "Sound", 10, {"Sound"}, {"MyComboSound"}, true},
        {Id::Format, "FORMAT.LST", "MenuMaintainFormat", "&Format", "Format", 15, {"Format"}, {"MyComboFormat"},
         true},
        {Id::RecSpeed, "RECSPEED.LST", "MenuMaintainRecSpeed", "R&ecord Speed", "Record Speed", 6,
         {"RecordSpeed"}, {"MyComboRecSpeed"}, true},
        {Id::Content, "CONTENT.LST", "MenuMaintainContent", "&Content", "Content", 10, {"Content"},
         {"MyComboContent"}, true},
        {Id::Laser, "LASER.LST", "MenuMaintainLaser", "&Laser Format", "Laser Format", 15, {"LaserFormat"},
         {"MyComboLaserFormat"}, false},
        {Id::Oscar, "OSCAR.LST", "MenuMaintainOscars", "&Oscars", "Oscar Names", 110, {}, {}, false},
        {Id::CheckOut, "CHECKOUT.LST", "MenuMaintainCheckOut", "Chec&k Out Person", "Checkout Person", 25,
         {"CheckName"}, {"MyComboCheckOut"}, true},
        {Id::Purch, "PURCH.LST", "MenuMaintainWherePurch", "&Where Purchased", "Where Purchase", 25,
         {"WherePurch"}, {"MyComboWherePurch"}, false},
        {Id::Misc, "MISC.LST", "MenuMaintainMisc", "&Miscellaneous", "Miscellaneous", 25, {}, {}, false},
    }};
    // clang-format on
    return Lists;
}

} // namespace

const std::array<PickListInfo, PickListCount> &pickListTable()
{
    return table();
}

const PickListInfo &pickListInfo(PickListId id)
{
    const auto &t = table();
    const auto i = static_cast<size_t>(id);
    // The assert checks that the row at the id's index carries that id; with asserts off, the row
    // at that index is returned without the check.
    assert(i < t.size() && t[i].id == id);
    return t[i];
}

const PickListInfo *maintenanceList(int number)
{
    // Numbers outside 1..PickListCount give nullptr. Items 1 and 2 swap the first two rows; from 3
    // on, item n is row n-1, so 3 gives Director and 17 gives Misc.
    if (number < 1 || number > PickListCount)
        return nullptr;
    // The menu shows Stars before Producer; the rest keep table order.
    if (number == 1)
        return &pickListInfo(PickListId::Star);
    if (number == 2)
        return &pickListInfo(PickListId::Producer);
    return &table()[static_cast<size_t>(number - 1)];
}

std::string maintenanceCaption(std::string_view titleWord)
{
    // For the title word Stars this gives: Edit "Stars" List.
    return "Edit \"" + std::string(titleWord) + "\" List";
}

const std::array<std::string_view, PickListCount> &backupListFiles()
{
    // A fixed order of its own, apart from the table: after the first six names it differs, with
    // PICTURE.LST before PERSRATE.LST and LASER.LST before RECSPEED.LST, so changing one order
    // leaves the other as it is.
    static const std::array<std::string_view, PickListCount> Files{
        "PRODUCER.LST", "STAR.LST",  "DIRECT.LST",   "RELEASE.LST", "RATING.LST",   "CATEGORY.LST",
        "PICTURE.LST",  "SOUND.LST", "FORMAT.LST",   "LASER.LST",   "PERSRATE.LST", "RECSPEED.LST",
        "CONTENT.LST",  "OSCAR.LST", "CHECKOUT.LST", "PURCH.LST",   "MISC.LST"};
    return Files;
}

std::optional<PickListId> pickListByFile(std::string_view fileName)
{
    // Linear search with an exact, case-sensitive comparison; a name that no row holds gives
    // nullopt.
    for (const PickListInfo &info : table())
        if (info.fileName == fileName)
            return info.id;
    return std::nullopt;
}

std::optional<PickListId> pickListByGridBox(std::string_view boxName)
{
    // Searches the grid boxes of every list, so each of the six star boxes, for example
    // MyComboStar4, maps to Star. Lists without boxes have no grid boxes and never match.
    for (const PickListInfo &info : table())
        for (std::string_view box : info.gridBoxes)
            if (box == boxName)
                return info.id;
    return std::nullopt;
}

} // namespace db
