/*
 * Shows a recorded stream one page at a time. StartPreview reopens the stream and goes to its
 * first recorded page, and GoToPage, NextPage and PrevPage move through the pages the stream holds
 * by their index. Redraw replays the current page into a bitmap sized by the view's resolution and
 * the zoom. Zoom changes are clamped and either handed to OnZoomChange or redrawn; the page-width
 * and whole-page zooms come from the view's client area and the margin setting. A scroll box must
 * be set before previewing or computing zooms.
 */
#include "reports/engine/TStreamPreview.h"

#include "reports/engine/EPrintEngine.h"

#include <algorithm>
#include <cmath>

namespace reports::engine {

PreviewView &TStreamPreview::view()
{
    if (!m_scrollBox)
        throw EPrintEngine(messages::NoScrollBox);
    return *m_scrollBox;
}

void TStreamPreview::StartPreview()
{
    // Called only for its check: without a scroll box it throws before any state changes.
    view();
    // Drops any cached reader so that a freshly recorded stream is read again.
    closeStream();
    const PageStreamReader &r = reader();
    m_previewing = true;
    m_currentIndex = -1;
    if (r.pageCount() > 0)
        GoToPage(r.pageNumber(0));
}

void TStreamPreview::FinishPreview()
{
    if (m_scrollBox)
        m_scrollBox->clearImage();
    m_previewing = false;
    m_currentIndex = -1;
    closeStream();
}

void TStreamPreview::GoToPage(int pageNumber)
{
    const int index = reader().indexOfPage(pageNumber);
    // A number the stream does not hold leaves the current page as it is and raises no event.
    if (index < 0)
        return;
    m_currentIndex = index;
    m_currentPage = pageNumber;
    Redraw();
    if (OnPageChange)
        OnPageChange(*this);
}

void TStreamPreview::NextPage()
{
    // Before StartPreview, or on an empty stream, the index is -1 and nothing moves.
    if (m_currentIndex >= 0 && m_currentIndex + 1 < reader().pageCount())
        GoToPage(reader().pageNumber(m_currentIndex + 1));
}

void TStreamPreview::PrevPage()
{
    if (m_currentIndex > 0)
        GoToPage(reader().pageNumber(m_currentIndex - 1));
}

double TStreamPreview::margin(double zoom, double pageWidthPixels) const
{
    const double fixed = m_marginPercent / 100 * pageWidthPixels;
    // For example, 5 percent of an 850-pixel page is a 42.5-pixel fixed margin; a growing margin
    // at zoom 200 becomes 85.
    return m_marginMethod == 1 ? fixed : fixed * zoom / 100;
}

void TStreamPreview::Redraw()
{
    if (m_currentIndex < 0)
        return;
    PreviewView &v = view();
    const PageStreamReader &r = reader();
    const PreviewMetrics m = v.metrics();
    const double pageWidth = r.header().pageWidth * m.dpiX;
    // For example, an 8.5-inch page at 96 dpi and zoom 150 gives 816 * 1.5 = 1224 pixels.
    const int width = static_cast<int>(std::lround(pageWidth * m_zoom / 100));
    const int height = static_cast<int>(std::lround(r.header().pageHeight * m.dpiY * m_zoom / 100));
    PageCanvas &canvas = v.beginImage(width, height);
    {
        DevicePainter painter(canvas, DeviceGeometry{m.dpiX, m.dpiY, 0, 0, m_zoom});
        r.play(m_currentIndex, painter);
    }
    // The same margin is used for both the left and the top edge.
    const int edge = static_cast<int>(std::lround(margin(m_zoom, pageWidth)));
    v.showImage(edge, edge, m_monochrome);
}

void TStreamPreview::SetZoomFactor(double percent)
{
    // Non-finite values are ignored, leaving the zoom as it was.
    if (!std::isfinite(percent))
        return;
    m_zoom = std::clamp(percent, 10.0, 200.0);
    // When a handler is set, redrawing is left to it.
    if (OnZoomChange)
        OnZoomChange(*this);
    else
        Redraw();
}

void TStreamPreview::ZoomIn()
{
    SetZoomFactor(m_zoom + m_zoomInc);
}

void TStreamPreview::ZoomOut()
{
    SetZoomFactor(m_zoom - m_zoomInc);
}

double TStreamPreview::PageWidthZoom()
{
    const PreviewMetrics m = view().metrics();
    const StreamHeader &h = reader().header();
    const double pageWidth = h.pageWidth * m.dpiX;
    const double pageHeight = h.pageHeight * m.dpiY;
    // A zero page width would divide by zero, so the current zoom is kept.
    if (pageWidth <= 0)
        return m_zoom;
    const auto fit = [&](double clientWidth) {
        if (m_marginMethod == 1)
            return 100 * (clientWidth - 2 * margin(100, pageWidth)) / pageWidth;
        // With a growing margin, zoom scales the page plus both margins: a 1000-pixel client and
        // an 800-pixel page with 5 percent margins give 100 * 1000 / 880, about 113.6.
        return 100 * clientWidth / (pageWidth * (1 + 2 * m_marginPercent / 100));
    };
    double zoom = fit(m.clientWidth);
    // The page then needs a vertical scroll bar, which takes its width from the client.
    if (pageHeight * zoom / 100 + 2 * margin(zoom, pageWidth) > m.clientHeight)
        zoom = fit(m.clientWidth - m.verticalScrollBarWidth);
    return zoom;
}

double TStreamPreview::WholePageZoom()
{
    const PreviewMetrics m = view().metrics();
    const StreamHeader &h = reader().header();
    const double pageWidth = h.pageWidth * m.dpiX;
    const double pageHeight = h.pageHeight * m.dpiY;
    if (pageWidth <= 0 || pageHeight <= 0)
        return m_zoom;
    const auto fit = [&](double client, double page) {
        if (m_marginMethod == 1)
            return 100 * (client - 4 - 2 * margin(100, pageWidth)) / page;
        return 100 * (client - 4) / (page + 2 * m_marginPercent / 100 * pageWidth);
    };
    // The smaller of the two fits keeps the whole page visible in both directions.
    return std::min(fit(m.clientWidth, pageWidth), fit(m.clientHeight, pageHeight));
}

void TStreamPreview::ZoomToPageWidth()
{
    SetZoomFactor(PageWidthZoom());
}

void TStreamPreview::ZoomToWholePage()
{
    SetZoomFactor(WholePageZoom());
}

} // namespace reports::engine
