// Feeds arbitrary bytes to the index reader as a file. Anything may be refused with
// DatabaseError; nothing may crash, hang or read out of bounds.

#include "db/DatabaseError.h"
#include "db/mdx/MdxFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// An anonymous in-memory file, opened again by path for each input: nothing is left behind.
int scratchFd()
{
    static const int fd = [] {
        int f = memfd_create("mdx_fuzz", 0);
        if (f < 0)
            abort();
        return f;
    }();
    return fd;
}

std::string writeInput(const uint8_t *data, size_t size)
{
    const int fd = scratchFd();
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = writeInput(data, size);
    try {
        auto file = db::MdxFile::open(path, true);
        // Updates in place must keep a sound file sound.
        const bool sound = file->structureProblem().empty();
        bool updated = false;
        for (const db::TagInfo &tag : file->tags()) {
            try {
                std::vector<db::IndexEntry> entries = file->entries(tag.name);
                if (file->recordOrder(tag.name).size() != entries.size())
                    abort();
                if (updated || tag.keyType != 'C')
                    continue;
                // On the first readable tag: enough inserts to split a node, then removals in
                // another order that empty it again. Tree moves keep the order of the entries
                // that were there, so the tag must read back exactly as before.
                updated = true;
                const size_t entryLength = (size_t(tag.keyLength) + 7) & ~size_t(3);
                const uint32_t count = uint32_t(std::min<size_t>(1012 / entryLength + 2, 260));
                auto keyFor = [&](uint32_t i) {
                    return entries.empty() ? std::string(size_t(tag.keyLength), char('A' + i % 26))
                                           : entries[i * 7919 % entries.size()].key;
                };
                for (uint32_t i = 0; i < count; ++i)
                    file->insertKey(tag.name, keyFor(i), 0x7FFF0000 + i);
                file->entries(tag.name);
                for (uint32_t i = 0; i < count; ++i) {
                    const uint32_t k = (i * 7919 + count / 2) % count; // 7919 is prime: each once
                    file->removeKey(tag.name, keyFor(k), 0x7FFF0000 + k);
                }
                std::vector<db::IndexEntry> after = file->entries(tag.name);
                // Records of our own range already in the input could make a remove take theirs.
                for (const db::IndexEntry &e : entries)
                    if (e.record >= 0x7FFF0000)
                        return 0;
                if (after.size() != entries.size())
                    abort();
                if (sound && !file->structureProblem().empty())
                    abort();
                for (size_t i = 0; i < after.size(); ++i)
                    if (after[i].key != entries[i].key || after[i].record != entries[i].record)
                        abort();
            } catch (const db::DatabaseError &) {
            }
        }
    } catch (const db::DatabaseError &) {
    }
    return 0;
}
