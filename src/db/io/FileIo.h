#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Every change the engine makes to its files passes through these calls: writes, syncs,
// renames and truncations. They behave as the system calls of the same names (answering -1
// with errno set on failure), and give tests one place to stop the program, or make a write
// fail, at a chosen point.
namespace db::io {

ssize_t write(int fd, const void *data, size_t size);
ssize_t pwrite(int fd, const void *data, size_t size, off_t offset);
int fsync(int fd);
int fdatasync(int fd);
int rename(const char *from, const char *to);
int ftruncate(int fd, off_t length);

// Writes all of data at offset, retrying short writes and interruptions; answers 0 or the
// errno of the failure.
int pwriteAll(int fd, const void *data, size_t size, off_t offset);
// The same at the file's current position.
int writeAll(int fd, const void *data, size_t size);
// Makes a rename or a new file in path's directory durable; failures are ignored, as the
// files themselves are already complete.
void syncDirectoryOf(const std::string &path);

// For tests: every call above counts as one operation. With a plan set, operation number
// `at` (1-based) ends the process at once (as a kill or a power cut would) or fails with
// ENOSPC, as a full disk does; later operations proceed.
enum class Fault { None, Kill, NoSpace };
void setFaultPlan(long at, Fault fault);
long operationCount();
// Tests of process death may skip the disk syncs themselves (they still count), since a
// killed process leaves the page cache behind intact.
void setSyncsPerformed(bool performed);
inline constexpr int KilledExitCode = 86;

} // namespace db::io
