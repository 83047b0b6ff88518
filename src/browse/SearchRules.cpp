/*
 * Turns the search window's per-field cells into a flat list of search items and tests records
 * against that list. saveLevel reads one level's rows, using rowKind to decide how each cell is
 * parsed, and appends items whose last one carries endOfLevel, so the list holds levels one after
 * another. CompiledCriteria looks up each item's columns and upper-cases its texts once. Its
 * accepts requires every item within a level to hold and accepts a record when any level holds.
 * matches and BuildFilter both build one; Doit installs BuildFilter's filter on the table and ends
 * the search again if no record passes.
 */
#include "browse/SearchRules.h"

#include "db/DatabaseError.h"
#include "state/ProgramState.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace browse {

namespace {

// Field 26 is searched word by word, and fields 2 through 7 (six fields) are searched together, a
// hit in any one of them being enough.
constexpr int KeyWordsField = 26;
constexpr int FirstStarField = 2;
constexpr int LastStarField = 7;

std::string trim(std::string_view text)
{
    return std::string(db::trimmed(text));
}

// Removes the first occurrence of c, if there is one.
std::string withoutFirst(std::string text, char c)
{
    // Only the first occurrence goes, so a cell such as "= =5" keeps its second mark and later
    // fails to parse rather than being silently cleaned.
    const auto at = text.find(c);
    if (at != std::string::npos)
        text.erase(at, 1);
    return text;
}

} // namespace

RowKind rowKind(int fieldNo)
{
    // The field's type letter decides: 'N' gives a number row, 'D' a date row, and every other
    // type is treated as text.
    switch (db::fieldInfo(fieldNo).type) {
    case 'N':
        return RowKind::Number;
    case 'D':
        return RowKind::Date;
    default:
        return RowKind::Text;
    }
}

bool hasOptionButton(int fieldNo)
{
    // Number and date rows always get the button for choosing an operator; text rows get it only
    // when the field has a pick list.
    return rowKind(fieldNo) != RowKind::Text || db::fieldInfo(fieldNo).hasPickList();
}

