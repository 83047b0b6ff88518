#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace edit {

// What the awards picker is opened for.
enum class PickerPurpose { Awards, Nominations, Miscellaneous };

struct PickerPurposeInfo {
    std::string_view caption;
    std::string_view listFile;
    std::string_view targetControl; // the editor control the result goes into
};
const PickerPurposeInfo &pickerPurposeInfo(PickerPurpose purpose);

// The picker's entries, kept sorted without regard to case as a sorted list box keeps them,
// with a selection flag each.
class AwardPickerModel {
public:
    static constexpr size_t MaxResultLength = 255;

    struct Entry {
        std::string text;
        bool selected = false;
    };

    // Entries from a list file with the pick-list reading rules; none selected.
    void load(const std::string &path);
    // Inserts in sorted order, after entries that compare equal; answers the position.
    size_t insert(std::string text);

    // Ticks what a miscellaneous field holds: each comma-separated item is looked up
    // exactly; one that is missing is added here (never to the file).
    void preselect(std::string_view fieldText);

    // The selected entries in list order, joined by ", " and cut at 255 characters.
    std::string result() const;

    const std::vector<Entry> &entries() const { return m_entries; }
    void setSelected(size_t index, bool selected) { m_entries.at(index).selected = selected; }

private:
    std::vector<Entry> m_entries;
};

} // namespace edit
