/*
 * Sets up the video table: its dBase column layout taken from the program's field table, a check
 * that an existing file is locked by another program, creation of a new table file, and
 * replacement of the sort index. dBaseInUse and makeNewDB reset the Tables they are given to a new
 * path, so any file those Tables had open is closed.
 */
#include "db/VideoDatabase.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "platform/Messages.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace db {

Column columnFor(int fieldNumber)
{
    const FieldInfo &f = fieldInfo(fieldNumber);
    Column c;
    // Each storage kind maps to a dBase type and width. Text takes its width from the field's
    // size. Integers are numeric 11 wide, floats are numeric 19 wide with 4 decimals, and dates
    // are 8 wide, matching Date::toStorage.
    c.name = std::string(f.columnName);
    switch (f.kind) {
    case StorageKind::Text:
        c.type = 'C';
        c.width = f.size;
        break;
    case StorageKind::Integer:
        c.type = 'N';
        c.width = 11;
        break;
    case StorageKind::Float:
        c.type = 'N';
        c.width = 19;
        c.decimals = 4;
        break;
    case StorageKind::Date:
        c.type = 'D';
        c.width = 8;
        break;
    }
    return c;
}

ColumnList videoColumns()
{
    ColumnList columns;
    int offset = 0;
    for (const FieldInfo &f : fieldTable()) {
        Column c = columnFor(f.number);
        // Offsets are running sums of the widths in field-table order. If the first field is text
        // of width 30, the second starts at offset 30.
        c.offset = offset;
        offset += c.width;
        columns.push_back(std::move(c));
    }
    return columns;
}

bool dBaseInUse(Table &checkTable, const std::string &path)
{
    checkTable.close();
    checkTable.setPath(path);
    bool inUse = false;
    try {
        // Any DatabaseError from the exclusive open counts as in use, whatever its cause.
        checkTable.open(OpenMode::Exclusive);
    } catch (const DatabaseError &) {
        inUse = true;
    }
    checkTable.close();
    return inUse;
}

bool makeNewDB(Table &createTable, Table &checkTable, platform::Messages &messages, const std::string &path)
{
    std::error_code ec;
    // The in-use check runs only when the file exists. If exists itself fails, the error code
    // makes it return false and creation goes ahead.
    if (fs::exists(path, ec) && dBaseInUse(checkTable, path)) {
        messages.show({"The table \"" + path + "\" is currently in use by another program." +
                           "  New table creation will be aborted.",
                       "Error", platform::Button::Ok, platform::Button::None, platform::Icon::Error});
        return false;
    }
    createTable.close();
    createTable.setPath(path);
    createTable.create(videoColumns());
    // Success is judged only by whether the file now exists at the table's path.
    return fs::exists(createTable.path(), ec);
}

void removeMDXByte(const std::string &path)
{
    clearProductionIndexFlag(path);
}

void replaceSortIndex(Table &table, const std::string &sortExpression)
{
    // Deselecting the index first means no tag is active while it is replaced. An empty expression
    // leaves the table with no index selected.
    table.selectIndex("");
    if (sortExpression.empty())
        return;
    // One step: until the new tag is complete the old one stays (an index made elsewhere may
    // have none).
    table.replaceIndexTag(SortIndexTag, sortExpression);
    table.selectIndex(SortIndexTag);
}

} // namespace db
