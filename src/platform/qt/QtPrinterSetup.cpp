#include "platform/qt/QtPrinterSetup.h"

#include "platform/qt/PrinterSetupDialog.h"

#include <QApplication>
#include <QMessageBox>

#ifdef RELLDG_HAVE_PRINT_SUPPORT
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#else
// Stands in for the printer so the owner compiles; it is never made.
class QPrinter {};
#endif

namespace platform {

#ifdef RELLDG_HAVE_PRINT_SUPPORT

QtPrinterSetup::QtPrinterSetup() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtPrinterSetup::~QtPrinterSetup() = default;

bool QtPrinterSetup::setupPrinter()
{
    // Choosing a printer and its paper only: what to print is the report's business.
    PrinterSetupDialog dialog(QPrinterInfo::availablePrinterNames(), printerChoiceOf(*m_printer),
                              QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    applyPrinterChoice(*m_printer, dialog.choice());
    return true;
}

bool QtPrinterSetup::choosePrinter()
{
    QPrintDialog dialog(m_printer.get(), QApplication::activeWindow());
    // A printer or a PDF file and the paper; the pages are the report's business.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

#else

QtPrinterSetup::QtPrinterSetup() = default;

QtPrinterSetup::~QtPrinterSetup() = default;

bool QtPrinterSetup::setupPrinter()
{
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Printer Setup"),
                             QStringLiteral("Printing is not available in this build."));
    return false;
}

bool QtPrinterSetup::choosePrinter()
{
    return setupPrinter();
}

#endif

} // namespace platform
