/*
 * Renders report pages into an in-memory bitmap, and keeps a 1×1 image at the same resolution for
 * measuring text. beginDocument sizes the bitmap from the page's inches times the dpi, then opens
 * a painter and a QtPageCanvas on it. newPage repaints the same bitmap white, so only the last
 * page survives. endDocument drops the canvas before ending the painter. setOrientation swaps
 * width and height only when the requested orientation differs from the current shape.
 */
#include "reports/engine/qt/QtImageDevice.h"

#include <cmath>
#include <utility>

namespace reports::engine {

QImage imageAtResolution(int width, int height, double dpi)
{
    // The max(1, …) keeps the image non-empty even when a zero or negative size is asked for.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // QImage stores resolution in dots per metre, so the dpi is divided by 0.0254 inches per
    // metre; 96 dpi becomes 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

QtImageDevice::QtImageDevice(double dpi, double pageWidth, double pageHeight)
    : m_dpi(dpi), m_pageWidth(pageWidth), m_pageHeight(pageHeight),
      m_measuringImage(imageAtResolution(1, 1, dpi)), m_measuring(m_measuringImage, nullptr)
{}

DeviceInfo QtImageDevice::info() const
{
    DeviceInfo info;
    info.dpiX = info.dpiY = m_dpi;
    info.pageWidth = m_pageWidth;
    info.pageHeight = m_pageHeight;
    info.orientation = m_pageWidth > m_pageHeight ? poLandScape : poPortrait;
    info.deviceName = "Bitmap";
    info.driverName = "Bitmap";
    return info;
}

void QtImageDevice::setOrientation(Orientation orientation)
{
    // For an 8.5×11 portrait page, asking for poLandScape makes true differ from false, so the
    // sides swap to 11×8.5. Asking for poPortrait swaps them back. poDefault never swaps.
    if ((orientation == poLandScape) != (m_pageWidth > m_pageHeight) && orientation != poDefault)
        std::swap(m_pageWidth, m_pageHeight);
}

bool QtImageDevice::beginDocument(const std::string &)
{
    // At 96 dpi, a letter page gives a bitmap 816 pixels wide and 1056 high.
    m_image = imageAtResolution(static_cast<int>(std::lround(m_pageWidth * m_dpi)),
                                static_cast<int>(std::lround(m_pageHeight * m_dpi)), m_dpi);
    if (!m_painter.begin(&m_image))
        return false;
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_canvas = std::make_unique<QtPageCanvas>(m_image, &m_painter);
    return true;
}

void QtImageDevice::newPage()
{
    m_painter.fillRect(m_image.rect(), Qt::white);
}

void QtImageDevice::endDocument()
{
    // The canvas paints through m_painter, so it is dropped before the painter ends.
    m_canvas.reset();
    if (m_painter.isActive())
        m_painter.end();
}

} // namespace reports::engine
