/*
 * Connects the engine's job protocol to a page device. A document starts on the device with the
 * job's copies and title, and each output page after the first asks the device for a new page.
 * Drawing goes through a painter over the device's canvas, which lives from startDocument to
 * finishDocument.
 */
#include "reports/engine/TPageCanvas.h"

namespace reports::engine {

void TPageCanvas::SetDevice(PageDevice *device)
{
    m_device = device;
    // Measurements taken on the previous device no longer hold, so the measurer is invalidated.
    invalidateMeasurer();
}

DeviceGeometry TPageCanvas::deviceGeometry() const
{
    const DeviceInfo info = m_device->info();
    return DeviceGeometry{info.dpiX, info.dpiY, info.offsetLeft, info.offsetTop, 100};
}

bool TPageCanvas::startDocument()
{
    if (!m_device)
        return false;
    m_device->setCopies(Copies());
    if (!m_device->beginDocument(Title()))
        return false;
    // A document that began without a canvas is aborted, so the device is not left with an open
    // job.
    if (!m_device->canvas()) {
        m_device->abortDocument();
        return false;
    }
    m_painter = std::make_unique<DevicePainter>(*m_device->canvas(), deviceGeometry());
    return true;
}

void TPageCanvas::finishDocument(bool discard)
{
    m_painter.reset();
    if (discard)
        m_device->abortDocument();
    else
        m_device->endDocument();
}

void TPageCanvas::startOutputPage(bool firstOutputPage)
{
    // The first page comes with beginDocument, so only later pages ask the device for one.
    if (!firstOutputPage)
        m_device->newPage();
}

} // namespace reports::engine
