#pragma once

#include "platform/Color.h"

#include <optional>

namespace platform {

// The standard colour dialog. Nothing means the user cancelled.
class ColorDialog {
public:
    virtual ~ColorDialog() = default;
    virtual std::optional<Color> chooseColor(Color initial) = 0;
};

} // namespace platform
