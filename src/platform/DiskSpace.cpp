/*
 * Asks std::filesystem for the space on the volume holding a folder, converting the Windows-1252
 * folder name to UTF-8 first.
 */
#include "platform/DiskSpace.h"

#include "platform/Cp1252.h"

#include <filesystem>

namespace platform {

std::optional<std::uint64_t> SystemDiskSpace::freeSpace(const std::string &folder)
{
    std::error_code ec;
    const auto info = std::filesystem::space(std::filesystem::path(utf8FromCp1252(folder)), ec);
    // Any error, such as a missing folder, gives nothing rather than zero.
    if (ec)
        return std::nullopt;
    // available is the part an unprivileged process may use, not the total free space.
    return info.available;
}

} // namespace platform
