#pragma once

#include "reports/engine/PreviewView.h"
#include "reports/engine/qt/QtPageCanvas.h"

#include <QImage>
#include <QPainter>
#include <memory>

class QLabel;
class QScrollArea;

namespace reports::engine {

// The preview's page in a scroll box: the bitmap sits on a grey surround, one margin
// from the top-left.
class QtPreviewView final : public PreviewView {
public:
    explicit QtPreviewView(QScrollArea &scrollBox);
    ~QtPreviewView() override;

    // The page as last shown.
    const QImage &image() const { return m_shown; }

    PreviewMetrics metrics() override;
    PageCanvas &beginImage(int width, int height) override;
    void showImage(int marginX, int marginY, bool monochrome) override;
    void clearImage() override;

private:
    QScrollArea &m_scrollBox;
    QLabel *m_label = nullptr;
    QImage m_image;
    QImage m_shown;
    QPainter m_painter;
    std::unique_ptr<QtPageCanvas> m_canvas;
};

} // namespace reports::engine
