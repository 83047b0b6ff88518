#include "platform/qt/QtPrinterSetup.h"

#include "platform/qt/PrinterSetupDialog.h"

#include <QApplication>
#include <QMessageBox>

#ifdef RELLDG_HAVE_PRINT_SUPPORT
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

#else

QtPrinterSetup::QtPrinterSetup() = default;

QtPrinterSetup::~QtPrinterSetup() = default;

bool QtPrinterSetup::setupPrinter()
{
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Printer Setup"),
                             QStringLiteral("Printing is not available in this build."));
    return false;
}

#endif

} // namespace platform
