#pragma once

#include "platform/Color.h"

#include <optional>
#include <string>

namespace platform {

struct FontDescription {
    std::string family;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    Color color = 0;
    bool operator==(const FontDescription &) const = default;
};

struct FontRequest {
    FontDescription font; // the dialog starts from this font
    // Effects offer colour, underline and strike-out; without them those stay as given.
    bool effects = false;
    int minSize = 0; // 0: no limit
    int maxSize = 0;
};

// The standard font dialog. Nothing means the user cancelled.
class FontDialog {
public:
    virtual ~FontDialog() = default;
    virtual std::optional<FontDescription> chooseFont(const FontRequest &request) = 0;
};

} // namespace platform
