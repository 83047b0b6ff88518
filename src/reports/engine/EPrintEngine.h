#pragma once

#include <stdexcept>
#include <string>

namespace reports::engine {

// The print engine's one error kind. Its messages are the texts users see.
class EPrintEngine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace messages {
inline constexpr const char *AlreadyPrinting = "Invalid method call.  Print engine already printing.";
inline constexpr const char *NotPrinting = "Invalid method call.  Print engine is not printing.";
inline constexpr const char *CanvasNotActive = "Error!  Canvas not yet active.";
inline constexpr const char *NoPrinters = "No printers are defined, aborting print job.";
inline constexpr const char *RecorderNeedsOwner =
    "The page recorder needs an owner window when no printers are defined.";
inline constexpr const char *CopyRectInFileMode = "CopyRect() not supported in file mode.";
inline constexpr const char *UnexpectedCode = "Unexpected code found in report file.";
inline constexpr const char *NoScrollBox = "ScrollBox must be assigned for FilePreview component";
// The input stream's error names the file.
std::string cannotOpenStream(const std::string &fileName);
} // namespace messages

} // namespace reports::engine
