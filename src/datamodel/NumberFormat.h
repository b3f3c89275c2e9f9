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

// The program's number format, set by InitNumberFormat from the system locale.
extern NumberFormat Program_Number_Format;
void InitNumberFormat();

// A number with the given decimals in the program's format (grouped when asked).
QString FormatLocalNumber(double value, int decimals, bool grouped = false);
// Reads a number written in the program's format (grouping allowed); ok false when it is not one.
double ParseLocalNumber(const QString& text, bool* ok);
