/*
 * Serialises page operations into a growing byte vector laid out as PageStream.h describes. The
 * calls run in this order: writeHeader once, then for each page beginPage, state and drawing calls
 * and endPage, and last finish, which patches the header's page count and appends the page index.
 * The writer remembers the last state it wrote, so each set call emits only the fields that
 * differ. beginPage replaces that state with the caller's and writes it in full, so each page
 * replays on its own. Pages are chained by patching the previous page's next offset once the new
 * page's position is known.
 */
#include "reports/engine/PageStreamWriter.h"

#include "reports/engine/EPrintEngine.h"

#include <bit>
#include <limits>

namespace reports::engine {

// Holds a reference: out must outlive the writer, and writeHeader must write first into it,
// because finish patches the page count at offset 1.
PageStreamWriter::PageStreamWriter(PageStreamBytes &out) : m_out(out) {}

void PageStreamWriter::integer(std::int32_t v)
{
    // Written low byte first, the order Cursor::integer reads back.
    const auto u = static_cast<std::uint32_t>(v);
    m_out.insert(m_out.end(),
                 {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)});
}

void PageStreamWriter::real(double v)
{
    // Narrowed to single precision, so a value such as 0.1 inch comes back as the nearest float,
    // not exactly.
    integer(std::bit_cast<std::int32_t>(static_cast<float>(v)));
}

void PageStreamWriter::string(std::string_view s)
{
    // Cut to MaxString characters before the length byte is written, so the byte counts exactly
    // the characters that follow.
    s = s.substr(0, MaxString);
    byte(static_cast<std::uint8_t>(s.size()));
    m_out.insert(m_out.end(), s.begin(), s.end());
}

void PageStreamWriter::point(Point p)
{
    real(p.x);
    real(p.y);
}

void PageStreamWriter::rect(const Rect &r)
{
    point(r.topLeft);
    point(r.bottomRight);
}

// Overwrites four bytes already written; used for the page count and next offsets, which are known
// only later, so at + 4 must lie within out.
void PageStreamWriter::patchInteger(std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        m_out[at + i] = std::uint8_t(u >> (8 * i));
}

