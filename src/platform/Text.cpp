/*
 * Converts between Windows-1252 bytes and QString one character at a time, through the code-page
 * functions.
 */
#include "platform/Text.h"

#include "platform/Cp1252.h"

namespace platform {

QString toQString(std::string_view text)
{
    QString out;
    out.reserve(qsizetype(text.size()));
    for (unsigned char byte : text)
        out += QChar(char16_t(unicodeFromCp1252(byte)));
    return out;
}

std::string fromQString(const QString &text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is two code units but one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += '?';
            ++i;
            continue;
        }
        // A surrogate without its partner goes through the code page like any other unit.
        out += cp1252FromUnicode(c.unicode());
    }
    return out;
}

} // namespace platform
