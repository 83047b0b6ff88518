#pragma once

#include "platform/RegionalSettings.h"

#include <QLocale>

namespace platform {

// Regional number settings taken from a locale, the user's unless told otherwise.
class QtRegional : public Regional {
public:
    explicit QtRegional(const QLocale &locale = QLocale::system()) : m_locale(locale) {}
    RegionalSettings regionalSettings() override;

    static RegionalSettings fromLocale(const QLocale &locale);

private:
    QLocale m_locale;
};

} // namespace platform
