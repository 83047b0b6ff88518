/*
 * Runs the Locate search: it matches a field's value against a request under exact, starts-with or
 * anywhere matching, walks the records the table shows to the first hit, and builds the field list
 * the user picks from. The value searched for is cut to LocateState::MaxSearchValue characters and
 * upper-cased unless case matters, and the field text is upper-cased the same way before it is
 * compared. Numeric fields under exact match compare parsed numbers instead of text.
 */
#include "browse/LocateRules.h"

#include "browse/SearchRules.h"
#include "db/FieldTable.h"
#include "db/Table.h"
#include "db/Values.h"
#include "settings/Settings.h"

#include <algorithm>
#include <array>
#include <strings.h>

namespace browse {

namespace {

// The value as it is compared: at most 255 characters, upper-cased unless case matters.
std::string wantedValue(const LocateRequest &request)
{
    // A longer value is cut to its first 255 characters.
    std::string value = request.value.substr(0, std::min(request.value.size(), LocateState::MaxSearchValue));
    return request.caseSensitive ? value : db::upperCase(value);
}

bool matchText(std::string_view text, std::string_view wanted, int matchType)
{
    switch (matchType) {
    case ExactMatch:
        return text == wanted;
    case PartialMatchStart:
        // An empty value never matches under either partial match; under exact match it matches
        // only an empty field.
        return !wanted.empty() && text.substr(0, wanted.size()) == wanted;
    case PartialMatchAnywhere:
        return !wanted.empty() && text.find(wanted) != std::string_view::npos;
    // Any other match type matches nothing.
    default:
        return false;
    }
}

} // namespace

bool locateMatches(std::string_view fieldText, const LocateRequest &request)
{
    const std::string text = request.caseSensitive ? std::string(fieldText) : db::upperCase(fieldText);
    return matchText(text, wantedValue(request), request.matchType);
}

bool locateMatchesNumber(double fieldNumber, const LocateRequest &request)
{
    // A value that does not read as a number matches no field.
    const auto wanted = parseFixedNumber(request.value);
    return wanted && fieldNumber == *wanted;
}

bool locateRecord(db::Table &table, const LocateRequest &request, bool fromNext)
{
    // The pending edit is posted before the request is checked, so even a search that returns
    // false at once has posted it.
    if (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert)
        table.post();
    if (request.fieldName.empty() || !table.isOpen())
        return false;
    const int column = table.columnIndex(request.fieldName);
    const char type = table.columns()[static_cast<size_t>(column)].type;
    // Only exact match compares numbers; a partial match on a number field compares its text.
    const bool numeric = request.matchType == ExactMatch && (type == 'N' || type == 'F');
    // A numeric search whose value does not read as a number fails before any record is read.
    if (numeric && !parseFixedNumber(request.value))
        return false;

    const std::vector<uint32_t> &rows = table.visibleRecords();
    size_t from = 0;
    if (fromNext) {
        // With visible records {4, 9, 12} and record 9 current, the walk starts at index 2, record
        // 12; a record number of 0 or one outside the list fails the search.
        const auto current = std::find(rows.begin(), rows.end(), table.recNo());
        if (table.recNo() == 0 || current == rows.end())
            return false;
        from = static_cast<size_t>(current - rows.begin()) + 1;
    }
    // Character fields are compared straight from the record's bytes, upper-cased through a
    // table into one buffer: a visit of the whole table allocates nothing.
    const bool character = type == 'C';
    const std::string wanted = wantedValue(request);
    std::array<char, 256> upper{};
    // The table is filled once per search; under case-sensitive matching it maps every byte to
    // itself.
    for (int c = 0; c < 256; ++c)
        upper[size_t(c)] = request.caseSensitive ? char(c) : db::upperChar(char(c));
    std::string buffer;
    for (size_t p = from; p < rows.size(); ++p) {
        const db::Record record = table.record(rows[p]);
        bool hit = false;
        if (numeric) {
            hit = locateMatchesNumber(record.number(column), request);
        } else if (character) {
            std::string_view raw = record.raw(column);
            // Trailing blanks and NULs of the padded field are dropped, so a stored "ABC  "
            // exactly matches "ABC".
            while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0'))
                raw.remove_suffix(1);
            // The buffer keeps its storage from record to record; resize only grows it past the
            // longest field seen.
            buffer.resize(raw.size());
            for (size_t i = 0; i < raw.size(); ++i)
                buffer[i] = upper[static_cast<unsigned char>(raw[i])];
            hit = matchText(buffer, wanted, request.matchType);
        } else {
            hit = locateMatches(record.text(column), request);
        }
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
        // A column that fieldNumber does not place at 1 or above counts as not shown.
        const bool shown = field > 0 && settings.fields[static_cast<size_t>(field - 1)].shown;
        if (onlyShown && !shown)
            continue;
        std::string title = shown ? settings.fields[static_cast<size_t>(field - 1)].displayName : column.name;
        // A "~" in the title is shown as a blank, e.g. "Run~Time" becomes "Run Time".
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
