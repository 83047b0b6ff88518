/*
 * Converts a ReportDefinition to and from its fixed record of ReportDefinitionSize bytes. Writer
 * and Reader mirror each other at the offsets listed here. Strings are a length byte followed by
 * up to capacity characters, integers and doubles are little-endian, and fonts, items and lines
 * are fixed-size blocks placed at a base offset. encodeDefinition and decodeDefinition visit the
 * fields in the same order, and the reserved tail is copied both ways unchanged, so it survives a
 * load and save.
 */
#include "reports/ReportDefinition.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace reports {

namespace {

// Offsets of the record.
constexpr std::size_t ReportNameAt = 0;
// Each string slot takes its capacity plus the length byte, so the name fills 0..30 and the width
// starts at 31.
constexpr std::size_t ReportWidthAt = 31;
// Five blocks of FontSpecSize bytes, 33 + 5 * 61, end at 338, where the column-header flag sits.
constexpr std::size_t FontsAt = 33; // title, column, body, spare, footnote
constexpr std::size_t ColumnHeadersAt = 338;
constexpr std::size_t PageNumbersAt = 339;
constexpr std::size_t LandOrientAt = 340;
constexpr std::size_t DateOnPageAt = 341;
constexpr std::size_t UseTotalsAt = 342;
// NumLines takes two bytes, so the totals line starts at 345.
constexpr std::size_t NumLinesAt = 343;
constexpr std::size_t TotalsLineAt = 345;
// The four margins are eight-byte doubles, at 1845, 1853, 1861 and 1869.
constexpr std::size_t TopMarginAt = 1845;
constexpr std::size_t BottomMarginAt = 1853;
constexpr std::size_t LeftMarginAt = 1861;
constexpr std::size_t RightMarginAt = 1869;
constexpr std::size_t VertLinesAt = 1877;
constexpr std::size_t HorzLinesAt = 1878;
// Each title takes 81 bytes (80 characters plus the length byte): 1879, 1960 and 2041, with the
// body lines following at 2122.
constexpr std::size_t Title1At = 1879;
constexpr std::size_t Title2At = 1960;
constexpr std::size_t Title3At = 2041;
constexpr std::size_t BodyLinesAt = 2122;
constexpr std::size_t Level1GroupAt = 20122;
constexpr std::size_t Level2GroupAt = 20123;
constexpr std::size_t ReservedAt = 20124;

// These asserts tie the offsets to the sizes in the header, for example 2122 + 12 * 1500 = 20122
// and 20124 + 498 = 20622. A changed size then stops the build instead of shifting the layout.
static_assert(BodyLinesAt + BodyLineCount * ReportLineSize == Level1GroupAt);
static_assert(ReservedAt + ReservedSize == ReportDefinitionSize);
static_assert(FontsAt + 5 * FontSpecSize == ColumnHeadersAt);
static_assert(TotalsLineAt + ReportLineSize == TopMarginAt);

class Writer {
public:
    explicit Writer(ReportRecord &bytes) : m_bytes(bytes) {}

    void string(std::size_t at, const std::string &text, std::size_t capacity)
    {
        // The length byte holds the cut length. Bytes after the text are left as they were, which
        // is zero in the fresh record that encodeDefinition fills.
        const std::size_t length = std::min(text.size(), capacity);
        m_bytes[at] = static_cast<std::uint8_t>(length);
        std::memcpy(&m_bytes[at + 1], text.data(), length);
    }
    void int16(std::size_t at, int value)
    {
        // Going through int16_t keeps the low 16 bits in two's complement, so -1 is stored as FF
        // FF, low byte first.
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        m_bytes[at] = v & 0xff;
        m_bytes[at + 1] = v >> 8;
    }
    void int32(std::size_t at, std::int32_t value)
    {
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = (v >> (8 * i)) & 0xff;
    }
    void real(std::size_t at, double value)
    {
        // The double's bit pattern is stored low byte first.
        const auto v = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            m_bytes[at + i] = (v >> (8 * i)) & 0xff;
    }
    void flag(std::size_t at, bool on) { m_bytes[at] = on ? 1 : 0; }
    void byte(std::size_t at, std::uint8_t value) { m_bytes[at] = value; }

