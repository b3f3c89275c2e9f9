/*
 * Turns numbers into locale-independent texts: fixed-point decimals, hexadecimal bytes and words,
 * and a unit suffix.
 */
#include "datamodel/ValueText.h"

#include <algorithm>
#include <cmath>

QString FormatFixed(double value, int decimals)
{
    // Decimals are clamped to 0 to 15; infinities and NaN fall back to Qt's formatting.
    const int d = std::clamp(decimals, 0, 15);
    if (!std::isfinite(value))
        return QString::number(value, 'f', d);
    // Scaling in long double and rounding with llround gives halves away from zero. 1.25 at 1
    // decimal scales to 12.5 and rounds to 13, giving "1.3". -0.04 rounds to n = 0, so no minus
    // sign appears.
    long double scaled = value;
    for (int i = 0; i < d; ++i)
        scaled *= 10;
    // Beyond the exact range of a 64-bit integer the decimals no longer carry information.
    if (std::fabs(scaled) >= 9.0e15L)
        return QString::number(value, 'f', d);
    const long long n = std::llround(scaled);
    QString digits = QString::number(n < 0 ? -n : n);
    if (d > 0) {
        // Leading zeros make room for the point: n = 5 with 2 decimals becomes "005", then "0.05".
        if (digits.size() <= d)
            digits = QString(d + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - d, QLatin1Char('.'));
    }
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString FormatHexByte(int value)
{
    // Masking shows negatives as two's complement: -1 gives "FF".
    return QStringLiteral("%1").arg(static_cast<unsigned>(value) & 0xFFu, 2, 16, QLatin1Char('0')).toUpper();
}

QString FormatHexWord(int value)
{
    return QStringLiteral("%1")
        .arg(static_cast<unsigned>(value) & 0xFFFFu, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString FormatHexForRange(int value, int maximum)
{
    return maximum <= 255 ? FormatHexByte(value) : FormatHexWord(value);
}

QString UnitSuffix(const QString& unit)
{
    return unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
}
