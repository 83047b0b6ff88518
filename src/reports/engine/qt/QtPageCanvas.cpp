/*
 * Maps the engine's fonts, pens, brushes and shapes onto QPainter calls on any paint device, and
 * measures text at that device's resolution. A font is converted once per setFont, and its metrics
 * are built lazily and thrown away on every font change. Each drawing call returns at once when
 * there is no painter, so a canvas made only for measuring answers just fontHeight and textWidth.
 * The brush is also kept locally, because fillRect and frameRect build their own brush and pen
 * from it rather than using the painter's brush.
 */
#include "reports/engine/qt/QtPageCanvas.h"

#include "reports/engine/FontNames.h"

#include "platform/Text.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace reports::engine {

namespace {

QColor toQColor(Color c)
{
    // Color keeps red in the lowest byte, then green, then blue, so 0x0000FF gives pure red.
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

Qt::BrushStyle toQtBrushStyle(std::uint8_t style)
{
    switch (style) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    // A brush style value not listed here fills solid.
    default:
        return Qt::SolidPattern;
    }
}

Qt::PenStyle toQtPenStyle(std::uint8_t style)
{
    switch (style) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    // Any other pen style value draws a solid line.
    default:
        return Qt::SolidLine;
    }
}

QRectF toQRect(const Rect &r)
{
    // normalized() swaps the corners when needed, so a rectangle given bottom-right first still
    // has a positive width and height.
    return QRectF(QPointF(r.topLeft.x, r.topLeft.y), QPointF(r.bottomRight.x, r.bottomRight.y)).normalized();
}

// Angle of a point seen from the rectangle's centre, counter-clockwise in degrees.
double angleOf(const QRectF &r, Point p)
{
    // y is negated because page y grows downward while these angles turn counter-clockwise with y
    // up. A point straight above the centre gives 90.
    return std::atan2(-(p.y - r.center().y()), p.x - r.center().x()) * 180 / std::numbers::pi;
}

} // namespace

QtPageCanvas::QtPageCanvas(QPaintDevice &device, QPainter *painter) : m_device(device), m_painter(painter) {}

QFont QtPageCanvas::toQFont(const DeviceFont &f, const QPaintDevice &device)
{
    // The height arrives in device pixels and is turned into points at the device's dpi, with a
    // floor of 0.1: 20 pixels on a 96 dpi device becomes 15 points.
    QFont font(QString::fromStdString(resolveTypeface(f.name)));
    // Points at the device's resolution keep fractions of a pixel; unhinted outlines keep
    // widths proportional, so every resolution measures alike.
    font.setPointSizeF(std::max(0.1, f.pixelHeight * 72.0 / device.logicalDpiY()));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    // Only pitch 1 forces a fixed pitch; any other value leaves the typeface's own pitch.
    if (f.pitch == 1)
        font.setFixedPitch(true);
    return font;
}

void QtPageCanvas::setFont(const DeviceFont &font)
{
    m_font = toQFont(font, m_device);
    m_fontColor = font.color;
    // The metrics belong to the old font, so they are dropped here and rebuilt on the next
    // measurement.
    m_metrics.reset();
    if (m_painter)
        m_painter->setFont(m_font);
}

const QFontMetricsF &QtPageCanvas::metrics()
{
    // The metrics are built against m_device, so widths and heights come out at the device's
    // resolution, not the screen's.
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_device);
    return *m_metrics;
}

double QtPageCanvas::fontHeight()
{
    // The height is ascent plus descent, without the font's leading.
    return metrics().ascent() + metrics().descent();
}

double QtPageCanvas::textWidth(std::string_view text)
{
    return metrics().horizontalAdvance(platform::toQString(text));
}

void QtPageCanvas::setPen(const DevicePen &pen)
{
    if (!m_painter)
        return;
    // Flat caps end each line exactly at its endpoints, rather than extending it past them.
    QPen p(toQColor(pen.color), pen.width, toQtPenStyle(pen.style), Qt::FlatCap, Qt::MiterJoin);
    m_painter->setPen(p);
}

void QtPageCanvas::setBrush(const DeviceBrush &brush)
{
    // The brush is stored even without a painter, because fillRect and frameRect read it later.
    m_brush = brush;
    if (m_painter)
        m_painter->setBrush(QBrush(toQColor(brush.color), toQtBrushStyle(brush.style)));
}

