#pragma once

#include <array>
#include <string_view>

namespace db {

enum class StorageKind { Text = 1, Integer = 2, Float = 3, Date = 4 };

// One row of the fixed field table. Every per-field setting, dialog row, report item and
// exchange column is numbered by this table's order.
struct FieldInfo {
    int number;                   // 1..40; 0 means "no field" wherever a number is stored
    std::string_view columnName;  // dBase column name, matched without regard to case
    std::string_view displayName; // default display name
    char type;                    // 'C', 'N' or 'D'
    int size;
    int decimals;                 // 2 money, 0 grouped whole number, -1 ungrouped (the year)
    StorageKind kind;
    std::string_view pickList;    // pick-list file, "-" for none

    bool hasPickList() const { return pickList != "-"; }
};

inline constexpr int FieldCount = 40;

const std::array<FieldInfo, FieldCount> &fieldTable();
// number 1..40; anything else is a programming error (asserted).
const FieldInfo &fieldInfo(int number);
// Field number for a column name, ignoring case; 0 when it is none of ours.
int fieldNumber(std::string_view columnName);

} // namespace db
