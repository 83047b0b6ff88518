/*
 * Backs the awards picker with a vector of entries, each with a selection flag, kept in
 * case-insensitive order. load fills it from a pick list file through insert, which keeps that
 * order. preselect ticks the entries a field's comma list names and inserts any it cannot find.
 * result joins the ticked entries back into field text.
 */
#include "edit/AwardPickerModel.h"

#include "db/PickList.h"
#include "db/Values.h"

#include <algorithm>

namespace edit {

const PickerPurposeInfo &pickerPurposeInfo(PickerPurpose purpose)
{
    static const PickerPurposeInfo Purposes[] = {
        {"Oscar Awards", "OSCAR.LST", "OscarAward"},
        {"Oscar Nominations", "OSCAR.LST", "OscarNom"},
        {"Miscellaneous", "MISC.LST", "Misc"},
    };
    // Indexes by the enum's value, so the rows must stay in PickerPurpose order: Awards,
    // Nominations, Miscellaneous.
    return Purposes[static_cast<int>(purpose)];
}

void AwardPickerModel::load(const std::string &path)
{
    // Clearing first makes a second load replace the entries rather than merge with them.
    m_entries.clear();
    db::PickList list;
    list.load(path);
    for (const std::string &value : list.values())
        insert(value);
}

size_t AwardPickerModel::insert(std::string text)
{
    const std::string key = db::upperCase(text);
    // upper_bound on upper-cased text places a new entry after any that compare equal ignoring
    // case. For example, "best Actor" goes after an existing "BEST ACTOR". Each comparison
    // upper-cases the stored text again.
    const auto at =
        std::upper_bound(m_entries.begin(), m_entries.end(), key,
                         [](const std::string &k, const Entry &e) { return k < db::upperCase(e.text); });
    const auto index = static_cast<size_t>(at - m_entries.begin());
    m_entries.insert(at, Entry{std::move(text), false});
    return index;
}

void AwardPickerModel::preselect(std::string_view fieldText)
{
    // Only the first 255 characters are read, the same limit result cuts at.
    std::string_view rest = fieldText.substr(0, MaxResultLength);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        // Spaces after a comma are trimmed, but spaces before it stay part of the item and take
        // part in the exact lookup.
        rest = comma == std::string_view::npos ? std::string_view() : db::trimSpaces(rest.substr(comma + 1));
        // An empty item (two commas in a row) names nothing; ticking a blank entry would only
        // put a stray separator into the field.
        if (item.empty())
            continue;
        // The lookup is case-sensitive, unlike the sort, so "restored" does not tick "Restored"
        // but is added beside it.
        const auto found =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.text == item; });
        if (found != m_entries.end())
            found->selected = true;
        else
            m_entries[insert(std::string(item))].selected = true;
    }
}

std::string AwardPickerModel::result() const
{
    std::string out;
    bool first = true;
    for (const Entry &e : m_entries) {
        if (!e.selected)
            continue;
        if (!first)
            out += ", ";
        out += e.text;
        first = false;
    }
    // The cut can fall inside an entry's text.
    if (out.size() > MaxResultLength)
        out.resize(MaxResultLength);
    return out;
}

} // namespace edit
