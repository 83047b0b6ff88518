#pragma once

#include "platform/Messages.h"

#include <exception>
#include <functional>
#include <string>

namespace platform {

// The default report of a failure nobody else handled: the message in an "Error" box with
// an Ok button and the error icon, after which the program carries on.
void reportError(Messages &messages, const std::string &message);
void reportError(Messages &messages, const std::exception &error);

// Runs an action of an event handler; an exception it throws is reported as above. False
// when it threw.
bool runReportingErrors(Messages &messages, const std::function<void()> &action);

} // namespace platform
