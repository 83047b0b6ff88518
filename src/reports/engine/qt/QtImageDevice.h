#pragma once

#include "reports/engine/PageCanvas.h"
#include "reports/engine/qt/QtPageCanvas.h"

#include <QImage>
#include <QPainter>
#include <memory>

namespace reports::engine {

// A page as a bitmap at a given resolution: measures for a recorder that has no printer (at the
// screen's resolution) and renders pages to images.
class QtImageDevice final : public PageDevice {
public:
    // A letter page at `dpi` dots per inch.
    explicit QtImageDevice(double dpi, double pageWidth = 8.5, double pageHeight = 11);

    const QImage &image() const { return m_image; }

    bool available() const override { return true; }
    DeviceInfo info() const override;
    void setOrientation(Orientation orientation) override;
    void setCopies(int) override {}
    bool beginDocument(const std::string &title) override;
    // A bitmap holds one page: the next one starts on a white sheet.
    void newPage() override;
    void endDocument() override;
    void abortDocument() override { endDocument(); }
    PageCanvas *canvas() override { return m_canvas.get(); }
    PageCanvas &measuringCanvas() override { return m_measuring; }

private:
    double m_dpi;
    double m_pageWidth;
    double m_pageHeight;
    QImage m_image;
    QImage m_measuringImage;
    QPainter m_painter;
    std::unique_ptr<QtPageCanvas> m_canvas;
    QtPageCanvas m_measuring;
};

// An image whose fonts measure at `dpi`.
QImage imageAtResolution(int width, int height, double dpi);

} // namespace reports::engine