void QtPageCanvas::setTextBackground(bool opaque, Color color)
{
    if (!m_painter)
        return;
    m_painter->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(toQColor(color));
}

void QtPageCanvas::drawText(Point topLeft, std::string_view text)
{
    if (!m_painter)
        return;
    const QString s = platform::toQString(text);
    // In opaque mode, the text's box is filled with the background colour first. The box is as
    // wide as the text's advance and as tall as fontHeight.
    if (m_painter->backgroundMode() == Qt::OpaqueMode)
        m_painter->fillRect(QRectF(topLeft.x, topLeft.y, metrics().horizontalAdvance(s), fontHeight()),
                            m_painter->background());
    // Text is drawn in the font colour, not the pen colour. The pen is saved and restored so later
    // lines keep their own colour.
    const QPen saved = m_painter->pen();
    m_painter->setPen(toQColor(m_fontColor));
    // The caller gives the top of the text, but Qt draws at the baseline, so the ascent is added.
    m_painter->drawText(QPointF(topLeft.x, topLeft.y + metrics().ascent()), s);
    m_painter->setPen(saved);
}

void QtPageCanvas::drawTextClipped(const Rect &clip, Point topLeft, std::string_view text)
{
    if (!m_painter)
        return;
    // save and restore keep the clip limited to this one piece of text.
    m_painter->save();
    m_painter->setClipRect(toQRect(clip));
    drawText(topLeft, text);
    m_painter->restore();
}

void QtPageCanvas::line(Point from, Point to)
{
    if (m_painter)
        m_painter->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void QtPageCanvas::rectangle(const Rect &r)
{
    if (m_painter)
        m_painter->drawRect(toQRect(r));
}

void QtPageCanvas::roundRect(const Rect &r, double cornerWidth, double cornerHeight)
{
    // Qt takes corner radii, so the corner sizes are halved: a 20×10 corner gives radii of 10 and
    // 5.
    if (m_painter)
        m_painter->drawRoundedRect(toQRect(r), cornerWidth / 2, cornerHeight / 2);
}

void QtPageCanvas::ellipse(const Rect &r)
{
    if (m_painter)
        m_painter->drawEllipse(toQRect(r));
}

void QtPageCanvas::arc(ArcKind kind, const Rect &r, Point start, Point end)
{
    if (!m_painter)
        return;
    const QRectF box = toQRect(r);
    const double from = angleOf(box, start);
    double span = angleOf(box, end) - from;
    // The arc runs counter-clockwise from start to end. A start at 90° and an end at 0° gives −90,
    // which becomes 270. An end equal to the start gives a full 360.
    if (span <= 0)
        span += 360;
    // Qt measures arc angles in sixteenths of a degree, so 90° becomes 1440.
    const int a = static_cast<int>(std::lround(from * 16));
    const int s = static_cast<int>(std::lround(span * 16));
    switch (kind) {
    case ArcKind::Arc:
        m_painter->drawArc(box, a, s);
        break;
    case ArcKind::Chord:
        m_painter->drawChord(box, a, s);
        break;
    case ArcKind::Pie:
        m_painter->drawPie(box, a, s);
        break;
    }
}

void QtPageCanvas::polygon(const std::vector<Point> &points)
{
    if (!m_painter)
        return;
    QPolygonF poly;
    for (const Point &p : points)
        poly << QPointF(p.x, p.y);
    m_painter->drawPolygon(poly);
}

void QtPageCanvas::polyline(const std::vector<Point> &points)
{
    if (!m_painter)
        return;
    QPolygonF poly;
    for (const Point &p : points)
        poly << QPointF(p.x, p.y);
    m_painter->drawPolyline(poly);
}

void QtPageCanvas::fillRect(const Rect &r)
{
    // A clear brush fills nothing.
    if (m_painter && m_brush.style != bsClear)
        m_painter->fillRect(toQRect(r), QBrush(toQColor(m_brush.color), toQtBrushStyle(m_brush.style)));
}

void QtPageCanvas::frameRect(const Rect &r)
{
    if (!m_painter)
        return;
    m_painter->save();
    // The frame is drawn with a 1-pixel pen in the brush's colour and no fill. save and restore
    // keep the painter's own pen and brush.
    m_painter->setPen(QPen(toQColor(m_brush.color), 1));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(toQRect(r));
    m_painter->restore();
}

} // namespace reports::engine
