#pragma once

#include "reports/engine/PageOperations.h"

namespace reports::engine {

// Where inches land on a device.
struct DeviceGeometry {
    double dpiX = 96;
    double dpiY = 96;
    double offsetLeft = 0; // unprintable margins, inches
    double offsetTop = 0;
    double zoom = 100; // percent, for the preview
};

// Draws page operations on a device canvas: the one rendering path of direct printing, of a
// replayed recording and of the preview.
class DevicePainter final : public PageOperations {
public:
    DevicePainter(PageCanvas &canvas, const DeviceGeometry &geometry);

    PageCanvas &canvas() { return m_canvas; }
    const DeviceGeometry &geometry() const { return m_geometry; }

    int pixelX(double x) const;
    int pixelY(double y) const;
    // Device measures back in unscaled inches.
    double textWidth(std::string_view text);
    double fontHeight();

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

private:
    double factorX() const { return m_scaleX * m_geometry.zoom / 10000; }
    double factorY() const { return m_scaleY * m_geometry.zoom / 10000; }
    Point pixel(Point p) const;
    Rect pixel(const Rect &r) const;
    void applyFont();
    void applyPen();

    PageCanvas &m_canvas;
    DeviceGeometry m_geometry;
    double m_scaleX = 100;
    double m_scaleY = 100;
    FontState m_font;
    PenState m_pen;
    BrushState m_brush;
    Point m_penPosition;
};

} // namespace reports::engine
