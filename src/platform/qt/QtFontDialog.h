#pragma once

#include "platform/FontDialog.h"

class QFont;

namespace platform {

QFont toQFont(const FontDescription &font);

// Qt's font dialog, with a colour button among its effects when effects are asked for (Qt's
// own has no colour).
class QtFontDialog : public FontDialog {
public:
    std::optional<FontDescription> chooseFont(const FontRequest &request) override;
};

} // namespace platform
