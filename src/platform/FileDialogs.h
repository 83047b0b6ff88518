#pragma once

#include <optional>
#include <string>

namespace platform {

struct FileDialogOptions {
    bool overwritePrompt = false; // save: ask before replacing an existing file
    bool hideReadOnly = false;    // no "open read-only" box
    bool fileMustExist = false;
    bool pathMustExist = false; // the chosen file's folder must exist
};

struct FileDialogRequest {
    std::string title;
    // Pairs of description and patterns, all separated by '|', patterns by ';':
    // "Database Files (*.DBF)|*.DBF|Text Files (*.TXT)|*.TXT".
    std::string filter;
    std::string defaultExtension; // without the dot; added when the name has none
    std::string initialDirectory;
    std::string fileName; // proposed name, may carry a folder
    FileDialogOptions options;
};

// The standard open and save dialogs. Paths are Windows-1252 text like all the program's
// text. Nothing means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::string> openFileName(const FileDialogRequest &request) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogRequest &request) = 0;
};

} // namespace platform
