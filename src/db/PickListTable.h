#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// The pick lists kept in files, in the order of their table.
enum class PickListId {
    Producer,
    Star,
    Director,
    ReleasedBy,
    Rating,
    Category,
    PersRating,
    Picture,
    Sound,
    Format,
    RecSpeed,
    Content,
    Laser,
    Oscar,
    CheckOut,
    Purch,
    Misc,
};
inline constexpr int PickListCount = 17;
// Number of editor and grid boxes of one list at most (the stars).
inline constexpr int StarBoxCount = 6;

struct PickListInfo {
    PickListId id;
    std::string_view fileName;
    std::string_view menuItem; // its List Maintenance menu item
    std::string_view menuCaption;
    std::string_view titleWord; // the maintenance dialog's caption word
    int longestValue;           // the longest value the maintenance dialog takes
    // Combo boxes showing the list: in the record editor and in the viewer grid. Empty for
    // the lists only the awards picker and the search options read.
    std::vector<std::string_view> editorBoxes;
    std::vector<std::string_view> gridBoxes;
    bool loadFeedsGrid; // the editor's load fills the grid boxes in the same pass

    bool hasBoxes() const { return !editorBoxes.empty(); }
};

// Every list, in table order (indexed by PickListId).
const std::array<PickListInfo, PickListCount> &pickListTable();
const PickListInfo &pickListInfo(PickListId id);

// The List Maintenance menu: items numbered 1..17 in menu order. Nothing for another number.
const PickListInfo *maintenanceList(int number);
// "Edit "Stars" List"
std::string maintenanceCaption(std::string_view titleWord);

// The list files in the order backup and restore copy them.
const std::array<std::string_view, PickListCount> &backupListFiles();

// The list a list file or a grid box belongs to.
std::optional<PickListId> pickListByFile(std::string_view fileName);
std::optional<PickListId> pickListByGridBox(std::string_view boxName);

} // namespace db
