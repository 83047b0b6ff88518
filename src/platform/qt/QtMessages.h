#pragma once

#include "platform/Messages.h"

namespace platform {

// Message boxes as QMessageBox, owned by the active window.
class QtMessages : public Messages {
public:
    Button show(const MessageRequest &request) override;
};

} // namespace platform
