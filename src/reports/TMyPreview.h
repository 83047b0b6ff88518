#pragma once

#include "reports/engine/PageStream.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace app {
struct ProgramState;
}

namespace reports {

class ReportDevices;

namespace engine {
class QtPreviewView;
class TStreamPreview;
class TStreamPrinter;
} // namespace engine

// The print preview: the recorded pages one at a time, zoomed, with printing of the page on
// view, a range of pages or all of them from the recording. It may open while the report is
// still recording: the page count then grows as pages arrive.
class TMyPreview : public QDialog {
    Q_OBJECT
public:
    // `labels`: a label run, which has one page worth printing and nothing to navigate.
    TMyPreview(app::ProgramState &state, const engine::PageStreamBytes &stream, bool labels,
               QWidget *parent = nullptr);
    ~TMyPreview() override;

    // The recording has grown to `pages` whole pages (and ends with the last of them).
    void pagesRecorded(int pages);
    // The recording is complete: all pages can be printed.
    void recordingFinished();

    engine::TStreamPreview &MyStreamPreview() { return *m_preview; }
    engine::QtPreviewView &view() { return *m_view; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormActivate();
    void FormClose();
    void MyStreamPreviewZoomChange();
    void MyStreamPreviewPageChange();
    void ZoomEditExit();
    void PageEditExit();
    void SBPrintClick();
    void MenuPrintReportClick();
    void MenuPrintRangeClick();
    void MenuPrintSetupClick();
    void MenuColorClick();
    void setZoom(double percent);
    // Checks the printer is free and asks which printer; false when printing should not go on.
    bool readyToPrint();
    void print(int first, int last);
    void showPageLabel(int pageCount);
    void refreshStream();
    void enablePrinting();

    app::ProgramState &m_state;
    const engine::PageStreamBytes &m_stream;
    bool m_labels;
    bool m_recording = false;
    int m_recordedPages = 0;
    int m_firstPage = 1; // the number the recording's first page carries
    QScrollArea *m_scrollBox = nullptr;
    std::unique_ptr<engine::QtPreviewView> m_view;
    std::unique_ptr<engine::TStreamPreview> m_preview;
    std::unique_ptr<engine::TStreamPrinter> m_streamPrinter;
    QLineEdit *m_zoomEdit = nullptr;
    QLineEdit *m_pageEdit = nullptr;
    QLabel *m_pageLabel = nullptr;
    QAction *m_menuColor = nullptr;
    QAction *m_menuPrintReport = nullptr;
    QAction *m_menuPrintRange = nullptr;
    bool m_activated = false;
};

} // namespace reports