// A hand-written scan checks the grammar before conversion, so that from_chars never has to reject
// partial input. For " -1.5e3 " the scan passes the sign, digits "1", the point, digits "5"
// (mantissa 2), then "e3", and ends at the text's end, so the result is -1500. ".5" is accepted,
// while "." (mantissa 0), "1e" (exponent without digits) and "1,5" (stops early) give nothing.
std::optional<double> parseFixedNumber(std::string_view text)
{
    text = db::trimmed(text);
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // from_chars takes no leading "+" and reads the same in every locale.
    std::string_view number = text;
    // The text cannot be empty here, because a mantissa of at least one digit was found.
    if (number.front() == '+')
        number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

bool isUntouchedDate(std::string_view text)
{
    // An empty text passes the loop and counts as untouched.
    for (char c : text)
        if (c != ' ' && c != '/' && c != '-' && c != '.')
            return false;
    return true;
}

std::optional<db::Date> parseUserDate(std::string_view text, const db::DateFormat &format)
{
    // A blank entry is rejected here, so the date format is only asked to parse text that has
    // something in it.
    text = db::trimmed(text);
    if (text.empty())
        return std::nullopt;
    return format.parse(text);
}

RowOperators defaultOperators()
{
    RowOperators operators;
    operators.fill(app::OpEqual);
    return operators;
}

CellValues cellValues(const std::string &cell, int op)
{
    // Under a single operator only that operator's mark is removed: "> 12.5" under OpGreater gives
    // "12.5". Under between the first '<' and '>' go and the text is split at "AND": "> 10 AND <
    // 20" gives "10" and "20".
    std::string text = trim(cell);
    if (op != app::OpBetween) {
        const char mark = op == app::OpGreater ? '>' : op == app::OpLess ? '<' : '=';
        return {trim(withoutFirst(text, mark)), {}};
    }
    text = trim(withoutFirst(withoutFirst(text, '<'), '>'));
    const auto at = text.find("AND");
    if (at == std::string::npos)
        return {{}, text.size() > 2 ? trim(text.substr(2)) : std::string()};
    return {trim(text.substr(0, at)), trim(text.substr(at + 3))};
}

SaveResult saveLevel(app::SearchCriteria &criteria, const CriteriaCells &cells, const RowOperators &operators,
                     const db::DateFormat &dateFormat)
{
    // Items before levelStart belong to earlier levels; an invalid row drops only this level's
    // items by shrinking back to it.
    const size_t levelStart = criteria.items.size();
    bool any = false;
    auto append = [&](app::SearchItem item) {
        // Reaching the limit empties the whole list, earlier levels included, rather than keeping
        // a partial level.
        if (criteria.count() + 1 > app::SearchCriteria::MaxItems)
            return false;
        criteria.items.push_back(std::move(item));
        any = true;
        return true;
    };
    auto invalid = [&](int row) {
        criteria.items.resize(levelStart);
        return SaveResult{SaveResult::Invalid, row};
    };
    auto limit = [&] {
        criteria.clear();
        return SaveResult{SaveResult::LimitReached, 0};
    };

    for (int row = 1; row <= db::FieldCount; ++row) {
        const std::string &cell = cells[static_cast<size_t>(row - 1)];
        const int op = operators[static_cast<size_t>(row - 1)];
        const RowKind kind = rowKind(row);
        if (kind == RowKind::Text) {
            // Text criteria are stored upper-cased and the operator follows from the field number,
            // not from the row's operator cell.
            const std::string text = db::upperCase(trim(cell));
            if (text.empty())
                continue;
            // The cell editor stops at the field's size; a longer criterion could never be
            // found, so it is not taken silently.
            if (static_cast<int>(text.size()) > db::fieldInfo(row).size)
                return invalid(row);
            app::SearchItem item;
            item.text = text;
            item.fieldNo = row;
            item.op = row == KeyWordsField                            ? app::OpAnyWord
                      : row >= FirstStarField && row <= LastStarField ? app::OpAnyStar
                                                                      : app::OpContains;
            if (!append(std::move(item)))
                return limit();
            continue;
        }

        CellValues values = cellValues(cell, op);
        auto isEmpty = [&](const std::string &v) {
            // For a date row, a mask left with only separators counts as empty, as does a blank
            // one.
            return kind == RowKind::Date ? isUntouchedDate(v) : v.empty();
        };
        const bool firstEmpty = isEmpty(values.first);
        // For a single operator only the first value decides; for between, both values must be
        // given or both left out.
        const bool secondEmpty = op != app::OpBetween || isEmpty(values.second);
        if (firstEmpty && secondEmpty)
            continue;
        if (op == app::OpBetween && firstEmpty != secondEmpty)
            return invalid(row);

        // A between row becomes two items in the same level: "> 10 AND < 20" gives (10, OpGreater)
        // and (20, OpLess). Because items in a level are combined by AND, this matches values
        // strictly between 10 and 20.
        std::vector<std::pair<std::string, int>> parts{
            {values.first, op == app::OpBetween ? app::OpGreater : op}};
        if (op == app::OpBetween)
            parts.emplace_back(values.second, app::OpLess);
        for (const auto &[text, code] : parts) {
            app::SearchItem item;
            item.fieldNo = row;
            item.op = code;
            if (kind == RowKind::Number) {
                const auto number = parseFixedNumber(text);
                if (!number)
                    return invalid(row);
                item.text = text;
                item.number = *number;
            } else {
                const auto date = parseUserDate(text, dateFormat);
                if (!date)
                    return invalid(row);
                item.isDate = true;
                // Dates are compared as day numbers; the text keeps the same number so the item is
                // complete in its text form too.
                item.date = date->dayNumber();
                item.text = std::to_string(date->dayNumber());
            }
            if (!append(std::move(item)))
                return limit();
        }
    }
    // Nothing was appended, so the list is already as it was before this level.
    if (!any)
        return {SaveResult::NoCriteria, 0};
    // Marks the last item appended here as the end of this level, which is how accepts tells the
    // levels apart.
    criteria.items.back().endOfLevel = true;
    return {SaveResult::Saved, 0};
}

std::string criteriaMask(int fieldNo, int op)
{
    switch (rowKind(fieldNo)) {
    case RowKind::Text:
        return {};
    case RowKind::Number:
        switch (op) {
        case app::OpGreater:
            return "\\> ccccccccc;1";
        case app::OpLess:
            return "\\< ccccccccc;1";
        case app::OpBetween:
            return "\\> ccccccccc \\A\\ND \\< cccccccc";
        default:
            return "= ccccccccc;1";
        }
    case RowKind::Date:
        switch (op) {
        case app::OpGreater:
            return "\\> 99/99/0000;1";
        case app::OpLess:
            return "\\< 99/99/0000;1";
        case app::OpBetween:
            return "\\> 99/99/0000 \\A\\ND \\< 99/99/0000;1";
        default:
            return "= 99/99/0000;1";
        }
    }
    return {};
}

std::string toQtInputMask(std::string_view mask, char dateSeparator)
{
    // The part from the last ';' onward (such as ";1") is dropped.
    const auto semicolon = mask.rfind(';');
    if (semicolon != std::string_view::npos)
        mask = mask.substr(0, semicolon);
    // Characters with a special meaning in Qt input masks are escaped when they are to be taken
    // literally.
    const std::string_view qtMeta = "AaNnXx90Dd#HhBb><!;[]{}\\";
    auto literal = [&](char c) {
        std::string out;
        if (qtMeta.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
        return out;
    };
    std::string out;
    // The digit codes swap between the two notations. "= 99/99/0000;1" with '.' as the separator
    // becomes "= 00.00.9999".
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (c == '\\' && i + 1 < mask.size()) {
            out += literal(mask[++i]);
        } else if (c == 'c') {
            out += 'x'; // any character, optional
        } else if (c == '9') {
            out += '0'; // digit, optional
        } else if (c == '0') {
            out += '9'; // digit, required
        } else if (c == '/') {
            out += literal(dateSeparator);
        } else {
            out += literal(c);
        }
    }
    return out;
}

std::string cellForOperator(std::string_view cell, int fieldNo, int newOp)
{
    if (rowKind(fieldNo) == RowKind::Text)
        return std::string(cell);
    std::string text = trim(cell);
    // Whatever operator the cell was written under, its first value is what follows the
    // leading operator characters up to an "AND".
    while (!text.empty() &&
           (text.front() == '=' || text.front() == '>' || text.front() == '<' || text.front() == ' '))
        text.erase(0, 1);
    const auto at = text.find("AND");
    std::string first = trim(at == std::string::npos ? text : text.substr(0, at));
    // A date mask nobody typed into carries no value, so the cell is cleared instead of keeping
    // its separators.
    if (rowKind(fieldNo) == RowKind::Date && isUntouchedDate(first))
        first.clear();
    if (first.empty())
        return {};
    // "> 10 AND < 20" changed to OpEqual gives "= 10". A change to between keeps the value as the
    // lower bound and leaves the upper bound to be typed.
    switch (newOp) {
    case app::OpGreater:
        return "> " + first;
    case app::OpLess:
        return "< " + first;
    case app::OpBetween:
        return "> " + first + " AND < ";
    default:
        return "= " + first;
    }
}

std::string levelHeading(int level)
{
    return " SEARCH CRITERIA    (Level " + std::to_string(level) + ")";
}

PickerSource pickerSource(int fieldNo)
{
    if (rowKind(fieldNo) != RowKind::Text)
        return {PickerSource::Operators, {}, {}};
    const db::FieldInfo &field = db::fieldInfo(fieldNo);
    if (!field.hasPickList())
        return {};
    // The awards and miscellaneous lists have no box in the record editor: read their files.
    if (fieldNo == 25 || fieldNo == 29 || fieldNo == 30)
        return {PickerSource::ListFile, std::string(field.pickList), {}};
    const auto list = db::pickListByFile(field.pickList);
    // A pick list that no editor box holds is also read from its file.
    if (!list)
        return {PickerSource::ListFile, std::string(field.pickList), {}};
    return {PickerSource::EditorList, {}, *list};
}

std::vector<std::string> LoadList2(const std::string &path)
{
    std::vector<std::string> values;
    // Reading in binary and removing a trailing '\r' lets files with either line ending give the
    // same values. A file that cannot be opened ends the loop at once and gives an empty list.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string value = trim(line);
        if (!value.empty())
            values.push_back(std::move(value));
    }
    return values;
}

