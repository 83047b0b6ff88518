#pragma once

#include "reports/engine/PreviewView.h"
#include "reports/engine/TStreamPrinter.h"

namespace reports::engine {

// Replays one page of a stream at a time into a bitmap shown in a scroll box, zoomed.
class TStreamPreview : public TStreamPrinter {
public:
    using PreviewEvent = std::function<void(TStreamPreview &)>;

    TStreamPreview(PageDevice *printer, platform::Messages &messages) : TStreamPrinter(printer, messages) {}

    PreviewEvent OnPageChange;
    PreviewEvent OnZoomChange;

    PreviewView *ScrollBox() const { return m_scrollBox; }
    void SetScrollBox(PreviewView *view) { m_scrollBox = view; }
    double ZoomFactor() const { return m_zoom; }
    // Clamped into 10..200; raises OnZoomChange, or redraws when nothing handles it.
    void SetZoomFactor(double percent);
    int ZoomInc() const { return m_zoomInc; }
    void SetZoomInc(int step) { m_zoomInc = step; }
    // 1: a fixed margin; otherwise it grows with the zoom.
    int MarginMethod() const { return m_marginMethod; }
    void SetMarginMethod(int method) { m_marginMethod = method; }
    double MarginPercent() const { return m_marginPercent; }
    void SetMarginPercent(double percent) { m_marginPercent = percent; }
    bool Monochrome() const { return m_monochrome; }
    void SetMonochrome(bool on) { m_monochrome = on; }

    // Reads the stream and shows its first page.
    void StartPreview();
    void FinishPreview();
    bool Previewing() const { return m_previewing; }
    // Shows the page recorded with that number; other numbers are ignored.
    void GoToPage(int pageNumber);
    void NextPage();
    void PrevPage();
    void Redraw();
    int CurrentPage() const { return m_currentPage; }
    void ZoomIn();
    void ZoomOut();
    void ZoomToPageWidth();
    void ZoomToWholePage();
    // The zooms those two would set.
    double PageWidthZoom();
    double WholePageZoom();

private:
    PreviewView &view();
    double margin(double zoom, double pageWidthPixels) const;

    PreviewView *m_scrollBox = nullptr;
    double m_zoom = 100;
    int m_zoomInc = 10;
    int m_marginMethod = 1;
    double m_marginPercent = 0;
    bool m_monochrome = false;
    bool m_previewing = false;
    int m_currentPage = 0;
    int m_currentIndex = -1;
};

} // namespace reports::engine
