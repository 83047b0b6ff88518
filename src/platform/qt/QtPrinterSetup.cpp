#include "platform/qt/QtPrinterSetup.h"

#include <QApplication>
#include <QMessageBox>

#ifdef RELLDG_HAVE_PRINT_SUPPORT
#include <QPrintDialog>
#include <QPrinter>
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
    QPrintDialog dialog(m_printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // Choosing a printer and its paper only; what to print is the report's business.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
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
