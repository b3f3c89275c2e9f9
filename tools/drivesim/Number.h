#pragma once

#include <string>

// A whole number of an option or a map file: decimal, or hexadecimal after "0x". False unless the
// whole text is the number.
inline bool ParseNumber(const std::string& text, long& value)
{
    try {
        size_t used = 0;
        value = std::stol(text, &used, 0);
        return used == text.size();
    } catch (...) {
        return false;
    }
}
