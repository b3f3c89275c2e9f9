#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Numbers the user types into the trend window, always with "." as the decimal point.

// A trigger level: an optional "-", digits, and optionally "." with more digits (at least one digit
// in all). Anything else is refused, so the old level stays.
std::optional<double> ParseTriggerLevel(const QString& text);
// The level as the edit shows it: 2 decimals, at most 10 characters.
QString TriggerLevelText(double level);

// A record divider typed by the user: whole numbers 0..9999, 0 taken as 1. Anything else (a sign,
// a letter, an empty text) is refused.
std::optional<uint16_t> ParseSampleRate(const QString& text);
constexpr uint16_t MaxSampleRate = 9999;

// The divider of a "Rate:" item ("1", "5", "10", "15", "20", "Custom"); "10" for no item.
uint16_t RecordDividerFor(int item, uint16_t customRate);
constexpr int CustomRateItem = 5;
