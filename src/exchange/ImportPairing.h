#pragma once

#include "db/FieldTable.h"

#include <string>
#include <vector>

namespace exchange {

// One row of the pairing grid: the import field shown opposite a program field (rows
// 0..39 face fields 1..40; rows beyond only hold import fields that are not used).
struct PairingRow {
    int importField = 0; // 1..count, 0 for "<EMPTY>"
    bool use = false;    // meaningless for an empty row
    bool operator==(const PairingRow &) const = default;
};

// The pairing of a source's fields with the program's fields. Import fields move up and down
// past the fixed program fields; each row keeps its import field's number, so two import
// fields of the same name (two blank header values) keep their own pairings.
class ImportPairing {
public:
    explicit ImportPairing(std::vector<std::string> names);

    const std::vector<std::string> &names() const { return m_names; }
    // max(count, 40) rows.
    const std::vector<PairingRow> &rows() const { return m_rows; }
    // The import column's text of a row: the name, or "<EMPTY>".
    std::string importText(int row) const;
    // The use column's text: "Yes", "No", or empty for an empty row.
    std::string useText(int row) const;

    bool moveUp(int row);
    bool moveDown(int row);
    void toggleUse(int row); // an empty row stays empty

    // Per import field 1..count (at index field - 1): the field number it fills, or -1 when
    // it is not used or sits beyond row 40.
    std::vector<int> map() const;

private:
    std::vector<std::string> m_names;
    std::vector<PairingRow> m_rows;
};

inline constexpr const char *EmptyImportField = "<EMPTY>";

} // namespace exchange
