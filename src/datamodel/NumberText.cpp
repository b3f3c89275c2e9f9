/*
 * Strict parsers for whole numbers in the 32-bit range. Both accumulate in a 64-bit value and stop
 * as soon as it leaves the range. Each writes its output only when it succeeds.
 */
#include "datamodel/NumberText.h"

#include <climits>

namespace {

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

bool ParseDecimal32(QStringView text, int32_t& value)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // A lone sign is rejected, just like empty text.
    if (text.isEmpty())
        return false;
    int64_t v = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + (u - u'0');
        // One past INT_MAX is allowed so that "-2147483648" can be read. The check after the sign
        // rejects "+2147483648".
        if (v > int64_t(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseHex32(QStringView digits, int32_t& value)
{
    if (digits.isEmpty())
        return false;
    uint64_t v = 0;
    for (QChar c : digits) {
        const int d = HexDigit(c.unicode());
        if (d < 0)
            return false;
        v = v * 16 + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFu)
            return false;
    }
    // Example: "FFFFFFFF" is 4294967295 unsigned and is reinterpreted as -1. "100000000" is
    // rejected at its ninth digit.
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}
