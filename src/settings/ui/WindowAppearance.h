#pragma once

#include "settings/Settings.h"

#include <QPalette>
#include <QRect>
#include <QSize>
#include <QStringList>

class QWidget;

namespace app {
struct ProgramState;
}

namespace appearance {

// What a control is for the interface fonts and the colour schemes.
enum class ControlKind {
    Other,  // left alone
    Window, // the window itself
    Label,
    GroupBox,
    RadioGroup, // a group box holding radio buttons
    RadioButton,
    CheckBox,
    ListBox,    // list views and widgets
    StringGrid, // table widgets; a table view over a model (the viewer grid) is Other
    EditBox,    // line edits, masked or not, and multi-line text edits
    ComboBox,
    PushButton,
};
ControlKind controlKind(const QWidget &widget);

// Typeface, bold and italic of the label, edit or button font on every control of the window,
// by kind; sizes stay. A control designed bold or italic keeps that style.
void applyInterfaceFonts(QWidget &window, const settings::Settings &settings);

// Scales the window, the positions and sizes of its controls (those not placed by a layout)
// and every font by the factor's whole percent. The scale in force is kept on the window, so
// showing it again (the record editor is shown many times) never compounds.
void scaleWindow(QWidget &window, double sizeFactor);

// Scales the window as scaleWindow does, but never beyond the room given (the screen less the
// window's frame): a window that would be larger takes the largest scale that fits, never
// below its design size; one that still does not fit shrinks when its layout allows, else
// its controls scroll.
void scaleWindowToFit(QWidget &window, double sizeFactor, QSize room);

// Moves the window (its frame included) into the area where it has room.
void keepInArea(QWidget &window, const QRect &area, QSize frame = {0, 0});

// Centres the window on a screen of this size (a window larger than the screen keeps its
// top-left corner on it).
void centreWindow(QWidget &window, int screenWidth, int screenHeight);

// Fonts, scale (fitted to the screen) and centring: the part of showing a window that comes
// before its colours.
void prepareWindow(QWidget &window, app::ProgramState &state);

// Paints the window from a scheme: window and labels take the background; labels named in
// headings take the major title colour, other labels the minor one; edit, combo, list, radio
// and check controls the colours of their kind. Push buttons keep the system's colours.
void setColors(QWidget &window, const settings::ColorScheme &scheme, const QStringList &headings = {});

// The system's palette with every role set, so that nothing of it is taken from the window:
// for controls a colour scheme does not paint, which must stay readable on any scheme.
QPalette systemPalette(const QWidget &widget);
void keepSystemColors(QWidget &widget);

// The routine every window runs when it is shown (from its showEvent, after the base class's):
// interface fonts, scale, centring, then the colours of its window group.
void showWindow(QWidget &window, app::ProgramState &state, settings::WindowGroup group,
                const QStringList &headings = {});

} // namespace appearance
