#pragma once

#include <string_view>
#include <vector>

namespace app {

// Whether the command behind a main window control (menu item, speed button, lettered button)
// is part of the program yet; the controls of the others stay disabled.
bool isAvailable(std::string_view controlName);

// The controls browse-only mode disables for the whole run.
const std::vector<std::string_view> &browseOnlyDisabledControls();

} // namespace app