// ---- evaluation ---------------------------------------------------------------------------

namespace {

const std::array<char, 256> &upperTable()
{
    // All 256 byte values are upper-cased once through db::upperChar, so contains can map bytes by
    // table lookup.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = db::upperChar(static_cast<char>(c));
        return t;
    }();
    return table;
}

// One criterion with its columns found and its texts upper-cased.
struct CompiledItem {
    // Points into this object's own copy of the criteria, m_criteria, which is never changed after
    // construction.
    const app::SearchItem *item = nullptr;
    std::vector<int> columns;       // the field; the six stars for OpAnyStar
    std::vector<bool> rawText;      // read the stored bytes instead of the text form
    std::vector<std::string> words; // OpAnyWord: the words in order; otherwise the one text
};

class CompiledCriteria {
public:
    // Column lookup and the character-column test are passed in, so the same compilation serves a
    // single record by name lookup and a whole table by its column list.
    CompiledCriteria(const app::SearchCriteria &criteria,
                     const std::function<int(std::string_view)> &columnOf,
                     const std::function<bool(int)> &isCharacterColumn)
        : m_criteria(criteria)
    {
        for (const app::SearchItem &item : m_criteria.items) {
            CompiledItem c;
            c.item = &item;
            auto add = [&](int fieldNo) {
                const int column = columnOf(db::fieldInfo(fieldNo).columnName);
                c.columns.push_back(column);
                c.rawText.push_back(isCharacterColumn(column));
            };
            if (item.op == app::OpAnyStar) {
                for (int star = FirstStarField; star <= LastStarField; ++star)
                    add(star);
            } else {
                add(item.fieldNo);
            }
            const std::string text = db::upperCase(item.text);
            // Words are split at single spaces, so "RED  CAR" gives "RED", "" and "CAR"; accepts
            // skips the empty word.
            if (item.op == app::OpAnyWord) {
                size_t from = 0;
                for (;;) {
                    const size_t space = text.find(' ', from);
                    c.words.push_back(text.substr(from, space == std::string::npos ? space : space - from));
                    if (space == std::string::npos)
                        break;
                    from = space + 1;
                }
            } else {
                c.words.push_back(text);
            }
            m_items.push_back(std::move(c));
        }
    }
    // Copying is removed because each item's pointer refers to this object's m_criteria, and a
    // copy's pointers would still refer to the original.
    CompiledCriteria(const CompiledCriteria &other) = delete;

