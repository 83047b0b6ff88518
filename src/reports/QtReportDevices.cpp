/*
 * Builds the report devices: a printer device from the given QPrinter or a default one, and a
 * screen device at the primary screen's logical DPI, or 96 when there is none.
 */
#include "reports/QtReportDevices.h"

#include <QGuiApplication>
#include <QScreen>

namespace reports {

namespace {
double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96;
}
} // namespace

QtReportDevices::QtReportDevices(QPrinter *printer)
    : m_printer(printer ? std::make_unique<engine::QtPrinterDevice>(*printer)
                        : std::make_unique<engine::QtPrinterDevice>()),
      m_screen(screenDpi())
{}

} // namespace reports
