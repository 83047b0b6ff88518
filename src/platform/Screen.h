#pragma once

namespace platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize &) const = default;
};

// The size of the screen in pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenSize screenSize() = 0;
};

} // namespace platform
