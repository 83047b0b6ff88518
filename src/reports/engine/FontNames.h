#pragma once

#include <string>
#include <string_view>

namespace reports::engine {

// The typeface that draws a report font: the Windows faces the definitions name resolve to their
// metric-compatible Liberation faces, so that widths, line breaks and columns come out as the
// definitions' inch measures expect. Other names are used as they are.
std::string resolveTypeface(std::string_view name);

} // namespace reports::engine
