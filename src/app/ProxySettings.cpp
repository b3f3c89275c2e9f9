/*
 * Parses a port the user typed and gives the update client its proxy settings.
 */
#include "app/ProxySettings.h"

std::optional<int> ProxySettings::portFromText(const QString& text)
{
    const QString t = text.trimmed();
    // Five digits at most keeps toInt from overflowing; only digits pass, so "+80" fails. " 8080 "
    // gives 8080, while "0" and "70000" give nothing.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int port = t.toInt();
    return isValidPort(port) ? std::optional<int>(port) : std::nullopt;
}

ProxySettings ProxySettings::forClient() const
{
    if (Use)
        return *this;
    // A fresh object has no address, user or password.
    ProxySettings none;
    none.Port = 21;
    return none;
}
