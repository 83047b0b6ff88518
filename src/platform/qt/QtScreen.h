#pragma once

#include "platform/Screen.h"

namespace platform {

// The primary screen's size, and the available part of every screen.
class QtScreen : public Screen {
public:
    ScreenSize screenSize() override;
    std::vector<ScreenArea> workAreas() override;
};

} // namespace platform
