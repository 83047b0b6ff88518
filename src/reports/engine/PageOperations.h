#pragma once

#include "reports/engine/PageCanvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace reports::engine {

// The drawing state, device-free: lengths in inches, unscaled.
struct FontState {
    std::string name = "Arial";
    Color color = Black;
    std::uint8_t pitch = 0;
    double height = 10.0 / 72; // em size
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool strikeOut = false;
    bool operator==(const FontState &) const = default;
};

struct PenState {
    Color color = Black;
    std::uint8_t mode = pmCopy;
    std::uint8_t style = psSolid;
    double width = 0; // 0 draws the thinnest line the device has
    bool operator==(const PenState &) const = default;
};

struct BrushState {
    Color color = White;
    std::uint8_t style = bsSolid;
    bool operator==(const BrushState &) const = default;
};

enum TextBackground : std::uint8_t { bkTransparent = 1, bkOpaque = 2 };
enum class TextAnchor { Left, Centre, Right };

enum class ShapeKind {
    Rectangle, // outlined with the pen, filled with the brush
    TabCell,   // the shade of a tab cell: the brush only
    FillRect,
    FrameRect,
    FocusRect,
    Ellipse,
};

// A page's operations in inches from the paper's top-left corner: what the engine composes,
// what the recorder writes and what a replay reads back. One implementation draws them on a
// device, another records them.
class PageOperations {
public:
    virtual ~PageOperations() = default;

    virtual void setFont(const FontState &font) = 0;
    virtual void setPen(const PenState &pen) = 0;
    virtual void setBrush(const BrushState &brush) = 0;
    virtual void setTextBackground(TextBackground mode, Color color) = 0;
    virtual void setScale(double scaleX, double scaleY) = 0; // percent

    // Text on a line whose top is y, with its left edge, centre or right edge at x.
    virtual void text(TextAnchor anchor, double y, std::string_view text, double x) = 0;
    virtual void textClipped(const Rect &clip, Point topLeft, std::string_view text) = 0;
    virtual void textAtPen(std::string_view text) = 0;
    virtual void moveTo(Point p) = 0;
    virtual void lineTo(Point p) = 0;
    virtual void shape(ShapeKind kind, const Rect &r) = 0;
    virtual void roundRect(const Rect &r, double cornerWidth, double cornerHeight) = 0;
    virtual void arc(ArcKind kind, const Rect &r, Point start, Point end) = 0;
    virtual void poly(bool closed, const std::vector<Point> &points) = 0;
};

} // namespace reports::engine