    // A font block has a 51-byte name slot, the size at 51..52, four style flags at 53..56 and the
    // colour at 57..60: the 61 bytes of FontSpecSize.
    void font(std::size_t at, const ReportFontSpec &f)
    {
        string(at, f.FontName, FontNameCapacity);
        int16(at + 51, f.FontSize);
        flag(at + 53, f.Bold);
        flag(at + 54, f.Italic);
        flag(at + 55, f.Underline);
        flag(at + 56, f.StrikeOut);
        int32(at + 57, f.FontColor);
    }
    // An item block has its name slot at 0..30, the field number at 31, the width at 32..33 and
    // the label slot at 34..74: the 75 bytes of ReportItemSize.
    void item(std::size_t at, const ReportItem &i)
    {
        string(at, i.ItemName, ItemNameCapacity);
        byte(at + 31, i.FieldNumber);
        int16(at + 32, i.ItemWidth);
        string(at + 34, i.LabelText, LabelTextCapacity);
    }
    void line(std::size_t at, const ReportLine &items)
    {
        for (int k = 0; k < ItemsPerLine; ++k)
            item(at + k * ReportItemSize, items[k]);
    }

private:
    // A reference, so a Writer must not outlive the record it fills.
    ReportRecord &m_bytes;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t, ReportDefinitionSize> bytes) : m_bytes(bytes) {}

