#pragma once

#include "platform/PrinterSetup.h"

#include <memory>

class QPrinter;

namespace platform {

// Owns the printer reports print on; the set-up dialog configures it. Without Qt's print
// support the dialog only says so and printer() is null.
class QtPrinterSetup : public PrinterSetup {
public:
    QtPrinterSetup();
    ~QtPrinterSetup() override;
    QtPrinterSetup(const QtPrinterSetup &) = delete;
    QtPrinterSetup &operator=(const QtPrinterSetup &) = delete;

    bool setupPrinter() override;
    bool choosePrinter() override;
    QPrinter *printer() const { return m_printer.get(); }

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace platform
