#pragma once

#include "reports/engine/PageCanvas.h"
#include "reports/engine/qt/QtPageCanvas.h"

#include <QPainter>
#include <QPrinter>
#include <memory>

namespace reports::engine {

// The system's printer (through CUPS), or a PDF file. The whole paper is the page: positions
// are measured from its corner, so the unprintable offsets are zero.
class QtPrinterDevice final : public PageDevice {
public:
    // The system's default printer.
    QtPrinterDevice();
    // A PDF file. It is written beside and takes the name's place only when the document
    // ends, so a discarded or failed job leaves any earlier file as it was.
    explicit QtPrinterDevice(const QString &pdfFile);
    // A printer configured elsewhere (the printer set-up and print dialogs); a PDF file it
    // names is written the same careful way.
    explicit QtPrinterDevice(QPrinter &shared);
    ~QtPrinterDevice() override;

    QPrinter &printer() { return *m_printer; }

    bool available() const override;
    DeviceInfo info() const override;
    void setOrientation(Orientation orientation) override;
    void setCopies(int copies) override;
    bool beginDocument(const std::string &title) override;
    void newPage() override;
    void endDocument() override;
    void abortDocument() override;
    PageCanvas *canvas() override { return m_canvas.get(); }
    PageCanvas &measuringCanvas() override { return m_measuring; }

private:
    std::unique_ptr<QPrinter> m_own;
    QPrinter *m_printer;
    QString m_pdfFile;
    QString m_writing; // the PDF file of the running document
    QPainter m_painter;
    std::unique_ptr<QtPageCanvas> m_canvas;
    QtPageCanvas m_measuring;
};

// Whether the system has a printer at all.
bool printersInstalled();

} // namespace reports::engine
