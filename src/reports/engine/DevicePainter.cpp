/*
 * Turns page operations given in inches into pixel drawing on a PageCanvas. Each coordinate is
 * multiplied by a factor made of the current scale and the geometry's zoom, both in percent, has
 * the unprintable offset subtracted and is multiplied by the dots per inch; font height, pen width
 * and corner sizes go through the same factor. Font, pen and brush are cached and sent to the
 * canvas only when they change, and a scale change resends font and pen because their device sizes
 * depend on it. Lines draw from a remembered pen position that moveTo sets and lineTo advances.
 */
#include "reports/engine/DevicePainter.h"

#include <algorithm>
#include <cmath>

namespace reports::engine {

DevicePainter::DevicePainter(PageCanvas &canvas, const DeviceGeometry &geometry)
    : m_canvas(canvas), m_geometry(geometry)
{
    // The canvas gets the default font, pen, brush and a transparent text background up front, so
    // drawing that never sets them still has a defined state.
    applyFont();
    applyPen();
    m_canvas.setBrush(DeviceBrush{m_brush.color, m_brush.style});
    m_canvas.setTextBackground(false, White);
}

int DevicePainter::pixelX(double x) const
{
    // Scale 100 and zoom 100 give factor 1: x = 2.5 in with a 0.25 in offset at 600 dpi lands at
    // (2.5 - 0.25) * 600 = 1350; at zoom 50 it lands at (1.25 - 0.25) * 600 = 600, since the
    // offset is not scaled.
    return static_cast<int>(std::lround((x * factorX() - m_geometry.offsetLeft) * m_geometry.dpiX));
}

int DevicePainter::pixelY(double y) const
{
    return static_cast<int>(std::lround((y * factorY() - m_geometry.offsetTop) * m_geometry.dpiY));
}

Point DevicePainter::pixel(Point p) const
{
    return Point{double(pixelX(p.x)), double(pixelY(p.y))};
}

Rect DevicePainter::pixel(const Rect &r) const
{
    return Rect{pixel(r.topLeft), pixel(r.bottomRight)};
}

double DevicePainter::textWidth(std::string_view text)
{
    // The inverse of pixelX without the offset: 192 device pixels at 96 dpi and factor 2 give 1
    // inch.
    return m_canvas.textWidth(text) / m_geometry.dpiX / factorX();
}

double DevicePainter::fontHeight()
{
    return m_canvas.fontHeight() / m_geometry.dpiY / factorY();
}

void DevicePainter::applyFont()
{
    // A 0.25 in font at 96 dpi and factor 1 asks the canvas for a height of 24 pixels.
    m_canvas.setFont(DeviceFont{m_font.name, m_font.height * factorY() * m_geometry.dpiY, m_font.bold,
                                m_font.italic, m_font.underline, m_font.strikeOut, m_font.color,
                                m_font.pitch});
}

void DevicePainter::applyPen()
{
    // Rounded and kept at one pixel or more, so a zero or hairline width still draws.
    const double width = std::max(1.0, std::round(m_pen.width * factorX() * m_geometry.dpiX));
    m_canvas.setPen(DevicePen{m_pen.color, m_pen.style, m_pen.mode, width});
}

void DevicePainter::setFont(const FontState &font)
{
    // Equal state is not resent, which saves canvas calls when operations repeat the same font.
    if (font == m_font)
        return;
    m_font = font;
    applyFont();
}

void DevicePainter::setPen(const PenState &pen)
{
    if (pen == m_pen)
        return;
    m_pen = pen;
    applyPen();
}

void DevicePainter::setBrush(const BrushState &brush)
{
    if (brush == m_brush)
        return;
    m_brush = brush;
    m_canvas.setBrush(DeviceBrush{brush.color, brush.style});
}

void DevicePainter::setTextBackground(TextBackground mode, Color color)
{
    m_canvas.setTextBackground(mode == bkOpaque, color);
}

void DevicePainter::setScale(double scaleX, double scaleY)
{
    // Same early return as the setters, so repeated scale operations do not rebuild font and pen.
    if (scaleX == m_scaleX && scaleY == m_scaleY)
        return;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    applyFont();
    applyPen();
}

void DevicePainter::text(TextAnchor anchor, double y, std::string_view text, double x)
{
    double left = pixelX(x);
    // Centre shifts the start left by half the device text width in the current font; any other
    // non-left anchor shifts it by the whole width.
    if (anchor != TextAnchor::Left) {
        const double width = m_canvas.textWidth(text);
        left -= anchor == TextAnchor::Centre ? width / 2 : width;
    }
    m_canvas.drawText(Point{left, double(pixelY(y))}, text);
}

void DevicePainter::textClipped(const Rect &clip, Point topLeft, std::string_view text)
{
    m_canvas.drawTextClipped(pixel(clip), pixel(topLeft), text);
}

void DevicePainter::textAtPen(std::string_view text)
{
    // Text at the pen leaves the pen position where it was; only lineTo advances it.
    m_canvas.drawText(pixel(m_penPosition), text);
}

void DevicePainter::moveTo(Point p)
{
    m_penPosition = p;
}

void DevicePainter::lineTo(Point p)
{
    m_canvas.line(pixel(m_penPosition), pixel(p));
    m_penPosition = p;
}

void DevicePainter::shape(ShapeKind kind, const Rect &r)
{
    const Rect px = pixel(r);
    switch (kind) {
    case ShapeKind::Rectangle:
        m_canvas.rectangle(px);
        break;
    // A tab cell draws as a filled rectangle and a focus rectangle as a frame.
    case ShapeKind::TabCell:
    case ShapeKind::FillRect:
        m_canvas.fillRect(px);
        break;
    case ShapeKind::FrameRect:
    case ShapeKind::FocusRect:
        m_canvas.frameRect(px);
        break;
    case ShapeKind::Ellipse:
        m_canvas.ellipse(px);
        break;
    }
}

void DevicePainter::roundRect(const Rect &r, double cornerWidth, double cornerHeight)
{
    // Corner sizes are lengths, so they are scaled and multiplied by dpi but get no offset.
    m_canvas.roundRect(pixel(r), cornerWidth * factorX() * m_geometry.dpiX,
                       cornerHeight * factorY() * m_geometry.dpiY);
}

void DevicePainter::arc(ArcKind kind, const Rect &r, Point start, Point end)
{
    m_canvas.arc(kind, pixel(r), pixel(start), pixel(end));
}

void DevicePainter::poly(bool closed, const std::vector<Point> &points)
{
    std::vector<Point> px;
    px.reserve(points.size());
    for (const Point &p : points)
        px.push_back(pixel(p));
    if (closed)
        m_canvas.polygon(px);
    else
        m_canvas.polyline(px);
}

} // namespace reports::engine
