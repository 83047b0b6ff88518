#pragma once

#include "settings/ButtonBarLayout.h"

#include <QSize>
#include <vector>

class QWidget;

namespace app {
struct ProgramState;
}

namespace appearance {

// Sets what each placement names on the window's control of that name; controls the window
// does not have are skipped.
void applyPlacements(QWidget &window, const std::vector<settings::ControlPlacement> &placements);

// SetButtonBar: lays the main window out for the stored button bar in a client area of this
// size (lettered buttons honour the search-on flag and browse-only mode) and checks the
// bar's menu item. A bar outside 1..3 leaves the form and the menu as they are.
void setButtonBar(QWidget &mainWindow, const app::ProgramState &state, QSize client);

// FormResize: the viewer follows the client area, and without buttons the navigator keeps to
// the right edge.
void formResize(QWidget &mainWindow, int buttonBar, QSize client);

} // namespace appearance
