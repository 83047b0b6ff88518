#pragma once

class QWidget;

namespace app {
struct ProgramState;
}

// The main window's option menus: each function is what one menu command does to the
// program-wide state. After any of them the main window calls checkOptionMenus, which also
// puts back a check mark the menu moved on its own for a refused or repeated choice.
namespace appearance {

// Start-up: sets the date format in force from the stored number. False, and the date format
// left as it is, for a number outside 1..12.
bool applyDateFormat(app::ProgramState &state);
// Date Format menu. True when the format changed, so the grid must redraw its dates; the
// number already in force changes nothing.
bool chooseDateFormat(app::ProgramState &state, int number);

// Report Currency Format and Report Numeric Format menus: 1 U.S., 2 Windows setting.
void chooseCurrencyFormat(app::ProgramState &state, int format);
void chooseNumericFormat(app::ProgramState &state, int format);

// Start-up: measures the screen and sets the window-size factor from the stored window size.
// A size the screen cannot hold runs at 1.0 and stays stored as it was.
void applyWindowSize(app::ProgramState &state);
// Screen Size menu (640, 800, 1024, 1280). A size the screen cannot hold shows the
// resolution message and changes nothing. True when the window size changed; dialogs take
// the new factor the next time they are shown, the main window keeps its size.
bool chooseWindowSize(app::ProgramState &state, int windowSize);

// Label Font, Edit Font and Button Font menus: the font dialog starts from the current font;
// a font chosen replaces it and the main window takes it at once (when given). Other windows
// take it the next time they are shown. True when a font was chosen.
enum class InterfaceFont { Label, Edit, Button };
bool chooseInterfaceFont(app::ProgramState &state, InterfaceFont which, QWidget *mainWindow);

// Checks the menu items (found by name among the window's actions) that match the state: date
// format, currency and numeric formats, the window size in force and the button bar. A value
// out of range checks no item of its menu.
void checkOptionMenus(QWidget &mainWindow, const app::ProgramState &state);
// Only the Screen Access items: Speed Buttons, Lettered Buttons, None.
void checkButtonBarMenu(QWidget &mainWindow, int buttonBar);

} // namespace appearance
