#include "platform/qt/QtRegional.h"

#include "platform/Text.h"

namespace platform {

namespace {

// A locale's way of writing one unit of currency, with the amount as "1", the symbol as "$"
// and plain blanks and minus, ready to be matched against the Windows forms.
std::string currencySample(const QLocale &locale, double amount)
{
    QString s = locale.toCurrencyString(amount, QStringLiteral("$"), 0);
    s.replace(locale.negativeSign(), QStringLiteral("-"));
    s.replace(locale.toString(1), QStringLiteral("1"));
    for (char16_t blank : {u'\u00A0', u'\u202F', u'\u2009'})
        s.replace(QChar(blank), QChar(u' '));
    for (char16_t mark : {u'\u200E', u'\u200F', u'\u061C'})
        s.remove(QChar(mark));
    return fromQString(s);
}

char separator(QString value)
{
    // A narrow no-break space has no place in the code page; the plain one does.
    value.replace(QChar(u'\u202F'), QChar(u'\u00A0'));
    return separatorFrom(fromQString(value));
}

} // namespace

RegionalSettings QtRegional::regionalSettings()
{
    return fromLocale(m_locale);
}

RegionalSettings QtRegional::fromLocale(const QLocale &locale)
{
    RegionalSettings r;
    if (locale.language() == QLocale::C)
        return r;

    if (const std::string symbol = fromQString(locale.currencySymbol(QLocale::CurrencySymbol));
        !symbol.empty())
        r.currencySymbol = symbol.substr(0, 3);
    r.country = fromQString(QLocale::territoryToString(locale.territory())).substr(0, 40);
    r.decimalSeparator = separator(locale.decimalPoint());
    r.thousandSeparator = separator(locale.groupSeparator());
    if (const int code = currencyPositionCode(currencySample(locale, 1)); code >= 0)
        r.currencyPosition = code;
    if (const int code = negativeCurrencyCode(currencySample(locale, -1)); code >= 0)
        r.negativeCurrency = code;

    // The currency's decimals: the digits after the decimal separator in a plain amount.
    const QString amount = locale.toCurrencyString(1.0, QString());
    const auto point = amount.indexOf(locale.decimalPoint());
    int digits = 0;
    if (point >= 0)
        for (qsizetype i = point + locale.decimalPoint().size(); i < amount.size() && amount[i].isDigit();
             ++i)
            ++digits;
    r.currencyDigits = digits;
    // iCountry (a dialling code) and iDigits have no counterpart in a locale: they keep
    // their defaults.
    return r;
}

} // namespace platform
