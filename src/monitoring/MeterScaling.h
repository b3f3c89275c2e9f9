#pragma once

#include <QString>
#include <array>
#include <optional>

class SettingsSection;

// The custom full-scale value of each meter slot (1..6) and whether it is switched on. The maxima
// are stored; the on/off choice lasts for the run only.
struct MeterScaling
{
    static constexpr int Slots = 6;
    static constexpr double Default = 100.0;
    static constexpr double Lowest = 1.0;
    static constexpr double Highest = 2000.0;

    std::array<double, Slots> Monitor_Scale_Max{Default, Default, Default, Default, Default, Default};
    std::array<bool, Slots> Monitor_Scale_Active{};
    int Scale_Signal = 1; // the slot the dialog edits

    static bool validSlot(int slot) { return slot >= 1 && slot <= Slots; }
    // 1-based; the defaults for a slot outside 1..6.
    double maximum(int slot) const;
    bool active(int slot) const;

    // Reads "MSCALE1".."MSCALE6" below the monitor key; unreadable texts keep 100.0.
    void load(SettingsSection& reg);
    // Takes a field text the user accepted for the slot: the value within the limits, rounded to
    // two decimals, is kept and stored as that two-decimal text. False (nothing changes) when the
    // text is no number or the slot is bad.
    bool accept(SettingsSection& reg, int slot, const QString& fieldText, bool activate);
};

namespace MeterScalingText {
inline const QString Key = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\MONITOR");
inline const QString Section = QStringLiteral("SCALE");
QString ValueName(int slot); // "MSCALE" + slot
} // namespace MeterScalingText

// A field text as a number: digits with at most one ".", nothing else. Empty or anything else: none.
std::optional<double> ParseScaleText(const QString& text);
// The limits the field applies on leaving it: above 2000 gives 2000, not above 0 (or no number) gives 1.
double LimitScale(double value);
// Two decimals, "." as the decimal point.
QString FormatScale(double value);
// A field text as leaving the field leaves it: read, limited, two decimals.
QString NormalizeScaleText(const QString& text);
// A stored text as a maximum: "," read as ".", surrounding blanks ignored, clamped to 1..2000;
// a text that is no finite number gives 100.0.
double ReadStoredScale(const QString& text);
