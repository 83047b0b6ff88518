#pragma once

#include "reports/ReportDevices.h"
#include "reports/engine/qt/QtImageDevice.h"
#include "reports/engine/qt/QtPrinterDevice.h"

#include <memory>

class QPrinter;

namespace reports {

// The program's printer (its own default printer when none is handed in) and the screen.
class QtReportDevices final : public ReportDevices {
public:
    explicit QtReportDevices(QPrinter *printer = nullptr);

    engine::PageDevice &printer() override { return *m_printer; }
    engine::PageDevice &screen() override { return m_screen; }

private:
    std::unique_ptr<engine::QtPrinterDevice> m_printer;
    engine::QtImageDevice m_screen;
};

} // namespace reports
