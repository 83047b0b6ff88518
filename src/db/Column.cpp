/*
 * Finds a column's position in a table file's column list by name, ignoring ASCII case; -1 when
 * absent.
 */
#include "db/Column.h"

#include <strings.h>

namespace db {

int findColumn(const ColumnList &columns, std::string_view name)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string &c = columns[i].name;
        if (c.size() == name.size() && strncasecmp(c.data(), name.data(), c.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace db
