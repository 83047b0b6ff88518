#include "browse/LocateRules.h"

#include "browse/SearchRules.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/Values.h"
#include "settings/Settings.h"

#include <algorithm>
#include <strings.h>

namespace browse {

bool locateMatches(std::string_view fieldText, const LocateRequest &request)
{
    std::string text(fieldText);
    std::string value = request.value.substr(0, std::min(request.value.size(), LocateState::MaxSearchValue));
    if (!request.caseSensitive) {
        text = db::upperCase(text);
        value = db::upperCase(value);
    }
    switch (request.matchType) {
    case ExactMatch:
        return text == value;
    case PartialMatchStart:
        return !value.empty() && text.compare(0, value.size(), value) == 0;
    case PartialMatchAnywhere:
        return !value.empty() && text.find(value) != std::string::npos;
    default:
        return false;
    }
}

bool locateMatchesNumber(double fieldNumber, const LocateRequest &request)
{
    const auto wanted = parseFixedNumber(request.value);
    return wanted && fieldNumber == *wanted;
}

bool locateRecord(db::Table &table, const LocateRequest &request, bool fromNext)
{
    if (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert)
        table.post();
    if (request.fieldName.empty() || !table.isOpen())
        return false;
    const int column = table.columnIndex(request.fieldName);
    const char type = table.columns()[static_cast<size_t>(column)].type;
    const bool numeric = request.matchType == ExactMatch && (type == 'N' || type == 'F');
    if (numeric && !parseFixedNumber(request.value))
        return false;

    const std::vector<uint32_t> &rows = table.visibleRecords();
    size_t from = 0;
    if (fromNext) {
        const auto current = std::find(rows.begin(), rows.end(), table.recNo());
        if (table.recNo() == 0 || current == rows.end())
            return false;
        from = static_cast<size_t>(current - rows.begin()) + 1;
    }
    for (size_t p = from; p < rows.size(); ++p) {
        const db::Record record = table.record(rows[p]);
        const bool hit = numeric ? locateMatchesNumber(record.number(column), request)
                                 : locateMatches(record.text(column), request);
        if (hit)
            return table.goToRecord(rows[p]);
    }
    return false;
}

std::vector<LocateEntry> locateFieldEntries(const settings::Settings &settings, const db::ColumnList &columns,
                                            bool onlyShown, bool sorted)
{
    std::vector<LocateEntry> entries;
    for (const db::Column &column : columns) {
        const int field = db::fieldNumber(column.name);
        const bool shown = field > 0 && settings.fields[static_cast<size_t>(field - 1)].shown;
        if (onlyShown && !shown)
            continue;
        std::string title = shown ? settings.fields[static_cast<size_t>(field - 1)].displayName : column.name;
        std::replace(title.begin(), title.end(), '~', ' ');
        entries.push_back({std::move(title), column.name});
    }
    if (sorted)
        std::stable_sort(entries.begin(), entries.end(), [](const LocateEntry &a, const LocateEntry &b) {
            return strcasecmp(a.title.c_str(), b.title.c_str()) < 0;
        });
    return entries;
}

} // namespace browse
