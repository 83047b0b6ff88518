/*
 * Joins up to four sort levels into one index expression. Each field becomes a string term by its
 * storage kind, so that terms of any kind can be concatenated with "+".
 */
#include "app/SortExpression.h"

#include "db/FieldTable.h"

namespace app {

namespace {

std::string keyTerm(const db::FieldInfo &f)
{
    const std::string name(f.columnName);
    switch (f.kind) {
    case db::StorageKind::Integer:
        return "STR(" + name + ",8,0)";
    case db::StorageKind::Float:
        return "STR(" + name + ",12,2)";
    case db::StorageKind::Date:
        return "DTOS(" + name + ")";
    case db::StorageKind::Text:
        break;
    }
    return "Upper(Left(" + name + ",20))";
}

} // namespace

std::string buildSortString(const std::array<int, 4> &sortOrder)
{
    std::string expression;
    for (int field : sortOrder)
        if (field >= 1 && field <= db::FieldCount)
            expression += keyTerm(db::fieldInfo(field)) + "+";
    // Drops the trailing "+", so a single valid level yields one bare term.
    if (!expression.empty())
        expression.pop_back();
    return expression;
}

} // namespace app
