#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reports::engine {

// Colours are Windows RGB values: red in the low byte.
using Color = std::int32_t;
inline constexpr Color Black = 0;
inline constexpr Color White = 0xFFFFFF;
inline constexpr Color rgb(int r, int g, int b)
{
    return Color(r | (g << 8) | (b << 16));
}

enum PenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum PenMode : std::uint8_t { pmBlack, pmWhite, pmNop, pmNot, pmCopy };
enum BrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point &) const = default;
};

// Two corners: left-top and right-bottom.
struct Rect {
    Point topLeft;
    Point bottomRight;
    double width() const { return bottomRight.x - topLeft.x; }
    double height() const { return bottomRight.y - topLeft.y; }
    bool operator==(const Rect &) const = default;
};

enum class ArcKind { Arc, Chord, Pie };

// A font as a device draws it; the height is the em size in device pixels.
struct DeviceFont {
    std::string name;
    double pixelHeight = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    Color color = Black;
    std::uint8_t pitch = 0;
};

struct DevicePen {
    Color color = Black;
    std::uint8_t style = psSolid;
    std::uint8_t mode = pmCopy;
    double width = 1; // pixels
};

struct DeviceBrush {
    Color color = White;
    std::uint8_t style = bsSolid;
};

// The drawing surface of one device, in its pixels from the top-left corner of the page. Text
// is Windows-1252 and is placed by the top of its line, as the engine's cursor is.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    virtual void setFont(const DeviceFont &font) = 0;
    // Ascent plus descent of the current font, in pixels.
    virtual double fontHeight() = 0;
    virtual double textWidth(std::string_view text) = 0;

    virtual void setPen(const DevicePen &pen) = 0;
    virtual void setBrush(const DeviceBrush &brush) = 0;
    virtual void setTextBackground(bool opaque, Color color) = 0;

    virtual void drawText(Point topLeft, std::string_view text) = 0;
    virtual void drawTextClipped(const Rect &clip, Point topLeft, std::string_view text) = 0;
    virtual void line(Point from, Point to) = 0;
    // Outlined with the pen and filled with the brush.
    virtual void rectangle(const Rect &r) = 0;
    virtual void roundRect(const Rect &r, double cornerWidth, double cornerHeight) = 0;
    virtual void ellipse(const Rect &r) = 0;
    virtual void arc(ArcKind kind, const Rect &r, Point start, Point end) = 0;
    virtual void polygon(const std::vector<Point> &points) = 0;
    virtual void polyline(const std::vector<Point> &points) = 0;
    // The brush only.
    virtual void fillRect(const Rect &r) = 0;
    // A one-pixel frame in the brush's colour.
    virtual void frameRect(const Rect &r) = 0;
};

enum Orientation : std::uint8_t { poPortrait, poLandScape, poDefault };

// What a device tells about itself; sizes in inches.
struct DeviceInfo {
    double dpiX = 96;
    double dpiY = 96;
    double pageWidth = 8.5;
    double pageHeight = 11;
    // Unprintable margins of the paper: left, top, right, bottom.
    double offsetLeft = 0;
    double offsetTop = 0;
    double offsetRight = 0;
    double offsetBottom = 0;
    Orientation orientation = poPortrait;
    std::string deviceName;
    std::string driverName;
    std::string port;
    int copies = 1;
    int paperSize = 0;
    int paperWidth = 0;
    int paperLength = 0;
};

// A printer, a PDF file or a bitmap: where pages go.
class PageDevice {
public:
    virtual ~PageDevice() = default;

    // False for a printer when none is installed.
    virtual bool available() const = 0;
    virtual DeviceInfo info() const = 0;
    virtual void setOrientation(Orientation orientation) = 0;
    virtual void setCopies(int copies) = 0;

    // False when the document cannot be started.
    virtual bool beginDocument(const std::string &title) = 0;
    virtual void newPage() = 0;
    virtual void endDocument() = 0;
    // Throws away what the document has so far.
    virtual void abortDocument() = 0;
    // The canvas of the running document; null outside one.
    virtual PageCanvas *canvas() = 0;
    // Measures text at the device's resolution, also outside a document.
    virtual PageCanvas &measuringCanvas() = 0;
};

} // namespace reports::engine
