#pragma once

#include <vector>

namespace platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize &) const = default;
};

// A part of the desktop in pixels.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenArea &) const = default;
};

// The size of the screen in pixels.
class Screen {
public:
    virtual ~Screen() = default;
    virtual ScreenSize screenSize() = 0;
    // Where windows may go: one area per monitor, the primary first, without the desktop's
    // panels.
    virtual std::vector<ScreenArea> workAreas() = 0;
};

} // namespace platform
