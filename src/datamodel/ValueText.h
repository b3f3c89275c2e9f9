#pragma once

#include <QString>

// Value texts of parameters and monitors: fixed notation with a point as decimal separator and no
// grouping, whatever the regional settings (the grid, the dialogs, the reports and the files all
// show the same text). Halves round away from zero; a value that rounds to zero has no minus sign.
QString FormatFixed(double value, int decimals);

// Two upper-case hexadecimal digits of the low byte.
QString FormatHexByte(int value);
// The lower 16 bits as four hexadecimal digits in capitals, most significant first.
QString FormatHexWord(int value);
// A byte for a value whose range ends at 255 or below, else a word.
QString FormatHexForRange(int value, int maximum);

// What follows a value text: a blank and the unit, or nothing when there is no unit.
QString UnitSuffix(const QString& unit);
