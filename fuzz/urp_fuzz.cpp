// Feeds arbitrary bytes to the report definitions file as RELLDG.URP and to the older
// definitions file as VIDEO2.CFR: lists, reads every record, migrates, and appends one and
// deletes one. Nothing may crash or read out of bounds, whatever the lengths inside.

#include "reports/ReportDefinitionsFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string &home()
{
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "urp_fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data()))
            abort();
        static const std::string removeAtExit = dir;
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return dir;
    }();
    return path;
}

void write(const std::string &name, const uint8_t *data, size_t size)
{
    std::ofstream out(home() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    write("RELLDG.URP", data, size);
    write("VIDEO2.CFR", data, size);
    const auto names = reports::LoadReportList(home());
    reports::ReportDefinition d;
    for (int r = 0; r < int(names.size()); ++r)
        if (!reports::ReadDefinition(home(), r, d) || d.NumLines < 0 || d.NumLines > 12)
            abort();
    reports::EnsureReportDefinitions(home());
    reports::SaveDefinition(home(), 0, true, d);
    reports::DeleteDefinition(home(), 0);
    return 0;
}
