#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Where a message may wrap besides its blanks, as offsets of the character a new line may
// start with: after a path separator, and every longestRun characters of a run without
// blanks. Paths and other long words then wrap within the message box instead of making it
// wider than the screen.
std::vector<std::size_t> extraLineBreaks(std::string_view text, std::size_t longestRun);

} // namespace platform
