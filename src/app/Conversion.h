#pragma once

#include "state/ProgramState.h"

#include <string>

namespace app {

// The start-up offer to copy the videos of the two earlier versions' tables (R2EZO.DBF of
// version 2.x, DAZO.DBF of version 1.x, in the program directory) into the open database.
// A table is deleted once all its records were copied, so the offer is made once per file.
class Conversion {
public:
    explicit Conversion(ProgramState &state) : m_state(state) {}
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    void checkForConversion();

    // Whether the file has the old version's layout; no message.
    bool checkDBaseFormatV2(const std::string &path);
    bool checkDBaseFormatV1(const std::string &path);

    // Append every record of the old table to the video table. All or nothing: when a value
    // is refused, the records appended so far are deleted again and the error is thrown.
    void convertV2(const std::string &path);
    void convertV1(const std::string &path);

private:
    enum class Version { V1, V2 };
    bool checkLayout(const std::string &path, Version version);
    void convert(const std::string &path, Version version);
    void offer(const char *fileName, Version version);

    ProgramState &m_state;
};

// The miscellaneous notes a 1.x record's three yes/no columns make.
std::string miscellaneousFromV1(const std::string &closeCaptioned, const std::string &noiseReduction,
                                const std::string &surroundSound);

} // namespace app
