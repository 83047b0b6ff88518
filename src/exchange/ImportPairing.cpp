/*
 * Keeps the pairing grid as one row per program field position, each holding an import field
 * number, and rows move only by swapping neighbours. The constructor puts import field i in row i
 * - 1, marked in use, and pads with empty rows up to db::FieldCount. map() turns the rows around
 * into a target per import field and ignores rows at db::FieldCount or beyond.
 */
#include "exchange/ImportPairing.h"

#include <algorithm>

namespace exchange {

ImportPairing::ImportPairing(std::vector<std::string> names) : m_names(std::move(names))
{
    m_rows.resize(std::max<size_t>(m_names.size(), db::FieldCount));
    for (size_t i = 0; i < m_names.size(); ++i)
        m_rows[i] = {int(i) + 1, true};
}

std::string ImportPairing::importText(int row) const
{
    const PairingRow &r = m_rows.at(size_t(row));
    return r.importField == 0 ? std::string(EmptyImportField) : m_names[size_t(r.importField - 1)];
}

std::string ImportPairing::useText(int row) const
{
    const PairingRow &r = m_rows.at(size_t(row));
    if (r.importField == 0)
        return {};
    return r.use ? "Yes" : "No";
}

bool ImportPairing::moveUp(int row)
{
    if (row < 1 || row >= int(m_rows.size()))
        return false;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row - 1)]);
    return true;
}

bool ImportPairing::moveDown(int row)
{
    if (row < 0 || row >= int(m_rows.size()) - 1)
        return false;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row + 1)]);
    return true;
}

void ImportPairing::toggleUse(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    PairingRow &r = m_rows[size_t(row)];
    if (r.importField != 0)
        r.use = !r.use;
}

std::vector<int> ImportPairing::map() const
{
    std::vector<int> pairing(m_names.size(), -1);
    for (size_t row = 0; row < size_t(db::FieldCount) && row < m_rows.size(); ++row) {
        const PairingRow &r = m_rows[row];
        if (r.importField != 0 && r.use)
            pairing[size_t(r.importField - 1)] = int(row) + 1;
    }
    return pairing;
}

} // namespace exchange
