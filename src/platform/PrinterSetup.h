#pragma once

namespace platform {

// The standard printer set-up dialog; the printer it configures is the one reports print
// on. False when the user cancelled.
class PrinterSetup {
public:
    virtual ~PrinterSetup() = default;
    virtual bool setupPrinter() = 0;
    // The print dialog before a job: which printer, or a PDF file, and its paper, on the same
    // printer. False when the user cancelled.
    virtual bool choosePrinter() = 0;
};

} // namespace platform