std::int32_t PageStreamWriter::offset() const
{
    // Offsets are 32-bit in the stream.
    if (m_out.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw EPrintEngine("The page stream is larger than 2 GB.");
    return static_cast<std::int32_t>(m_out.size());
}

void PageStreamWriter::writeHeader(const StreamHeader &h)
{
    byte(code::Header);
    integer(0); // page count, filled in by finish()
    integer(h.firstPage);
    integer(h.lastPage);
    real(h.pageWidth);
    real(h.pageHeight);
    real(h.offsetLeft);
    real(h.offsetTop);
    real(h.offsetRight);
    real(h.offsetBottom);
    // Only landscape writes 1; portrait and poDefault both write 0.
    byte(h.orientation == poLandScape ? 1 : 0);
    integer(h.copies);
    integer(h.paperSize);
    integer(h.paperWidth);
    integer(h.paperLength);
    string(h.title);
}

void PageStreamWriter::writeFullState()
{
    byte(code::BrushColor);
    integer(m_brush.color);
    byte(code::BrushStyle);
    byte(m_brush.style);
    byte(code::BrushPattern);
    // The pattern flag is always 0, since this writer never records a graphic.
    byte(0);
    byte(code::FontName);
    string(m_font.name);
    byte(code::FontColor);
    integer(m_font.color);
    byte(code::FontPitch);
    byte(m_font.pitch);
    byte(code::FontHeight);
    real(m_font.height);
    byte(code::FontBold);
    byte(m_font.bold);
    byte(code::FontUnderline);
    byte(m_font.underline);
    byte(code::FontItalic);
    byte(m_font.italic);
    byte(code::FontStrikeOut);
    byte(m_font.strikeOut);
    byte(code::PenColor);
    integer(m_pen.color);
    byte(code::PenMode);
    byte(m_pen.mode);
    byte(code::PenStyle);
    byte(m_pen.style);
    byte(code::PenWidth);
    real(m_pen.width);
    byte(code::ScaleX);
    real(m_scaleX);
    byte(code::ScaleY);
    real(m_scaleY);
    byte(code::BackgroundMode);
    byte(m_backgroundMode);
    byte(code::BackgroundColor);
    integer(m_backgroundColor);
}

// The state is copied before anything is written, so later set calls compare against what this
// page starts with.
void PageStreamWriter::beginPage(std::int32_t pageNumber, Orientation orientation, const PageState &state)
{
    m_font = state.font;
    m_pen = state.pen;
    m_brush = state.brush;
    m_backgroundMode = state.backgroundMode;
    m_backgroundColor = state.backgroundColor;
    m_scaleX = state.scaleX;
    m_scaleY = state.scaleY;
    const std::int32_t at = offset();
    const std::int32_t previous = m_pages.empty() ? 0 : m_pages.back();
    // The previous page's next-offset field sits 5 bytes into its record, after the code byte and
    // the previous offset.
    if (!m_pages.empty())
        patchInteger(std::size_t(previous) + 5, at);
    m_pages.push_back(at);
    byte(code::Page);
    integer(previous);
    // Stays 0 unless a following beginPage patches it, which leaves 0 on the last page.
    integer(0);
    integer(pageNumber);
    byte(orientation == poLandScape ? 1 : 0);
    writeFullState();
}

void PageStreamWriter::endPage()
{
    byte(code::EndOfPage);
}

void PageStreamWriter::finish()
{
    patchInteger(1, pageCount());
    // Taken before the code byte, so the trailing int points at the index record itself; two pages
    // give an index of 1 + 4 + 8 + 4 = 17 bytes.
    const std::int32_t at = offset();
    byte(code::PageIndex);
    integer(pageCount());
    for (std::int32_t page : m_pages)
        integer(page);
    integer(at);
}

void PageStreamWriter::setFont(const FontState &f)
{
    // Each field is compared on its own and emitted under its own code; after a beginPage nothing
    // is written until a field differs.
    if (f.name != m_font.name) {
        byte(code::FontName);
        string(f.name);
    }
    if (f.color != m_font.color) {
        byte(code::FontColor);
        integer(f.color);
    }
    if (f.pitch != m_font.pitch) {
        byte(code::FontPitch);
        byte(f.pitch);
    }
    // Compared as doubles, so a change finer than single precision still emits a record even
    // though it reads back as the same float.
    if (f.height != m_font.height) {
        byte(code::FontHeight);
        real(f.height);
    }
    if (f.bold != m_font.bold) {
        byte(code::FontBold);
        byte(f.bold);
    }
    if (f.underline != m_font.underline) {
        byte(code::FontUnderline);
        byte(f.underline);
    }
    if (f.italic != m_font.italic) {
        byte(code::FontItalic);
        byte(f.italic);
    }
    if (f.strikeOut != m_font.strikeOut) {
        byte(code::FontStrikeOut);
        byte(f.strikeOut);
    }
    m_font = f;
}

void PageStreamWriter::setPen(const PenState &p)
{
    if (p.color != m_pen.color) {
        byte(code::PenColor);
        integer(p.color);
    }
    if (p.mode != m_pen.mode) {
        byte(code::PenMode);
        byte(p.mode);
    }
    if (p.style != m_pen.style) {
        byte(code::PenStyle);
        byte(p.style);
    }
    if (p.width != m_pen.width) {
        byte(code::PenWidth);
        real(p.width);
    }
    m_pen = p;
}

void PageStreamWriter::setBrush(const BrushState &b)
{
    if (b.color != m_brush.color) {
        byte(code::BrushColor);
        integer(b.color);
    }
    if (b.style != m_brush.style) {
        byte(code::BrushStyle);
        byte(b.style);
    }
    // Brush changes never write a pattern record.
    m_brush = b;
}

void PageStreamWriter::setTextBackground(TextBackground mode, Color color)
{
    if (mode != m_backgroundMode) {
        byte(code::BackgroundMode);
        // The enum value itself, 1 or 2, is the stored byte.
        byte(mode);
    }
    if (color != m_backgroundColor) {
        byte(code::BackgroundColor);
        integer(color);
    }
    m_backgroundMode = mode;
    m_backgroundColor = color;
}

void PageStreamWriter::setScale(double scaleX, double scaleY)
{
    if (scaleX != m_scaleX) {
        byte(code::ScaleX);
        real(scaleX);
    }
    if (scaleY != m_scaleY) {
        byte(code::ScaleY);
        real(scaleY);
    }
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}

void PageStreamWriter::text(TextAnchor anchor, double y, std::string_view text, double x)
{
    byte(anchor == TextAnchor::Left     ? code::TextLeft
         : anchor == TextAnchor::Centre ? code::TextCentred
                                        : code::TextRight);
    // Y, then the string, then X: the order the reader expects for all three text codes.
    real(y);
    string(text);
    real(x);
}

void PageStreamWriter::textClipped(const Rect &clip, Point topLeft, std::string_view text)
{
    byte(code::TextRect);
    rect(clip);
    point(topLeft);
    string(text);
}

void PageStreamWriter::textAtPen(std::string_view text)
{
    byte(code::TextOut);
    string(text);
}

void PageStreamWriter::moveTo(Point p)
{
    byte(code::MoveTo);
    point(p);
}

void PageStreamWriter::lineTo(Point p)
{
    byte(code::LineTo);
    point(p);
}

void PageStreamWriter::shape(ShapeKind kind, const Rect &r)
{
    switch (kind) {
    case ShapeKind::Rectangle:
        byte(code::Rectangle);
        break;
    case ShapeKind::TabCell:
        byte(code::TabCell);
        break;
    case ShapeKind::FillRect:
        byte(code::FillRect);
        break;
    case ShapeKind::FrameRect:
        byte(code::FrameRect);
        break;
    case ShapeKind::FocusRect:
        byte(code::FocusRect);
        break;
    case ShapeKind::Ellipse:
        byte(code::Ellipse);
        break;
    }
    rect(r);
}

void PageStreamWriter::roundRect(const Rect &r, double cornerWidth, double cornerHeight)
{
    byte(code::RoundRect);
    rect(r);
    real(cornerWidth);
    real(cornerHeight);
}

void PageStreamWriter::arc(ArcKind kind, const Rect &r, Point start, Point end)
{
    byte(kind == ArcKind::Arc ? code::Arc : kind == ArcKind::Chord ? code::Chord : code::Pie);
    rect(r);
    point(start);
    point(end);
}

void PageStreamWriter::poly(bool closed, const std::vector<Point> &points)
{
    // An empty list writes nothing, since the stored count could not go below zero.
    if (points.empty())
        return;
    byte(closed ? code::Polygon : code::Polyline);
    // The count stored is one less than the number of points: three points store 2, and the reader
    // reads n + 1 back.
    integer(static_cast<std::int32_t>(points.size()) - 1);
    for (const Point &p : points)
        point(p);
}

} // namespace reports::engine
