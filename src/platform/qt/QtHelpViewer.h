#pragma once

#include "platform/HelpViewer.h"

#include <optional>

namespace platform {

// Shows the help file's topics in a small window: the list of topics beside the text of the
// one chosen. A keyword without a topic opens the contents, as the list to choose from.
class QtHelpViewer : public HelpViewer {
public:
    void showHelpContents(const std::string &helpFile) override;
    void showHelpKeyword(const std::string &helpFile, const std::string &keyword) override;

private:
    void show(const std::string &helpFile, const std::optional<std::string> &keyword);
};

} // namespace platform
