#pragma once

#include <QChar>
#include <QString>

// The separators of numbers shown to the user. Numbers in files always use "." and no grouping.
struct NumberFormat
{
    QChar Decimal = QLatin1Char('.');
    QChar Thousands = QLatin1Char(',');
};

// The regional separators, unless they are the same character: then "." and ",".
NumberFormat ChooseNumberFormat(QChar decimal, QChar thousands);

// The separators of the system's locale, as ChooseNumberFormat settles them.
NumberFormat SystemNumberFormat();

// A number with the given decimals in the format (grouped when asked).
QString FormatLocalNumber(const NumberFormat& format, double value, int decimals, bool grouped = false);
// Reads a number written in the format (grouping allowed); ok false when it is not one.
double ParseLocalNumber(const NumberFormat& format, const QString& text, bool* ok);
