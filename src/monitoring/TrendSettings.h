#pragma once

#include <QString>
#include <array>
#include <cstdint>

class SettingsSection;

// Where the trend window keeps its chart settings.
inline const QString TrendSettingsPath = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\TREND");

// The stored chart settings of the trend window, with their defaults.
struct TrendChartSettings
{
    static constexpr int Channels = 6;

    bool legend = false;
    bool amPm = true;
    int grid = 0; // GridSelect item 0..5
    // Trace colours in the Windows API byte order (red lowest).
    std::array<uint32_t, Channels> colors = {255, 16711680, 0, 32768, 8388736, 16776960};
    int yScale = 0;   // YAXISRANGING item 0..1
    int timeBase = 1; // TimeBase item 0..19
    int knob = 50;    // PKNOB position 1..100
    bool autoY = true;
    bool maxY = true;
    bool minY = true;
    bool realValues = false;
    std::array<int, Channels> widths = {1, 1, 1, 1, 1, 1}; // W1..W6 item 0..3
};

// Reads every setting; a value out of its range takes its fallback, and the Y range, time base and
// span knob are also written back then.
TrendChartSettings LoadTrendSettings(SettingsSection& reg);
// Writes what the window stores when it closes (not the colours, which are stored when changed).
void SaveTrendSettings(SettingsSection& reg, const TrendChartSettings& settings);
// Stores one channel's colour (1..6) at once.
void WriteTrendColor(SettingsSection& reg, int channel, uint32_t color);

// A trace width of a W1..W6 item: "1X" 2 .. "4X" 8.
inline int TrendTraceWidth(int item)
{
    return 2 * (item + 1);
}
