#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

// The code page a table keeps its text in, as its language driver byte (header byte 29)
// names it, and the conversion between that text and the program's Windows-1252.
class CodePage {
public:
    // 1252 for the ANSI marks (0x03, 0x57, 0x58, 0x59) and for 0 or marks nobody defined.
    static CodePage forLanguageDriver(uint8_t id);
    static CodePage ansi() { return forLanguageDriver(0x03); }

    int number() const { return m_number; }
    // False for code pages we have no table for: their text is taken as stored.
    bool isSupported() const { return m_supported; }
    bool isAnsi() const { return m_number == 1252; }

    // Stored text in the program's code page; characters 1252 lacks become '?'.
    std::string toProgram(std::string_view stored) const;
    // Program text in the table's code page; nothing when a character has no place there.
    std::optional<std::string> toStored(std::string_view text) const;

private:
    int m_number = 1252;
    bool m_supported = true;
    std::array<char, 256> m_toProgram{};
    std::array<char, 256> m_toStored{};
    std::array<bool, 256> m_storable{};
};

} // namespace db
