#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// The one crossing between the program's Windows-1252 text and Qt's strings. Characters the
// code page lacks become '?'.
QString toQString(std::string_view text);
std::string fromQString(const QString &text);

} // namespace platform
