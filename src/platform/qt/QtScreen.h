#pragma once

#include "platform/Screen.h"

namespace platform {

// The primary screen's size.
class QtScreen : public Screen {
public:
    ScreenSize screenSize() override;
};

} // namespace platform
