#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace settings {

struct Settings;

enum class ValueKind { Integer, YesNo, Text, Color };

// Where a key's value lives in Settings: integers and colours in an int, yes/no in a bool,
// text in a string.
using ValueRef = std::variant<int *, bool *, std::string *>;

// One key of the settings file.
struct SettingKey {
    std::string section;
    std::string key;
    ValueKind kind = ValueKind::Integer;
    std::string defaultValue;  // as the file would hold it
    std::size_t maxLength = 0; // text: characters kept
    bool defaultIsStartDirectory = false;
    ValueRef (*value)(Settings &, int index) = nullptr;
    int index = 0; // passed to value: field, group, slot or item
};

// Every key, in the order Save writes them.
const std::vector<SettingKey> &settingKeys();

} // namespace settings
