/*
 * Declares the colour dialog service as implemented with Qt's dialog.
 */
#pragma once

#include "platform/ColorDialog.h"

namespace platform {

class QtColorDialog : public ColorDialog {
public:
    std::optional<Color> chooseColor(Color initial) override;
};

} // namespace platform
