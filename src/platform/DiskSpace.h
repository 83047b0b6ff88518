#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Free space, in bytes, on the file system holding a folder; nothing when it cannot be told.
class DiskSpace {
public:
    virtual ~DiskSpace() = default;
    virtual std::optional<std::uint64_t> freeSpace(const std::string &folder) = 0;
};

// The real file systems.
class SystemDiskSpace : public DiskSpace {
public:
    std::optional<std::uint64_t> freeSpace(const std::string &folder) override;
};

} // namespace platform
