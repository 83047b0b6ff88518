#pragma once

#include "db/Column.h"

#include <string>

namespace platform {
class Messages;
}

namespace db {

class Table;

// The tag that realises the sort order.
inline constexpr const char *SortIndexTag = "NewIndex";

// Physical columns of a video database, one per field of the field table: text columns of the
// field's size, integers as N(11,0), floating point as N(19,4) (every reader accepts it and
// it keeps prices like 12.5 and 1234567.89 exactly), dates as D(8).
ColumnList videoColumns();
Column columnFor(int fieldNumber);

// Answers whether someone (another program, or another table of this one) has the table
// open, by trying an exclusive open with the given table. Leaves it closed.
bool dBaseInUse(Table &checkTable, const std::string &path);

// Creates an empty video database at path; answers whether the file exists afterwards.
// A file in use elsewhere is left alone, with a message.
bool makeNewDB(Table &createTable, Table &checkTable, platform::Messages &messages, const std::string &path);

// Clears header byte 28 (the production-index flag); silent when the file cannot be opened.
// A file that is not a dBase table is never written.
void removeMDXByte(const std::string &path);

// Replaces the tag NewIndex by one over the expression and selects it; an empty expression
// selects physical order and leaves the index file alone. The table must be closed or open
// exclusively.
void replaceSortIndex(Table &table, const std::string &sortExpression);

} // namespace db
