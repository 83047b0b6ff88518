#pragma once

#include <string>

namespace platform {

// Buttons and answers of a modal message box. Values combine as flags for the buttons.
enum class Button : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
};
constexpr Button operator|(Button a, Button b) { return Button(int(a) | int(b)); }
constexpr bool hasButton(Button set, Button b) { return (int(set) & int(b)) != 0; }

enum class Icon { None, Information, Warning, Error, Question };

struct MessageRequest {
    std::string text;     // Windows-1252 bytes, as the program holds all text
    std::string caption;
    Button buttons = Button::Ok;
    Button defaultButton = Button::None; // None: the first of the buttons
    Icon icon = Icon::None;
    bool beep = false;                   // sound the warning beep before the box appears
};

// Modal message boxes. The program never talks to a toolkit's message box directly: the
// production implementation shows a real dialog, tests answer from a script.
class Messages {
public:
    virtual ~Messages() = default;
    // Shows the message and returns the button pressed.
    virtual Button show(const MessageRequest &request) = 0;
};

} // namespace platform
