#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace reports {

// Sizes of the stored record, byte for byte as RELLDG.URP holds it.
inline constexpr std::size_t FontSpecSize = 61;
inline constexpr std::size_t ReportItemSize = 75;
inline constexpr std::size_t ReportLineSize = 20 * ReportItemSize;
inline constexpr std::size_t ReportDefinitionSize = 20622;
inline constexpr std::size_t ReservedSize = 498;

inline constexpr int ItemsPerLine = 20;
inline constexpr int BodyLineCount = 12;

// String capacities; a stored string takes one length byte more.
inline constexpr std::size_t FontNameCapacity = 50;
inline constexpr std::size_t ItemNameCapacity = 30;
inline constexpr std::size_t LabelTextCapacity = 40;
inline constexpr std::size_t ReportNameCapacity = 30;
inline constexpr std::size_t TitleCapacity = 80;

// Item names with a meaning of their own; anything else names a field or a totals item.
inline constexpr const char *LabelItem = "<LABEL>";
inline constexpr const char *FillerItem = "<FILLER>";

// The totals items of the totals line, by their FieldNumber 1..3.
inline constexpr std::array<const char *, 3> TotalsNames{"Quantity", "List Price", "Purchase Price"};

struct ReportFontSpec {
    std::string FontName;
    int FontSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::int32_t FontColor = 0; // Windows RGB value: red in the low byte

    bool operator==(const ReportFontSpec &) const = default;
};

// One cell of a report line.
struct ReportItem {
    std::string ItemName;
    std::uint8_t FieldNumber = 0; // field 1..40, or totals 1..3; kept as stored for labels and fillers
    int ItemWidth = 0;            // characters of the report's grid; 0 = no cell
    std::string LabelText;

    bool isLabel() const { return ItemName == LabelItem; }
    bool isFiller() const { return ItemName == FillerItem; }
    bool operator==(const ReportItem &) const = default;
};

using ReportLine = std::array<ReportItem, ItemsPerLine>;

// One report definition. Field names are those of the stored record.
struct ReportDefinition {
    std::string ReportName;
    int ReportWidth = 90; // characters per line: 90, 120 or 150
    ReportFontSpec TitleFont;
    ReportFontSpec ColumnFont;
    ReportFontSpec BodyFont;
    ReportFontSpec SpareFont; // stored, never shown or used
    ReportFontSpec FootnoteFont;
    bool ColumnHeaders = false;
    bool PageNumbers = false;
    bool LandOrient = false;
    bool DateOnPage = false;
    bool UseTotals = false;
    int NumLines = 0; // body lines per record, 0..12 (a stored value outside reads clamped)
    ReportLine TotalsLine;
    double TopMargin = 0;
    double BottomMargin = 0;
    double LeftMargin = 0;
    double RightMargin = 0;
    bool VertLines = false;
    bool HorzLines = false;
    std::string Title1;
    std::string Title2;
    std::string Title3;
    std::array<ReportLine, BodyLineCount> BodyLines;
    bool Level1Group = false;
    bool Level2Group = false;
    std::array<std::uint8_t, ReservedSize> Reserved{}; // carried through unchanged

    bool operator==(const ReportDefinition &) const = default;
};

using ReportRecord = std::array<std::uint8_t, ReportDefinitionSize>;

// The stored bytes of a definition. Strings longer than their capacity are cut; the unused
// bytes after a string are zero.
ReportRecord encodeDefinition(const ReportDefinition &definition);
// A definition from its stored bytes (exactly ReportDefinitionSize of them). Damaged values are
// read safely: a string length beyond the capacity reads as the full capacity, NumLines is
// clamped into 0..12, and any non-zero boolean byte is on.
ReportDefinition decodeDefinition(std::span<const std::uint8_t, ReportDefinitionSize> bytes);

} // namespace reports
