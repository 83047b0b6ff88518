#pragma once

#include "reports/engine/DevicePainter.h"
#include "reports/engine/TPageBase.h"

namespace reports::engine {

// The engine drawing straight onto a device: a printer, a PDF file, a bitmap.
class TPageCanvas : public TPageBase {
public:
    explicit TPageCanvas(PageDevice *device = nullptr) : m_device(device) {}

    PageDevice *GetDevice() const { return m_device; }
    void SetDevice(PageDevice *device);

protected:
    PageDevice *measuringDevice() override { return m_device; }
    bool startDocument() override;
    void finishDocument(bool discard) override;
    void startOutputPage(bool firstOutputPage) override;
    void endOutputPage() override {}
    PageOperations *output() override { return m_painter.get(); }

    // Geometry of the device's own pages, at 100 %.
    DeviceGeometry deviceGeometry() const;

private:
    PageDevice *m_device;
    std::unique_ptr<DevicePainter> m_painter;
};

} // namespace reports::engine
