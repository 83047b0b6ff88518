/*
 * Lets a printer job run only when a device is set and available; otherwise the user sees the
 * no-printers error and the job ends quietly.
 */
#include "reports/engine/TPagePrinter.h"

#include "reports/engine/EPrintEngine.h"

#include "platform/Messages.h"

namespace reports::engine {

void showNoPrinters(platform::Messages &messages)
{
    messages.show(platform::MessageRequest{messages::NoPrinters, "Error", platform::Button::Ok,
                                           platform::Button::None, platform::Icon::Error, false});
}

bool TPagePrinter::prepareJob()
{
    if (GetDevice() && GetDevice()->available())
        return true;
    showNoPrinters(m_messages);
    return false;
}

} // namespace reports::engine
