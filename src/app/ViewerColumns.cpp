/*
 * Turns the viewer settings into a column arrangement. The sequence starts as fields 1 to
 * FieldCount; each order position then picks its field, which is marked hidden and left in place
 * when not shown, or else moved to the next place from the left. Widths still 0 afterwards are
 * taken from the field settings.
 */
#include "app/ViewerColumns.h"

#include <algorithm>
#include <vector>

namespace app {

ViewerColumns viewerColumns(const settings::Settings &settings)
{
    ViewerColumns result;
    std::vector<int> sequence;
    for (int f = 1; f <= db::FieldCount; ++f) {
        sequence.push_back(f);
        result.shown[static_cast<size_t>(f - 1)] = true;
    }
    size_t next = 0;
    for (int position = 1; position <= db::FieldCount; ++position) {
        int field = 1;
        for (int f = 1; f <= db::FieldCount; ++f) {
            if (settings.fields[static_cast<size_t>(f - 1)].order == position) {
                field = f;
                break;
            }
        }
        const settings::FieldSettings &fs = settings.fields[static_cast<size_t>(field - 1)];
        if (!fs.shown) {
            result.shown[static_cast<size_t>(field - 1)] = false;
            continue;
        }
        result.shown[static_cast<size_t>(field - 1)] = true;
        result.width[static_cast<size_t>(field - 1)] = fs.width;
        sequence.erase(std::find(sequence.begin(), sequence.end(), field));
        // For example, with field 3 shown at position 1 and field 1 at position 2, the sequence
        // 1,2,3,4… becomes 3,1,2,4….
        sequence.insert(sequence.begin() + static_cast<long>(std::min(next, sequence.size())), field);
        ++next;
    }
    std::copy(sequence.begin(), sequence.end(), result.sequence.begin());
    for (int f = 1; f <= db::FieldCount; ++f)
        if (result.width[static_cast<size_t>(f - 1)] == 0)
            result.width[static_cast<size_t>(f - 1)] = settings.fields[static_cast<size_t>(f - 1)].width;
    return result;
}

} // namespace app
