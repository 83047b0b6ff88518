/*
 * Parses a recorded page stream. The constructor checks the header record, then builds the page
 * list from the trailing page index when it is consistent, otherwise by following each page
 * record's next offset. play replays one page onto a PageOperations. It keeps the drawing state
 * locally and sends only the changed parts, just before each drawing call. Value reads go through
 * Cursor, which checks lengths and ranges before touching the bytes and raises EPrintEngine
 * through corrupt() on anything out of bounds, non-finite or out of range. Records that carry
 * graphics are measured and skipped, never drawn.
 */
#include "reports/engine/PageStreamReader.h"

#include "reports/engine/EPrintEngine.h"

#include <bit>
#include <cmath>

namespace reports::engine {

namespace {

// Every malformed input ends here, so callers get one EPrintEngine carrying the unexpected-code
// message whatever the fault was.
[[noreturn]] void corrupt()
{
    throw EPrintEngine(messages::UnexpectedCode);
}

// Bounds-checked reading of the stream's values.
class Cursor {
public:
    // The cursor only views the bytes, so the span must outlive it; a start past the end is
    // allowed and need() then counts zero bytes left.
    Cursor(std::span<const std::uint8_t> bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

    std::size_t at() const { return m_at; }
    bool atEnd() const { return m_at >= m_bytes.size(); }

    std::uint8_t byte()
    {
        // Checking before indexing is what keeps every read inside the span.
        need(1);
        return m_bytes[m_at++];
    }
    bool flag() { return byte() != 0; }
    // Assembles four bytes low first: 01 00 00 00 gives 1, and FF FF FF FF gives -1 after the
    // signed cast.
    std::int32_t integer()
    {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(m_bytes[m_at + i]) << (8 * i);
        m_at += 4;
        return static_cast<std::int32_t>(v);
    }
    double real()
    {
        // The int's bits are reinterpreted as an IEEE single, mirroring the writer's bit_cast; NaN
        // and infinities are refused here so later range checks compare real numbers.
        const double v = std::bit_cast<float>(integer());
        if (!std::isfinite(v))
            corrupt();
        return v;
    }
    // Both bounds are inclusive: a value equal to low or high is accepted.
    double real(double low, double high)
    {
        const double v = real();
        if (v < low || v > high)
            corrupt();
        return v;
    }
    double coordinate() { return real(-MaxCoordinate, MaxCoordinate); }
    // The view points into the stream bytes and lives only as long as they do; callers that keep a
    // name copy it into a std::string.
    std::string_view string()
    {
        const std::size_t length = byte();
        need(length);
        const auto *chars = reinterpret_cast<const char *>(m_bytes.data() + m_at);
        m_at += length;
        return std::string_view(chars, length);
    }
    Point point()
    {
        // Reading x into a local first keeps the stream order, X then Y, explicit.
        const double x = coordinate();
        return Point{x, coordinate()};
    }
    Rect rect()
    {
        const Point a = point();
        return Rect{a, point()};
    }
    // Checks the kind and a non-negative length, then skips the payload unread; need() stops a
    // length past the end from moving the cursor beyond the bytes.
    void graphic()
    {
        const std::uint8_t kind = byte();
        if (kind < 1 || kind > 3)
            corrupt();
        const std::int32_t length = integer();
        if (length < 0)
            corrupt();
        need(std::size_t(length));
        m_at += std::size_t(length);
    }
    void need(std::size_t n) const
    {
        // The min keeps a cursor already past the end at zero bytes left instead of wrapping the
        // unsigned subtraction.
        if (n > m_bytes.size() - std::min(m_at, m_bytes.size()))
            corrupt();
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
};

// Any byte other than 1 reads as portrait, so an unknown value is accepted rather than refused.
Orientation orientationOf(std::uint8_t b)
{
    return b == 1 ? poLandScape : poPortrait;
}

// Code byte, previous offset, next offset, page number and orientation byte: 14 bytes, with the
// next offset at +5 and the number at +9.
constexpr std::size_t PageRecordSize = 1 + 4 + 4 + 4 + 1;

} // namespace

// Fields are read in the order the writer writes them. The header's page count is stored but not
// used to find pages; pageCount() reports what the index or the walk found.
PageStreamReader::PageStreamReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes)
{
    Cursor c(bytes, 0);
    if (c.byte() != code::Header)
        corrupt();
    StreamHeader &h = m_header;
    h.pageCount = c.integer();
    h.firstPage = c.integer();
    h.lastPage = c.integer();
    // Width and height must be non-negative, while the unprintable offsets below may be any
    // coordinate.
    h.pageWidth = c.real(0, MaxCoordinate);
    h.pageHeight = c.real(0, MaxCoordinate);
    h.offsetLeft = c.coordinate();
    h.offsetTop = c.coordinate();
    h.offsetRight = c.coordinate();
    h.offsetBottom = c.coordinate();
    h.orientation = orientationOf(c.byte());
    h.copies = c.integer();
    h.paperSize = c.integer();
    h.paperWidth = c.integer();
    h.paperLength = c.integer();
    h.title = std::string(c.string());
    // The index is tried first; when it is absent or inconsistent, the pages are walked from the
    // end of the header instead.
    if (!readIndex(c.at()))
        walkPages(c.at());
}

// The index at the end, when it is there and consistent.
bool PageStreamReader::readIndex(std::size_t headerEnd)
{
    // The smallest index is 9 bytes: its code, a zero count and the trailing self offset.
    if (m_bytes.size() < headerEnd + 9)
        return false;
    // The stream's last four bytes hold the offset of the index record.
    Cursor tail(m_bytes, m_bytes.size() - 4);
    const std::int32_t at = tail.integer();
    if (at < 0 || std::size_t(at) < headerEnd || std::size_t(at) + 9 > m_bytes.size())
        return false;
    Cursor c(m_bytes, std::size_t(at));
    if (c.byte() != code::PageIndex)
        return false;
    const std::int32_t count = c.integer();
    // The count must account exactly for the bytes between it and the trailing offset. For an
    // index at 100 in a 121-byte stream, (121 - 100 - 9) / 4 = 3 pages, and 100 + 9 + 12 = 121
    // confirms there are no stray bytes.
    if (count < 0 || std::size_t(count) != (m_bytes.size() - std::size_t(at) - 9) / 4 ||
        std::size_t(at) + 9 + 4 * std::size_t(count) != m_bytes.size())
        return false;
    // Built in a local so that a failure halfway leaves m_pages empty for walkPages.
    std::vector<PageEntry> pages;
    std::size_t previous = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t page = c.integer();
        // Each offset must lie after the header, leave room for a whole page record before the
        // index, rise strictly over the one before, and point at a page code.
        if (page < 0 || std::size_t(page) < headerEnd ||
            std::size_t(page) + PageRecordSize > std::size_t(at) ||
            (i > 0 && std::size_t(page) <= previous) || m_bytes[std::size_t(page)] != code::Page)
            return false;
        previous = std::size_t(page);
        // Skips the code byte and the two link offsets to reach the page number.
        Cursor p(m_bytes, previous + 9);
        const std::int32_t number = p.integer();
        pages.push_back(PageEntry{previous, number, orientationOf(p.byte())});
    }
    m_pages = std::move(pages);
    return true;
}

// Without an index the pages are found through their next offsets; a broken link ends the
// list, and whatever page is damaged raises when it is played.
void PageStreamReader::walkPages(std::size_t headerEnd)
{
    std::size_t at = headerEnd;
    // The walk stops where a page record would not fit or the byte there is not a page code.
    while (at + PageRecordSize <= m_bytes.size() && m_bytes[at] == code::Page) {
        Cursor c(m_bytes, at + 1);
        // The previous-page offset is not needed for a forward walk.
        c.integer();
        const std::int32_t next = c.integer();
        const std::int32_t number = c.integer();
        m_pages.push_back(PageEntry{at, number, orientationOf(c.byte())});
        // Zero marks the last page; requiring the next offset to move forward stops a link back to
        // itself or an earlier page from looping.
        if (next <= 0 || std::size_t(next) <= at)
            break;
        at = std::size_t(next);
    }
}

// Uses at(), so an index outside the list raises std::out_of_range rather than EPrintEngine.
int PageStreamReader::pageNumber(int index) const
{
    return m_pages.at(std::size_t(index)).number;
}

// A linear scan; when two pages carry the same number, the first one wins.
int PageStreamReader::indexOfPage(int pageNumber) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].number == pageNumber)
            return static_cast<int>(i);
    return -1;
}

