/*
 * Turns the viewer settings into the text cells of the dialog's field pages, and stores edited
 * pages back while refusing duplicate names. pages and defaultOrderRows only read the settings.
 * close checks all names first, then writes display names, widths, shown flags and order
 * positions. The static helpers serve the dialog's buttons and cells without touching the
 * settings.
 */
#include "browse/ViewerConfigRules.h"

#include "browse/ViewerOptions.h"

#include <charconv>

namespace browse {

namespace {

std::string storedName(std::string_view typed)
{
    // Cuts the name to its first 20 bytes; shorter names stay as typed.
    return std::string(typed.substr(0, DisplayNameLength));
}

} // namespace

FieldPages ViewerConfigRules::pages() const
{
    FieldPages pages;
    for (size_t i = 0; i < size_t(db::FieldCount); ++i) {
        const settings::FieldSettings &f = m_settings.fields[i];
        pages.shown[i] = f.shown ? "Yes" : "No";
        pages.widths[i] = std::to_string(f.width);
        pages.names[i] = f.displayName;
    }
    // The order page lists the fields as the grid places them, each once.
    const auto order = columnOrder(m_settings.fields);
    // Row r gets the display name of the field that columnOrder puts in place r. Its entries are
    // 1-based field numbers, hence the minus one.
    for (size_t row = 0; row < order.size(); ++row)
        pages.orderRows[row] = m_settings.fields[size_t(order[row] - 1)].displayName;
    return pages;
}

FieldCells ViewerConfigRules::defaultOrderRows() const
{
    FieldCells rows;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = m_settings.fields[i].displayName;
    return rows;
}

ViewerConfigRules::CloseResult ViewerConfigRules::close(FieldPages &pages)
{
    FieldCells names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = storedName(pages.names[i]);
    // Names are compared after cutting, so two names that differ only past character 20 count as
    // duplicates. The refusal gives the later index, and nothing has been stored yet.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[i] == names[j])
                return {false, duplicateNameMessage(names[i]), int(j)};

    for (size_t i = 0; i < names.size(); ++i) {
        settings::FieldSettings &f = m_settings.fields[i];
        f.displayName = names[i];
        // Example: the width cell "300" fails, so the cell becomes "10" and the field is stored
        // with width 10.
        const std::optional<int> width = parseWidth(pages.widths[i]);
        if (!width)
            pages.widths[i] = std::to_string(DefaultColumnWidth);
        f.width = width.value_or(DefaultColumnWidth);
        // Only the exact text Yes shows the field.
        f.shown = pages.shown[i] == "Yes";
    }
    // A field renamed in this visit is listed under its old name, found in no row, and so
    // keeps its old position.
    for (size_t i = 0; i < names.size(); ++i) {
        // Order positions are 1-based, and the first row matching the name wins.
        for (size_t row = 0; row < pages.orderRows.size(); ++row) {
            if (pages.orderRows[row] == names[i]) {
                m_settings.fields[i].order = int(row) + 1;
                break;
            }
        }
    }
    return {};
}

std::string ViewerConfigRules::toggledShown(std::string_view cell)
{
    return cell == "Yes" ? "No" : "Yes";
}

int ViewerConfigRules::moveUp(FieldCells &rows, int row)
{
    // Row 0 and out-of-range rows come back unchanged, so the selection stays where it was.
    if (row < 1 || row >= int(rows.size()))
        return row;
    std::swap(rows[size_t(row)], rows[size_t(row - 1)]);
    return row - 1;
}

int ViewerConfigRules::moveDown(FieldCells &rows, int row)
{
    if (row < 0 || row >= int(rows.size()) - 1)
        return row;
    std::swap(rows[size_t(row)], rows[size_t(row + 1)]);
    return row + 1;
}

std::optional<int> ViewerConfigRules::parseWidth(std::string_view cell)
{
    const auto first = cell.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    // Trailing blanks are trimmed too; only spaces count as blanks, not tabs.
    cell = cell.substr(first, cell.find_last_not_of(' ') - first + 1);
    // A leading plus is allowed here because from_chars would refuse it. A minus sign passes
    // through, and the range check then refuses the value, as with "-5".
    if (!cell.empty() && cell.front() == '+')
        cell.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size() || value < 1 || value > 255)
        return std::nullopt;
    return value;
}

std::string ViewerConfigRules::fontText(const settings::FontSettings &font)
{
    return std::to_string(font.size) + "pt " + font.name;
}

std::string ViewerConfigRules::duplicateNameMessage(std::string_view name)
{
    return "Two field names have the same name \"" + std::string(name) + "\".  Please change one.";
}

std::string ViewerConfigRules::helpKeyword(int page)
{
    static const char *const Keywords[] = {"Title", "Look", "Show", "Widths", "Order", "Names"};
    // An out-of-range page falls back to the first page's keyword.
    if (page < 0 || page >= int(std::size(Keywords)))
        page = 0;
    return std::string("Viewer Configuration ") + Keywords[page];
}

} // namespace browse
