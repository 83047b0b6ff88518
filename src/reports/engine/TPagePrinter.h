#pragma once

#include "reports/engine/TPageCanvas.h"

namespace platform {
class Messages;
}

namespace reports::engine {

// Prints a job's pages directly on the printer. With no printer installed, a job only tells the
// user so.
class TPagePrinter : public TPageCanvas {
public:
    TPagePrinter(PageDevice *printer, platform::Messages &messages)
        : TPageCanvas(printer), m_messages(messages)
    {}

protected:
    bool prepareJob() override;

private:
    platform::Messages &m_messages;
};

// Tells the user that there is no printer to print on.
void showNoPrinters(platform::Messages &messages);

} // namespace reports::engine
