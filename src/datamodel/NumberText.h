#pragma once

#include <QStringView>
#include <cstdint>

// Whole numbers written by the drive maker, read strictly: no blanks, nothing after the digits.

// Decimal with an optional sign, within the 32-bit range.
bool ParseDecimal32(QStringView text, int32_t& value);
// Hexadecimal digits (either letter case) without a prefix, at most 32 bits, read as two's
// complement: "FFFFFFFF" gives -1.
bool ParseHex32(QStringView digits, int32_t& value);