Orientation PageStreamReader::pageOrientation(int index) const
{
    return m_pages.at(std::size_t(index)).orientation;
}

void PageStreamReader::play(int index, PageOperations &out) const
{
    // Unlike pageNumber, a bad index here raises EPrintEngine.
    if (index < 0 || std::size_t(index) >= m_pages.size())
        corrupt();
    Cursor c(m_bytes, m_pages[std::size_t(index)].offset);
    if (c.byte() != code::Page)
        corrupt();
    // Skips the previous and next offsets, the page number and the orientation, all of which the
    // page list already holds.
    c.integer();
    c.integer();
    c.integer();
    c.byte();

    // Starts from the defaults with every part marked dirty, so the first drawing call sends the
    // whole state even if the page's state records left some part unchanged.
    FontState font;
    PenState pen;
    BrushState brush;
    TextBackground backgroundMode = bkTransparent;
    Color backgroundColor = White;
    double scaleX = 100;
    double scaleY = 100;
    // State goes out just before it is drawn with, so a run of state records costs one change.
    bool fontDirty = true, penDirty = true, brushDirty = true, backgroundDirty = true, scaleDirty = true;
    // Scale goes out first, then font, pen, brush and text background; afterwards every flag is
    // clear until another state record sets it.
    const auto flush = [&] {
        if (scaleDirty)
            out.setScale(scaleX, scaleY);
        if (fontDirty)
            out.setFont(font);
        if (penDirty)
            out.setPen(pen);
        if (brushDirty)
            out.setBrush(brush);
        if (backgroundDirty)
            out.setTextBackground(backgroundMode, backgroundColor);
        fontDirty = penDirty = brushDirty = backgroundDirty = scaleDirty = false;
    };
    const auto fontHeight = [&] { return c.real(0, MaxFontHeight); };
    const auto penWidth = [&] { return c.real(0, MaxPenWidth); };
    // Any non-zero flag is followed by a graphic, which is skipped; the state is not marked dirty
    // because nothing in it changes.
    const auto brushPattern = [&] {
        if (c.flag())
            c.graphic();
    };

    for (;;) {
        // A page ends only at its end-of-page record; running out of bytes first raises from
        // byte().
        const std::uint8_t record = c.byte();
        switch (record) {
        case code::EndOfPage:
            return;
        case code::BackgroundMode:
            // Any byte other than opaque's 2 reads as transparent.
            backgroundMode = c.byte() == bkOpaque ? bkOpaque : bkTransparent;
            backgroundDirty = true;
            break;
        case code::BackgroundColor:
            backgroundColor = c.integer();
            backgroundDirty = true;
            break;
        case code::ScaleX:
            scaleX = c.real(MinScale, MaxScale);
            scaleDirty = true;
            break;
        case code::ScaleY:
            scaleY = c.real(MinScale, MaxScale);
            scaleDirty = true;
            break;
        // The combined brush record sets colour and style together and may carry a pattern
        // graphic.
        case code::Brush:
            brush.color = c.integer();
            brush.style = c.byte();
            brushPattern();
            brushDirty = true;
            break;
        case code::BrushColor:
            brush.color = c.integer();
            brushDirty = true;
            break;
        case code::BrushStyle:
            brush.style = c.byte();
            brushDirty = true;
            break;
        case code::BrushPattern:
            brushPattern();
            break;
        // The combined font record stores its flags as bold, italic, underline, strike-out, an
        // order unlike the codes of the single records.
        case code::Font:
            font.name = std::string(c.string());
            font.color = c.integer();
            font.pitch = c.byte();
            font.height = fontHeight();
            font.bold = c.flag();
            font.italic = c.flag();
            font.underline = c.flag();
            font.strikeOut = c.flag();
            fontDirty = true;
            break;
        case code::FontName:
            font.name = std::string(c.string());
            fontDirty = true;
            break;
        case code::FontColor:
            font.color = c.integer();
            fontDirty = true;
            break;
        case code::FontPitch:
            font.pitch = c.byte();
            fontDirty = true;
            break;
        case code::FontHeight:
            font.height = fontHeight();
            fontDirty = true;
            break;
        case code::FontBold:
            font.bold = c.flag();
            fontDirty = true;
            break;
        case code::FontUnderline:
            font.underline = c.flag();
            fontDirty = true;
            break;
        case code::FontItalic:
            font.italic = c.flag();
            fontDirty = true;
            break;
        case code::FontStrikeOut:
            font.strikeOut = c.flag();
            fontDirty = true;
            break;
        case code::Pen:
            pen.color = c.integer();
            pen.mode = c.byte();
            pen.style = c.byte();
            pen.width = penWidth();
            penDirty = true;
            break;
        case code::PenColor:
            pen.color = c.integer();
            penDirty = true;
            break;
        case code::PenMode:
            pen.mode = c.byte();
            penDirty = true;
            break;
        case code::PenStyle:
            pen.style = c.byte();
            penDirty = true;
            break;
        case code::PenWidth:
            pen.width = penWidth();
            penDirty = true;
            break;

        case code::TextCentred:
        case code::TextLeft:
        case code::TextRight: {
            // All fields are read before flush, so a truncated record raises before any state
            // reaches out.
            const double y = c.coordinate();
            const std::string_view text = c.string();
            const double x = c.coordinate();
            flush();
            out.text(record == code::TextLeft      ? TextAnchor::Left
                     : record == code::TextCentred ? TextAnchor::Centre
                                                   : TextAnchor::Right,
                     y, text, x);
            break;
        }
        case code::TextRect: {
            const Rect clip = c.rect();
            const Point at = c.point();
            const std::string_view text = c.string();
            flush();
            out.textClipped(clip, at, text);
            break;
        }
        case code::TextOut: {
            const std::string_view text = c.string();
            flush();
            out.textAtPen(text);
            break;
        }
        // Moving the pen draws nothing, so no state is flushed for it.
        case code::MoveTo:
            out.moveTo(c.point());
            break;
        case code::LineTo: {
            const Point p = c.point();
            flush();
            out.lineTo(p);
            break;
        }
        case code::Rectangle:
        case code::TabCell:
        case code::FillRect:
        case code::FrameRect:
        case code::FocusRect:
        case code::Ellipse: {
            const Rect r = c.rect();
            flush();
            out.shape(record == code::Rectangle   ? ShapeKind::Rectangle
                      : record == code::TabCell   ? ShapeKind::TabCell
                      : record == code::FillRect  ? ShapeKind::FillRect
                      : record == code::FrameRect ? ShapeKind::FrameRect
                      : record == code::FocusRect ? ShapeKind::FocusRect
                                                  : ShapeKind::Ellipse,
                      r);
            break;
        }
        case code::RoundRect: {
            const Rect r = c.rect();
            // Corner sizes are held to the coordinate bounds like any other length.
            const double w = c.coordinate();
            const double h = c.coordinate();
            flush();
            out.roundRect(r, w, h);
            break;
        }
        case code::Arc:
        case code::Chord:
        case code::Pie: {
            const Rect r = c.rect();
            const Point start = c.point();
            const Point end = c.point();
            flush();
            out.arc(record == code::Arc     ? ArcKind::Arc
                    : record == code::Chord ? ArcKind::Chord
                                            : ArcKind::Pie,
                    r, start, end);
            break;
        }
        case code::Polygon:
        case code::Polyline: {
            // The stored count is one less than the number of points, so n = 0 still yields one
            // point.
            const std::int32_t n = c.integer();
            if (n < 0)
                corrupt();
            // Checking all (n + 1) × 8 bytes first keeps a huge count from reserving memory the
            // stream cannot fill.
            c.need((std::size_t(n) + 1) * 8);
            std::vector<Point> points;
            points.reserve(std::size_t(n) + 1);
            for (std::int32_t i = 0; i <= n; ++i)
                points.push_back(c.point());
            flush();
            // Polygon plays as closed, polyline as open.
            out.poly(record == code::Polygon, points);
            break;
        }
        // Graphics and canvas copies: carried, never drawn.
        case code::CopyBitmapPart:
            // Each field is read only to move past it, so a damaged graphic still raises.
            c.graphic();
            c.rect();
            c.integer();
            c.rect();
            break;
        case code::CopyRect:
            c.rect();
            c.integer();
            c.rect();
            break;
        case code::Draw:
            c.graphic();
            c.point();
            break;
        case code::FloodFill:
            c.point();
            c.integer();
            c.integer();
            break;
        case code::PrintBitmap:
        case code::PrintBitmap2:
            c.graphic();
            c.point();
            c.point();
            break;
        case code::StretchDraw:
            c.rect();
            c.graphic();
            break;
        // Any unknown code raises, as does a page, header or index code met before the end-of-page
        // record.
        default:
            corrupt();
        }
    }
}

} // namespace reports::engine