    // A length beyond the capacity cannot be trusted; the characters that fit are still
    // the best guess at what was meant.
    std::string string(std::size_t at, std::size_t capacity) const
    {
        const std::size_t length = std::min<std::size_t>(m_bytes[at], capacity);
        // The characters start right after the length byte, and any bytes beyond the length are
        // ignored.
        return std::string(reinterpret_cast<const char *>(&m_bytes[at + 1]), length);
    }
    int int16(std::size_t at) const
    {
        // The two bytes are joined low byte first and then read as signed, so FF FF comes back as
        // -1, matching Writer::int16.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8)));
    }
    std::int32_t int32(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(m_bytes[at + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    double real(std::size_t at) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(m_bytes[at + i]) << (8 * i);
        return std::bit_cast<double>(v);
    }
    // Any non-zero byte reads as on, so both 1 and 255 give true.
    bool flag(std::size_t at) const { return m_bytes[at] != 0; }
    std::uint8_t byte(std::size_t at) const { return m_bytes[at]; }

    ReportFontSpec font(std::size_t at) const
    {
        ReportFontSpec f;
        f.FontName = string(at, FontNameCapacity);
        f.FontSize = int16(at + 51);
        f.Bold = flag(at + 53);
        f.Italic = flag(at + 54);
        f.Underline = flag(at + 55);
        f.StrikeOut = flag(at + 56);
        f.FontColor = int32(at + 57);
        return f;
    }
    ReportItem item(std::size_t at) const
    {
        ReportItem i;
        i.ItemName = string(at, ItemNameCapacity);
        i.FieldNumber = byte(at + 31);
        i.ItemWidth = int16(at + 32);
        i.LabelText = string(at + 34, LabelTextCapacity);
        return i;
    }
    ReportLine line(std::size_t at) const
    {
        ReportLine items;
        for (int k = 0; k < ItemsPerLine; ++k)
            items[k] = item(at + k * ReportItemSize);
        return items;
    }

private:
    std::span<const std::uint8_t, ReportDefinitionSize> m_bytes;
};

} // namespace

ReportRecord encodeDefinition(const ReportDefinition &d)
{
    // Value-initialising the record zeroes every byte, which is what leaves unused string space
    // zero.
    ReportRecord bytes{};
    Writer w(bytes);
    w.string(ReportNameAt, d.ReportName, ReportNameCapacity);
    w.int16(ReportWidthAt, d.ReportWidth);
    // This order is the layout order: title, column, body, spare, footnote.
    const ReportFontSpec *fonts[] = {&d.TitleFont, &d.ColumnFont, &d.BodyFont, &d.SpareFont, &d.FootnoteFont};
    for (int i = 0; i < 5; ++i)
        w.font(FontsAt + i * FontSpecSize, *fonts[i]);
    w.flag(ColumnHeadersAt, d.ColumnHeaders);
    w.flag(PageNumbersAt, d.PageNumbers);
    w.flag(LandOrientAt, d.LandOrient);
    w.flag(DateOnPageAt, d.DateOnPage);
    w.flag(UseTotalsAt, d.UseTotals);
    // NumLines is written as given; only decoding clamps it.
    w.int16(NumLinesAt, d.NumLines);
    w.line(TotalsLineAt, d.TotalsLine);
    w.real(TopMarginAt, d.TopMargin);
    w.real(BottomMarginAt, d.BottomMargin);
    w.real(LeftMarginAt, d.LeftMargin);
    w.real(RightMarginAt, d.RightMargin);
    w.flag(VertLinesAt, d.VertLines);
    w.flag(HorzLinesAt, d.HorzLines);
    w.string(Title1At, d.Title1, TitleCapacity);
    w.string(Title2At, d.Title2, TitleCapacity);
    w.string(Title3At, d.Title3, TitleCapacity);
    for (int l = 0; l < BodyLineCount; ++l)
        w.line(BodyLinesAt + l * ReportLineSize, d.BodyLines[l]);
    w.flag(Level1GroupAt, d.Level1Group);
    w.flag(Level2GroupAt, d.Level2Group);
    // The reserved bytes are copied verbatim so that whatever they hold comes back on the next
    // decode.
    std::copy(d.Reserved.begin(), d.Reserved.end(), bytes.begin() + ReservedAt);
    return bytes;
}

ReportDefinition decodeDefinition(std::span<const std::uint8_t, ReportDefinitionSize> bytes)
{
    const Reader r(bytes);
    ReportDefinition d;
    d.ReportName = r.string(ReportNameAt, ReportNameCapacity);
    d.ReportWidth = r.int16(ReportWidthAt);
    // Same order as in encodeDefinition; swapping two entries would load one font into another's
    // field.
    ReportFontSpec *fonts[] = {&d.TitleFont, &d.ColumnFont, &d.BodyFont, &d.SpareFont, &d.FootnoteFont};
    for (int i = 0; i < 5; ++i)
        *fonts[i] = r.font(FontsAt + i * FontSpecSize);
    d.ColumnHeaders = r.flag(ColumnHeadersAt);
    d.PageNumbers = r.flag(PageNumbersAt);
    d.LandOrient = r.flag(LandOrientAt);
    d.DateOnPage = r.flag(DateOnPageAt);
    d.UseTotals = r.flag(UseTotalsAt);
    // Every reader indexes the body lines by it.
    d.NumLines = std::clamp(r.int16(NumLinesAt), 0, BodyLineCount);
    d.TotalsLine = r.line(TotalsLineAt);
    d.TopMargin = r.real(TopMarginAt);
    d.BottomMargin = r.real(BottomMarginAt);
    d.LeftMargin = r.real(LeftMarginAt);
    d.RightMargin = r.real(RightMarginAt);
    d.VertLines = r.flag(VertLinesAt);
    d.HorzLines = r.flag(HorzLinesAt);
    d.Title1 = r.string(Title1At, TitleCapacity);
    d.Title2 = r.string(Title2At, TitleCapacity);
    d.Title3 = r.string(Title3At, TitleCapacity);
    // All twelve body lines are read, even those past NumLines, so unused lines keep their stored
    // cells through a save.
    for (int l = 0; l < BodyLineCount; ++l)
        d.BodyLines[l] = r.line(BodyLinesAt + l * ReportLineSize);
    d.Level1Group = r.flag(Level1GroupAt);
    d.Level2Group = r.flag(Level2GroupAt);
    std::copy(bytes.begin() + ReservedAt, bytes.end(), d.Reserved.begin());
    return d;
}

} // namespace reports
