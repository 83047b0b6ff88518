// Reports and printing.
#include "app/TMain.h"

#include "platform/Platform.h"
#include "reports/QtReportDevices.h"
#include "reports/ReportDefinitionsFile.h"
#include "reports/TMyReport.h"

void TMain::DoReports()
{
    // Without devices in the state, the window makes its own and owns them, so the pointer in the
    // state stays valid while the window lives.
    if (!m_state.reportDevices) {
        m_ownReportDevices = std::make_unique<reports::QtReportDevices>();
        m_state.reportDevices = m_ownReportDevices.get();
    }
    guarded([this] {
        reports::TMyReport dialog(m_state, this);
        dialog.exec();
    });
}

void TMain::DoPrinterSetup()
{
    m_state.platform.printerSetup.setupPrinter();
}

// Start-up steps of the report windows.
void TMain::allocateReportDefinition()
{
    // Puts a default-constructed definition in place of the current report.
    m_state.currentReport = reports::ReportDefinition{};
}

void TMain::createFonts() {}

void TMain::ensureReportDefinitions()
{
    reports::EnsureReportDefinitions(m_state.programDirectory);
}
