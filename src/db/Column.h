#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db {

// One physical column of a table file, as its descriptor says.
struct Column {
    std::string name;   // as stored (upper case for our own tables)
    char type = 'C';    // C, N, F, D, L (others are read as text)
    int width = 0;
    int decimals = 0;
    int offset = 0;     // byte offset inside a record, after the deletion flag byte
};

using ColumnList = std::vector<Column>;

// Case-insensitive column lookup; -1 when the name is not there.
int findColumn(const ColumnList &columns, std::string_view name);

} // namespace db
