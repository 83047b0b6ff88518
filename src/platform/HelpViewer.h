#pragma once

#include <string>

namespace platform {

// Shows the help file: its contents page, or the topic found by a keyword.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void showHelpContents(const std::string &helpFile) = 0;
    virtual void showHelpKeyword(const std::string &helpFile, const std::string &keyword) = 0;
};

} // namespace platform
