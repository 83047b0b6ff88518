/*
 * Prints through a high-resolution QPrinter, to a system printer or to a PDF file, using a printer
 * it owns or one it borrows. Full-page mode makes positions start at the paper's corner.
 * beginDocument opens a painter and a canvas. For PDF, it writes into NAME.part; endDocument puts
 * that file in NAME's place, while abortDocument deletes it. Both restore NAME as the printer's
 * output name. measuringCanvas has no painter and only measures, at the printer's resolution.
 */
#include "reports/engine/qt/QtPrinterDevice.h"

#include "platform/Text.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

namespace reports::engine {

bool printersInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// Members are initialised in declaration order, so m_printer is set before m_measuring reads it.
QtPrinterDevice::QtPrinterDevice()
    : m_own(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_printer(m_own.get()),
      m_measuring(*m_printer, nullptr)
{
    m_printer->setFullPage(true);
}

QtPrinterDevice::QtPrinterDevice(const QString &pdfFile)
    : m_own(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_printer(m_own.get()), m_pdfFile(pdfFile),
      m_measuring(*m_printer, nullptr)
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setPageSize(QPageSize(QPageSize::Letter));
    m_printer->setFullPage(true);
}

// m_own stays empty, so the caller's printer must outlive this device.
QtPrinterDevice::QtPrinterDevice(QPrinter &shared) : m_printer(&shared), m_measuring(shared, nullptr)
{
    m_printer->setFullPage(true);
}

QtPrinterDevice::~QtPrinterDevice()
{
    // Destroying the device mid-document aborts it, which ends the painter and, for a PDF, removes
    // the part file.
    if (m_painter.isActive())
        abortDocument();
}

bool QtPrinterDevice::available() const
{
    // PDF output needs no installed printer.
    return m_printer->outputFormat() == QPrinter::PdfFormat || printersInstalled();
}

DeviceInfo QtPrinterDevice::info() const
{
    DeviceInfo info;
    info.dpiX = m_printer->logicalDpiX();
    info.dpiY = m_printer->logicalDpiY();
    const QRectF paper = m_printer->pageLayout().fullRect(QPageLayout::Inch);
    info.pageWidth = paper.width();
    info.pageHeight = paper.height();
    info.orientation =
        m_printer->pageLayout().orientation() == QPageLayout::Landscape ? poLandScape : poPortrait;
    const bool pdf = m_printer->outputFormat() == QPrinter::PdfFormat;
    info.deviceName = pdf ? "PDF" : platform::fromQString(m_printer->printerName());
    info.driverName = pdf ? "PDF" : "CUPS";
    // For a PDF, the port is the target file: the constructor's name first, otherwise the
    // printer's output name.
    info.port = platform::fromQString(pdf ? (m_pdfFile.isEmpty() ? m_printer->outputFileName() : m_pdfFile)
                                          : m_printer->printerName());
    info.copies = m_printer->copyCount();
    const QPageSize size = m_printer->pageLayout().pageSize();
    // windowsId gives the Windows paper-size code for this page size.
    info.paperSize = size.windowsId();
    // Tenths of a millimetre, as printer drivers count paper.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Letter is 215.9 mm wide, which rounds to 2159 tenths.
    info.paperWidth = static_cast<int>(mm.width() * 10 + 0.5);
    info.paperLength = static_cast<int>(mm.height() * 10 + 0.5);
    return info;
}

void QtPrinterDevice::setOrientation(Orientation orientation)
{
    if (orientation == poDefault)
        return;
    m_printer->setPageOrientation(orientation == poLandScape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
}

void QtPrinterDevice::setCopies(int copies)
{
    // A copy count below 1 becomes 1.
    m_printer->setCopyCount(std::max(1, copies));
}

bool QtPrinterDevice::beginDocument(const std::string &title)
{
    m_printer->setDocName(platform::toQString(title));
    m_writing.clear();
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // The target is the constructor's file, otherwise the printer's own output name. With
        // neither, the call fails before anything is opened.
        m_writing = m_pdfFile.isEmpty() ? m_printer->outputFileName() : m_pdfFile;
        if (m_writing.isEmpty())
            return false;
        m_printer->setOutputFileName(m_writing + ".part");
    }
    if (!m_painter.begin(m_printer)) {
        // The real name is restored so that a later attempt does not write to NAME.part.part.
        if (!m_writing.isEmpty())
            m_printer->setOutputFileName(m_writing);
        return false;
    }
    m_canvas = std::make_unique<QtPageCanvas>(*m_printer, &m_painter);
    return true;
}

void QtPrinterDevice::newPage()
{
    m_printer->newPage();
}

void QtPrinterDevice::endDocument()
{
    m_canvas.reset();
    m_painter.end();
    if (!m_writing.isEmpty()) {
        // The old file is removed first because QFile::rename does not overwrite an existing file.
        QFile::remove(m_writing);
        QFile::rename(m_writing + ".part", m_writing);
        m_printer->setOutputFileName(m_writing);
    }
}

void QtPrinterDevice::abortDocument()
{
    m_canvas.reset();
    // Only a printer job is aborted through the printer. A PDF is discarded by deleting its part
    // file once the painter has ended.
    if (m_writing.isEmpty())
        m_printer->abort();
    m_painter.end();
    if (!m_writing.isEmpty()) {
        QFile::remove(m_writing + ".part");
        m_printer->setOutputFileName(m_writing);
    }
}

} // namespace reports::engine
