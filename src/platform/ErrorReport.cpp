/*
 * Shows otherwise unhandled failures as a modal error box through the Messages service. The
 * exception overload and runReportingErrors both end in the string version.
 */
#include "platform/ErrorReport.h"

namespace platform {

void reportError(Messages &messages, const std::string &message)
{
    MessageRequest request;
    request.text = message;
    request.caption = "Error";
    request.buttons = Button::Ok;
    request.icon = Icon::Error;
    messages.show(request);
}

void reportError(Messages &messages, const std::exception &error)
{
    reportError(messages, std::string(error.what()));
}

bool runReportingErrors(Messages &messages, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &error) {
        reportError(messages, error);
        return false;
    }
}

} // namespace platform
