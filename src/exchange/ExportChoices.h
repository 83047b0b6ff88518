#pragma once

#include "db/FieldTable.h"

#include <array>
#include <string>
#include <vector>

namespace settings {
struct Settings;
}

namespace exchange {

enum class FileType { Text = 1, DBase = 2 };

// One row of the export grid: a field and whether it goes out.
struct ExportRow {
    int field = 0; // 1..40
    bool yes = true;
    bool operator==(const ExportRow &) const = default;
};

// The export grid's content: the 40 fields in output order with their flags. Rows are
// numbered 0..39 here (grid rows 1..40). Each row keeps its field number, so fields whose
// display names the user made equal still find their own rows.
class ExportChoices {
public:
    // Rows by the fields' export positions (a field with a position out of range or shared
    // with another takes the next free row, so every field has exactly one row).
    explicit ExportChoices(const settings::Settings &settings);

    const std::array<ExportRow, db::FieldCount> &rows() const { return m_rows; }
    void toggle(int row);
    // Swap with the neighbouring row; false (and nothing changes) at the edge.
    bool moveUp(int row);
    bool moveDown(int row);
    // Field-table order, every field exported.
    void setDefaults();

    // Positions and flags back into the settings (UpdateConfigs).
    void store(settings::Settings &settings) const;
    // The exported fields in output order (CalcIndexOrder).
    std::vector<int> exportedFields() const;

private:
    std::array<ExportRow, db::FieldCount> m_rows{};
};

// A field's column title: its display name when the viewer shows it, its column name when
// the viewer hides it.
std::string columnTitle(const settings::Settings &settings, int field);

} // namespace exchange
