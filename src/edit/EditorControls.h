#pragma once

#include "db/PickLists.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace edit {

enum class ControlKind { Edit, Combo, Date, Check };

// One control of the record editor and the field it edits.
struct EditorControl {
    std::string_view name; // object name
    int field;             // field number in the field table
    ControlKind kind;
    int page; // notebook page holding it
};

// Every field control, in the order an update assigns the fields: the text controls, then
// the two dates, then the two check boxes.
const std::vector<EditorControl> &editorControls();
const EditorControl *editorControl(std::string_view name);

// Where Enter moves the focus from a control; empty when it moves nothing.
std::string_view enterTarget(std::string_view from);

// Whether leaving the control refreshes the title shown at the foot of the pages.
bool refreshesTitle(std::string_view name);

// What Clear puts in a control: a nought in the play time and the prices, else nothing.
std::string_view clearedText(std::string_view name);

// The values an update adds to the pick lists, read from the controls of those lists.
db::RecordListValues listValues(const std::function<std::string(std::string_view)> &controlText);

// How much of the check-out date and name is kept while the video is not checked out, so that
// checking it out again brings them back.
constexpr int RememberedDateLength = 10;
constexpr int RememberedNameLength = 30;

} // namespace edit
