#pragma once

#include <QColor>
#include <cstdint>
#include <functional>
#include <optional>

// Stored colours keep the byte order of the Windows API: red in the lowest byte, blue in the third.
inline QColor ColorFromStored(uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

inline uint32_t StoredFromColor(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

// Asks the user for a colour, starting from the current one; nothing when cancelled. Tests script it.
using ColorPicker = std::function<std::optional<QColor>(const QColor& current)>;
ColorPicker StandardColorPicker();
