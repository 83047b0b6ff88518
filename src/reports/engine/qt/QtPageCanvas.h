#pragma once

#include "reports/engine/PageCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <optional>

class QPainter;
class QPaintDevice;

namespace reports::engine {

// The page canvas on a QPainter: printer, PDF file and bitmap alike. Without a painter it only
// measures, at the paint device's resolution.
class QtPageCanvas final : public PageCanvas {
public:
    QtPageCanvas(QPaintDevice &device, QPainter *painter);

    void setFont(const DeviceFont &font) override;
    double fontHeight() override;
    double textWidth(std::string_view text) override;
    void setPen(const DevicePen &pen) override;
    void setBrush(const DeviceBrush &brush) override;
    void setTextBackground(bool opaque, Color color) override;
    void drawText(Point topLeft, std::string_view text) override;
    void drawTextClipped(const Rect &clip, Point topLeft, std::string_view text) override;
    void line(Point from, Point to) override;
    void rectangle(const Rect &r) override;
    void roundRect(const Rect &r, double cornerWidth, double cornerHeight) override;
    void ellipse(const Rect &r) override;
    void arc(ArcKind kind, const Rect &r, Point start, Point end) override;
    void polygon(const std::vector<Point> &points) override;
    void polyline(const std::vector<Point> &points) override;
    void fillRect(const Rect &r) override;
    void frameRect(const Rect &r) override;

    // The Qt font a device font draws with.
    static QFont toQFont(const DeviceFont &font, const QPaintDevice &device);

private:
    const QFontMetricsF &metrics();

    QPaintDevice &m_device;
    QPainter *m_painter;
    QFont m_font;
    Color m_fontColor = Black;
    std::optional<QFontMetricsF> m_metrics;
    DeviceBrush m_brush;
};

} // namespace reports::engine
