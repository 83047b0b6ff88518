#pragma once

#include "platform/FileDialogs.h"

#include <QStringList>
#include <string_view>

class QFileDialog;

namespace platform {

// "Description (*.EXT)|*.EXT|..." as Qt name filters. Each pattern is also given in lower
// and upper case: Linux names are case-sensitive, and a user looking for *.DBF means
// x.dbf too.
QStringList qtNameFilters(std::string_view filter);

enum class FileDialogMode { Open, Save };
// Sets up a file dialog for a request (everything but showing it).
void prepareFileDialog(QFileDialog &dialog, const FileDialogRequest &request, FileDialogMode mode);

class QtFileDialogs : public FileDialogs {
public:
    std::optional<std::string> openFileName(const FileDialogRequest &request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest &request) override;
};

} // namespace platform
