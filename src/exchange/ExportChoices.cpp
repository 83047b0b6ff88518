/*
 * Builds the export grid from the settings, lets the dialog toggle and reorder rows, and writes
 * the result back. Every operation works on the fixed array of FieldCount rows by assigning or
 * swapping whole rows, so each field keeps exactly one row.
 */
#include "exchange/ExportChoices.h"

#include "settings/Settings.h"

#include <algorithm>
#include <numeric>

namespace exchange {

ExportChoices::ExportChoices(const settings::Settings &settings)
{
    std::array<int, db::FieldCount> byPosition{};
    std::iota(byPosition.begin(), byPosition.end(), 1);
    auto position = [&](int field) {
        const int p = settings.fields[size_t(field - 1)].exportOrder;
        // Positions outside 1..FieldCount sort after every valid one, in field order: field 5 with
        // position 0 gets 45.
        return p >= 1 && p <= db::FieldCount ? p : db::FieldCount + field;
    };
    // The stable sort puts fields that share a position in field-number order, so two fields both
    // at position 3 take consecutive rows, the lower number first.
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [&](int a, int b) { return position(a) < position(b); });
    for (size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row] = {byPosition[row], settings.fields[size_t(byPosition[row] - 1)].exported};
}

void ExportChoices::toggle(int row)
{
    if (row >= 0 && row < db::FieldCount)
        m_rows[size_t(row)].yes = !m_rows[size_t(row)].yes;
}

bool ExportChoices::moveUp(int row)
{
    if (row < 1 || row >= db::FieldCount)
        return false;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row - 1)]);
    return true;
}

bool ExportChoices::moveDown(int row)
{
    if (row < 0 || row >= db::FieldCount - 1)
        return false;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row + 1)]);
    return true;
}

void ExportChoices::setDefaults()
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row] = {int(row) + 1, true};
}

void ExportChoices::store(settings::Settings &settings) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        settings::FieldSettings &f = settings.fields[size_t(m_rows[row].field - 1)];
        // Positions are rewritten from row order, so duplicate or invalid positions read in are
        // gone after a store.
        f.exportOrder = int(row) + 1;
        f.exported = m_rows[row].yes;
    }
}

std::vector<int> ExportChoices::exportedFields() const
{
    std::vector<int> fields;
    for (const ExportRow &row : m_rows)
        if (row.yes)
            fields.push_back(row.field);
    return fields;
}

std::string columnTitle(const settings::Settings &settings, int field)
{
    const settings::FieldSettings &f = settings.fields[size_t(field - 1)];
    if (f.shown)
        return f.displayName;
    return std::string(db::fieldInfo(field).columnName);
}

} // namespace exchange
