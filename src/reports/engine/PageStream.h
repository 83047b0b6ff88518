#pragma once

#include "reports/engine/PageCanvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reports::engine {

// The recorded page stream: what the page recorder writes and only the engine reads back.
//
// A sequence of records, each a one-byte code and its payload. Integers are 32-bit signed
// little-endian ("int"); reals are IEEE single precision, little-endian ("real"); a string is a
// length byte and that many Windows-1252 characters; a point is two reals, X then Y, in inches
// from the paper's top-left corner; a rectangle is two points (left-top, right-bottom); a
// graphic is a kind byte (1 bitmap, 2 metafile, 3 icon), an int n and n bytes.
//
//   81 header       int page count, int first page, int last page, real page width,
//                   real page height (inches), four reals unprintable offsets (left, top, right,
//                   bottom), byte orientation (0 portrait, 1 landscape), ints copies, paper
//                   size, paper width, paper length, string job title. Once, at offset 0.
//   80 page         int offset of the previous page record (0 for the first), int offset of the
//                   next one (0 for the last), int page number, byte orientation; then the full
//                   drawing state (41 42 43 51..58 71..74), then 28 29 26 27.
//   82 end of page
//   83 page index   int n, n ints: the offsets of the n page records in page order, then the
//                   int offset of this record itself, so that the stream's last four bytes find
//                   it. Written once after the last page; a stream without it (a recording
//                   that was cut short) is walked through the page records' next offsets.
//
// State records, written when a value changes and in full at every page start:
//   26 byte text background mode (1 transparent, 2 opaque)   27 int background colour
//   28 real ScaleX   29 real ScaleY (percent)
//   41 int brush colour   42 byte brush style   43 byte pattern flag, a graphic when it is 1
//   51 string font name   52 int font colour   53 byte pitch   54 real font height (inches, em)
//   55 byte bold   56 byte underline   57 byte italic   58 byte strike-out
//   71 int pen colour   72 byte pen mode   73 byte pen style   74 real pen width (inches)
//   Read but never written: 40 brush (int colour, byte style, byte pattern flag [graphic]);
//   50 font (string name, int colour, byte pitch, real height, bytes bold, italic, underline,
//   strike-out); 70 pen (int colour, byte mode, byte style, real width).
//
// Drawing records:
//   1 arc, 3 chord, 13 pie: four points (rectangle, start, end)
//   2 graphic, rectangle, int, rectangle (bitmap part)     4 rectangle, int, rectangle (copy)
//   5 graphic, point      6 rectangle (focus)     7 two points (ellipse)   8 rectangle (fill)
//   9 point, int colour, int style (flood fill)   10 rectangle (frame)     11 point (line to)
//   12 point (move to)    14 polygon, 15 polyline: int n, n + 1 points
//   16, 17 graphic, two points (bitmap into a rectangle)   18 two points (rectangle)
//   19 two points (tab-cell shade)   20 two points, two reals (rounded rectangle)
//   21 rectangle, graphic (stretch draw)   22 rectangle, point, string (clipped text)
//   23 real Y, string, real X: text centred on X      24 ... starting at X
//   25 ... ending at X                                  30 string: text at the pen position
// Graphics are carried and skipped on replay: this program never records them.
namespace code {
enum : std::uint8_t {
    Arc = 1,
    CopyBitmapPart = 2,
    Chord = 3,
    CopyRect = 4,
    Draw = 5,
    FocusRect = 6,
    Ellipse = 7,
    FillRect = 8,
    FloodFill = 9,
    FrameRect = 10,
    LineTo = 11,
    MoveTo = 12,
    Pie = 13,
    Polygon = 14,
    Polyline = 15,
    PrintBitmap = 16,
    PrintBitmap2 = 17,
    Rectangle = 18,
    TabCell = 19,
    RoundRect = 20,
    StretchDraw = 21,
    TextRect = 22,
    TextCentred = 23,
    TextLeft = 24,
    TextRight = 25,
    BackgroundMode = 26,
    BackgroundColor = 27,
    ScaleX = 28,
    ScaleY = 29,
    TextOut = 30,
    Brush = 40,
    BrushColor = 41,
    BrushStyle = 42,
    BrushPattern = 43,
    Font = 50,
    FontName = 51,
    FontColor = 52,
    FontPitch = 53,
    FontHeight = 54,
    FontBold = 55,
    FontUnderline = 56,
    FontItalic = 57,
    FontStrikeOut = 58,
    Pen = 70,
    PenColor = 71,
    PenMode = 72,
    PenStyle = 73,
    PenWidth = 74,
    Page = 80,
    Header = 81,
    EndOfPage = 82,
    PageIndex = 83,
};
} // namespace code

using PageStreamBytes = std::vector<std::uint8_t>;

struct StreamHeader {
    std::int32_t pageCount = 0;
    std::int32_t firstPage = 1;
    std::int32_t lastPage = 9999;
    double pageWidth = 8.5;
    double pageHeight = 11;
    double offsetLeft = 0;
    double offsetTop = 0;
    double offsetRight = 0;
    double offsetBottom = 0;
    Orientation orientation = poPortrait;
    std::int32_t copies = 1;
    std::int32_t paperSize = 0;
    std::int32_t paperWidth = 0;
    std::int32_t paperLength = 0;
    std::string title;
};

// Values a stream may hold; a reader refuses anything outside as corrupt.
inline constexpr double MaxCoordinate = 100000; // inches
inline constexpr double MaxFontHeight = 14;     // inches: 1000 points
inline constexpr double MaxPenWidth = 10;       // inches
inline constexpr double MinScale = 1;           // percent
inline constexpr double MaxScale = 1000;

} // namespace reports::engine