    // Within a level, once one item fails the rest are not evaluated until the level's end marker.
    // At the marker, a level that held accepts the record, and a failed one resets to true for the
    // next level. An empty list, or items with no end marker, reject.
    bool accepts(const db::Record &record) const
    {
        bool level = true;
        for (const CompiledItem &c : m_items) {
            const app::SearchItem &item = *c.item;
            if (level) {
                switch (item.op) {
                case app::OpEqual:
                case app::OpGreater:
                case app::OpLess: {
                    // Date items compare day numbers and number items compare the stored number,
                    // with the record value read from the first column.
                    const double value =
                        item.isDate ? record.date(c.columns[0]).dayNumber() : record.number(c.columns[0]);
                    const double wanted = item.isDate ? item.date : item.number;
                    level = item.op == app::OpEqual     ? value == wanted
                            : item.op == app::OpGreater ? value > wanted
                                                        : value < wanted;
                    break;
                }
                case app::OpContains:
                    level = contains(record, c, 0, c.words[0]);
                    break;
                case app::OpAnyWord: {
                    bool some = false;
                    for (const std::string &word : c.words)
                        if (!word.empty() && contains(record, c, 0, word)) {
                            some = true;
                            break;
                        }
                    level = some;
                    break;
                }
                case app::OpAnyStar: {
                    bool some = false;
                    for (size_t star = 0; star < c.columns.size() && !some; ++star)
                        some = contains(record, c, star, c.words[0]);
                    level = some;
                    break;
                }
                // Any other operator code makes the level fail.
                default:
                    level = false;
                    break;
                }
            }
            if (item.endOfLevel) {
                if (level)
                    return true;
                level = true;
            }
        }
        return false;
    }

private:
    static bool contains(const db::Record &record, const CompiledItem &c, size_t which,
                         const std::string &needle)
    {
        // The upper-case buffer is reused from call to call within a thread, so it is not
        // allocated again for every field of every record.
        thread_local std::string upper;
        const int column = c.columns[which];
        std::string text;
        std::string_view source;
        if (c.rawText[which]) {
            source = record.raw(column); // blanks after the value cannot be part of a match
        } else {
            text = record.text(column);
            source = text;
        }
        const auto &table = upperTable();
        upper.resize(source.size());
        for (size_t i = 0; i < source.size(); ++i)
            upper[i] = table[static_cast<unsigned char>(source[i])];
        // The needle was upper-cased when compiled, so this is a case-insensitive substring test.
        // An empty needle is found in any field.
        return upper.find(needle) != std::string::npos;
    }

