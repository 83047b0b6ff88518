/*
 * Turns a sort order's field numbers into one dBase index expression, choosing each field's key
 * term by the field's storage kind.
 */
#include "browse/SortExpression.h"

#include "db/FieldTable.h"

namespace browse {

std::string sortKeyTerm(int fieldNumber)
{
    const db::FieldInfo &f = db::fieldInfo(fieldNumber);
    const std::string c(f.columnName);
    switch (f.kind) {
    case db::StorageKind::Integer:
        return "STR(" + c + ",8,0)";
    case db::StorageKind::Float:
        return "STR(" + c + ",12,2)";
    case db::StorageKind::Date:
        return "DTOS(" + c + ")";
    case db::StorageKind::Text:
        break;
    }
    return "Upper(Left(" + c + ",20))";
}

std::string BuildSortString(const SortLevels &levels)
{
    std::string expression;
    for (int field : levels) {
        if (field < 1 || field > db::FieldCount)
            continue;
        expression += sortKeyTerm(field);
        expression += '+';
    }
    // Every term is followed by '+', so the last one is dropped; when no level passed the range
    // check nothing was appended and the expression stays empty.
    if (!expression.empty())
        expression.pop_back();
    return expression;
}

} // namespace browse
