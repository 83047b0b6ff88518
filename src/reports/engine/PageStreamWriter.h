#pragma once

#include "reports/engine/PageOperations.h"
#include "reports/engine/PageStream.h"

namespace reports::engine {

// The drawing state a page starts with.
struct PageState {
    FontState font;
    PenState pen;
    BrushState brush;
    TextBackground backgroundMode = bkTransparent;
    Color backgroundColor = White;
    double scaleX = 100;
    double scaleY = 100;
};

// Encodes page operations into a page stream (layout in PageStream.h). State records are
// written only when a value differs from the one last written, and in full at each page start.
class PageStreamWriter final : public PageOperations {
public:
    explicit PageStreamWriter(PageStreamBytes &out);

    void writeHeader(const StreamHeader &header);
    void beginPage(std::int32_t pageNumber, Orientation orientation, const PageState &state);
    void endPage();
    // Fills in the page count and appends the page index.
    void finish();

    std::int32_t pageCount() const { return static_cast<std::int32_t>(m_pages.size()); }

    void setFont(const FontState &font) override;
    void setPen(const PenState &pen) override;
    void setBrush(const BrushState &brush) override;
    void setTextBackground(TextBackground mode, Color color) override;
    void setScale(double scaleX, double scaleY) override;
    void text(TextAnchor anchor, double y, std::string_view text, double x) override;
    void textClipped(const Rect &clip, Point topLeft, std::string_view text) override;
    void textAtPen(std::string_view text) override;
    void moveTo(Point p) override;
    void lineTo(Point p) override;
    void shape(ShapeKind kind, const Rect &r) override;
    void roundRect(const Rect &r, double cornerWidth, double cornerHeight) override;
    void arc(ArcKind kind, const Rect &r, Point start, Point end) override;
    void poly(bool closed, const std::vector<Point> &points) override;

    // Longest string one record holds.
    static constexpr std::size_t MaxString = 255;

private:
    void byte(std::uint8_t b) { m_out.push_back(b); }
    void integer(std::int32_t v);
    void real(double v);
    void string(std::string_view s);
    void point(Point p);
    void rect(const Rect &r);
    void patchInteger(std::size_t at, std::int32_t v);
    std::int32_t offset() const;
    void writeFullState();

    PageStreamBytes &m_out;
    std::vector<std::int32_t> m_pages;
    FontState m_font;
    PenState m_pen;
    BrushState m_brush;
    TextBackground m_backgroundMode = bkTransparent;
    Color m_backgroundColor = White;
    double m_scaleX = 100;
    double m_scaleY = 100;
};

} // namespace reports::engine
