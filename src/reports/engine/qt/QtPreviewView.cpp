/*
 * Shows preview pages as a pixmap in a label, placed on a grey widget inside a scroll area.
 * beginImage makes a fresh white image at the scroll box's vertical dpi and returns a canvas that
 * paints into it. showImage ends that painting, optionally reduces the image to black and white,
 * and puts it on screen with margins around it. clearImage empties the label. The painter must end
 * before an image is shown or replaced, and each of these methods ends it first.
 */
#include "reports/engine/qt/QtPreviewView.h"

#include "reports/engine/qt/QtImageDevice.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace reports::engine {

QtPreviewView::QtPreviewView(QScrollArea &scrollBox) : m_scrollBox(scrollBox)
{
    auto *surround = new QWidget;
    surround->setObjectName("PreviewSurround");
    surround->setAutoFillBackground(true);
    QPalette palette = surround->palette();
    palette.setColor(QPalette::Window, Qt::gray);
    surround->setPalette(palette);
    m_label = new QLabel(surround);
    m_label->setObjectName("PreviewImage");
    // Without resizing, the surround keeps the size showImage gives it, and scroll bars appear
    // when it is larger than the box.
    m_scrollBox.setWidgetResizable(false);
    m_scrollBox.setWidget(surround);
}

QtPreviewView::~QtPreviewView()
{
    if (m_painter.isActive())
        m_painter.end();
}

PreviewMetrics QtPreviewView::metrics()
{
    PreviewMetrics m;
    const QRect client = m_scrollBox.contentsRect();
    m.clientWidth = client.width();
    m.clientHeight = client.height();
    // Both scroll bars are given the style's single scroll-bar extent.
    const int extent = m_scrollBox.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_scrollBox);
    m.verticalScrollBarWidth = extent;
    m.horizontalScrollBarHeight = extent;
    m.dpiX = m_scrollBox.logicalDpiX();
    m.dpiY = m_scrollBox.logicalDpiY();
    return m;
}

PageCanvas &QtPreviewView::beginImage(int width, int height)
{
    // Any page still being painted is ended before its image is replaced.
    if (m_painter.isActive())
        m_painter.end();
    m_image = imageAtResolution(width, height, m_scrollBox.logicalDpiY());
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_canvas = std::make_unique<QtPageCanvas>(m_image, &m_painter);
    return *m_canvas;
}

void QtPreviewView::showImage(int marginX, int marginY, bool monochrome)
{
    m_canvas.reset();
    if (m_painter.isActive())
        m_painter.end();
    // Monochrome thresholds every pixel to black or white, then converts back to RGB32 so image()
    // always has one format.
    m_shown = monochrome ? m_image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                               .convertToFormat(QImage::Format_RGB32)
                         : m_image;
    // The scroll positions are kept and restored afterwards, because changing the pixmap and
    // resizing the surround can move them.
    const int h = m_scrollBox.horizontalScrollBar()->value();
    const int v = m_scrollBox.verticalScrollBar()->value();
    m_label->setPixmap(QPixmap::fromImage(m_shown));
    m_label->setGeometry(marginX, marginY, m_shown.width(), m_shown.height());
    // The surround is the image plus one margin on each side: an 800-pixel image with a margin of
    // 20 gives 840.
    m_scrollBox.widget()->resize(m_shown.width() + 2 * marginX, m_shown.height() + 2 * marginY);
    m_scrollBox.horizontalScrollBar()->setValue(h);
    m_scrollBox.verticalScrollBar()->setValue(v);
}

void QtPreviewView::clearImage()
{
    m_canvas.reset();
    if (m_painter.isActive())
        m_painter.end();
    m_label->clear();
    m_shown = QImage();
}

} // namespace reports::engine
