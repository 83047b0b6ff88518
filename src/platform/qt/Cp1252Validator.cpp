/*
 * Checks Qt text against the code page with the same mapping fromQString uses.
 */
#include "platform/qt/Cp1252Validator.h"

#include "platform/Cp1252.h"

namespace platform {

Cp1252Validator::Cp1252Validator(QObject *parent) : QValidator(parent) {}

bool Cp1252Validator::fits(const QString &text)
{
    for (const QChar c : text)
        if (c.isSurrogate() || (c != QLatin1Char('?') && cp1252FromUnicode(c.unicode()) == '?'))
            return false;
    return true;
}

QValidator::State Cp1252Validator::validate(QString &input, int &) const
{
    // Never Intermediate: one bad character refuses the whole edit.
    return fits(input) ? Acceptable : Invalid;
}

} // namespace platform
