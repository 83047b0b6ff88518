// Reports and printing.
#include "app/TMain.h"

#include "platform/Platform.h"
#include "reports/ReportDefinitionsFile.h"

void TMain::DoReports() {}

void TMain::DoPrinterSetup()
{
    m_state.platform.printerSetup.setupPrinter();
}

// Start-up steps of the report windows, not in the program yet.
void TMain::allocateReportDefinition()
{
    m_state.currentReport = reports::ReportDefinition{};
}

void TMain::createFonts() {}

void TMain::ensureReportDefinitions()
{
    reports::EnsureReportDefinitions(m_state.programDirectory);
}
