// Copying a large table for a backup: the checked copy (written, flushed, read back and
// compared) beside a plain copy of the same file by the standard library.
#include "backup/FileCopy.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Writes `megabytes` blocks of 1 MiB (1 << 20 bytes) to SOURCE.DBF in dir and returns its path.
// For example, Arg(16) gives a file of 16,777,216 bytes.
std::string makeFile(const TempDir &dir, std::int64_t megabytes)
{
    const std::string path = dir.file("SOURCE.DBF");
    std::ofstream out(path, std::ios::binary);
    // The seed is fixed, so every run and both benchmarks copy the same bytes.
    std::mt19937 random(3);
    std::string block(1 << 20, '\0');
    for (std::int64_t i = 0; i < megabytes; ++i) {
        for (char &c : block)
            c = char(random());
        out.write(block.data(), std::streamsize(block.size()));
    }
    return path;
}

void CheckedCopy(benchmark::State &state)
{
    TempDir dir;
    const std::string source = makeFile(dir, state.range(0));
    std::uint64_t reports = 0;
    backup::CopyOptions options;
    options.progress = [&](std::uint64_t, std::uint64_t) { ++reports; };
    for (auto _ : state) {
        // A failed copy marks the benchmark as errored.
        if (!backup::copyFile(source, dir.file("COPY.DBF"), options))
            state.SkipWithError("copy failed");
    }
    // For example, Arg(128) with 5 iterations reports 5 * 128 * 1,048,576 bytes.
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
    state.counters["progress reports"] = double(reports) / double(state.iterations());
}
BENCHMARK(CheckedCopy)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

void PlainCopy(benchmark::State &state)
{
    TempDir dir;
    const std::string source = makeFile(dir, state.range(0));
    // overwrite_existing is needed because COPY.DBF exists after the first iteration; without it,
    // copy_file fails on every later pass.
    for (auto _ : state)
        std::filesystem::copy_file(source, dir.file("COPY.DBF"),
                                   std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * state.range(0) * (1 << 20));
}
BENCHMARK(PlainCopy)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
