#pragma once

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

} // namespace edit