    app::SearchCriteria m_criteria; // a copy: the filter keeps what was applied
    std::vector<CompiledItem> m_items;
};

} // namespace

bool matches(const app::SearchCriteria &criteria, const db::Record &record)
{
    // Columns are looked up by name through the record, and every field is read in its text form.
    const CompiledCriteria compiled(
        criteria, [&](std::string_view name) { return record.index(name); }, [](int) { return false; });
    return compiled.accepts(record);
}

db::Table::Filter BuildFilter(const app::SearchCriteria &criteria, const db::ColumnList &columns)
{
    // A criterion naming a field missing from the columns throws DatabaseError when the filter is
    // built, not when it is used.
    auto columnOf = [&](std::string_view name) {
        const int column = db::findColumn(columns, name);
        if (column < 0)
            throw db::DatabaseError("Field \"" + std::string(name) + "\" not found.");
        return column;
    };
    auto isCharacter = [&](int column) { return columns[static_cast<size_t>(column)].type == 'C'; };
    // Holding the compiled criteria through a shared pointer to const makes the filter copyable
    // even though CompiledCriteria itself is not.
    auto compiled = std::make_shared<const CompiledCriteria>(criteria, columnOf, isCharacter);
    return [compiled](const db::Record &record) { return compiled->accepts(record); };
}

bool Doit(app::ProgramState &state, const SearchHooks &hooks)
{
    db::Table &table = state.table;
    // A search already on is taken down first: the filter is cleared and the table reopened shared
    // before the viewer is set up again.
    if (state.searchOn) {
        table.setFilter({});
        table.close();
        table.open(db::OpenMode::Shared);
        if (hooks.setViewerOptions)
            hooks.setViewerOptions();
    }
    // Each hook is called only when it is set.
    if (hooks.enableEndSearch)
        hooks.enableEndSearch();
    table.setFilter(BuildFilter(state.searchCriteria, table.columns()));
    table.refresh();
    // If nothing passes, the filter is removed and the search ended, so the table is left
    // unfiltered and false is returned.
    if (table.recordCount() == 0) {
        table.setFilter({});
        if (hooks.endSearch)
            hooks.endSearch();
        return false;
    }
    return true;
}

} // namespace browse
