/*
 * Reads and writes the trend window's chart settings through a SettingsSection. Each function sets
 * Path, opens the section, works on it and closes it again, so none of them depends on an earlier
 * call. Loading checks each value against its range and replaces any bad value. Some of those
 * replacements are also written back, so the stored value is corrected too.
 */
#include "monitoring/TrendSettings.h"

#include "datamodel/SettingsSection.h"

namespace {

const QString Osc = QStringLiteral("OSC");
const QString Colors = QStringLiteral("COLORS");

QString signalSection(int channel)
{
    return QStringLiteral("SIGNAL%1").arg(channel);
}

QString widthName(int channel)
{
    return QStringLiteral("CHANNELLW%1").arg(channel);
}

QString colorName(int channel)
{
    return QStringLiteral("COLORSIG%1").arg(channel);
}

bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

TrendChartSettings LoadTrendSettings(SettingsSection& reg)
{
    TrendChartSettings s;
    // The fallbacks come from a default-built struct, so they follow the member initialisers.
    const TrendChartSettings defaults;
    reg.Path = TrendSettingsPath;
    reg.OpenSection();
    s.legend = reg.ReadBool(Osc, QStringLiteral("LEGEND"), defaults.legend);
    s.amPm = reg.ReadBool(Osc, QStringLiteral("AMPM"), defaults.amPm);
    s.grid = reg.ReadInteger(Osc, QStringLiteral("Grid"), defaults.grid);
    // A bad grid falls back to 0 and is not written back.
    if (!within(s.grid, 0, 5))
        s.grid = 0;
    for (int n = 1; n <= TrendChartSettings::Channels; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        // Colours are stored as decimal text, so the default is passed as text as well.
        const QString text = reg.ReadString(Colors, colorName(n), QString::number(defaults.colors[i]));
        bool ok = false;
        const qlonglong color = text.toLongLong(&ok);
        // Example: "65280" is accepted; "-1", "16777216" or "abc" keep the default colour.
        s.colors[i] =
            ok && color >= 0 && color <= 0xFFFFFF ? static_cast<uint32_t>(color) : defaults.colors[i];
    }
    s.yScale = reg.ReadInteger(Osc, QStringLiteral("YSCALE"), defaults.yScale);
    if (!within(s.yScale, 0, 1)) {
        s.yScale = 0;
        // The corrected Y range is stored so the next load finds a valid value.
        reg.WriteInteger(Osc, QStringLiteral("YSCALE"), s.yScale);
    }
    s.timeBase = reg.ReadInteger(Osc, QStringLiteral("TIMEBASE"), defaults.timeBase);
    if (!within(s.timeBase, 0, 19)) {
        s.timeBase = 1;
        reg.WriteInteger(Osc, QStringLiteral("TIMEBASE"), s.timeBase);
    }
    s.knob = reg.ReadInteger(Osc, QStringLiteral("TIMEBASE_KNB"), defaults.knob);
    if (!within(s.knob, 1, 100)) {
        s.knob = 50;
        // A bad knob also resets the time base to 1, even a valid one, but only the knob is
        // written back.
        s.timeBase = 1;
        reg.WriteInteger(Osc, QStringLiteral("TIMEBASE_KNB"), s.knob);
    }
    s.autoY = reg.ReadBool(Osc, QStringLiteral("AUTOY"), defaults.autoY);
    s.maxY = reg.ReadBool(Osc, QStringLiteral("MAXY"), defaults.maxY);
    s.minY = reg.ReadBool(Osc, QStringLiteral("MINY"), defaults.minY);
    s.realValues = reg.ReadBool(Osc, QStringLiteral("REALVAL"), defaults.realValues);
    for (int n = 1; n <= TrendChartSettings::Channels; ++n) {
        int& width = s.widths[static_cast<size_t>(n - 1)];
        // Widths default to 1 when missing, but an out-of-range width such as 7 becomes 0.
        width = reg.ReadInteger(signalSection(n), widthName(n), 1);
        if (!within(width, 0, 3))
            width = 0;
    }
    reg.CloseSection();
    return s;
}

void SaveTrendSettings(SettingsSection& reg, const TrendChartSettings& s)
{
    reg.Path = TrendSettingsPath;
    reg.OpenSection();
    // Colours are left out here, since WriteTrendColor stores them as they change.
    reg.WriteBool(Osc, QStringLiteral("AMPM"), s.amPm);
    reg.WriteBool(Osc, QStringLiteral("REALVAL"), s.realValues);
    reg.WriteBool(Osc, QStringLiteral("LEGEND"), s.legend);
    reg.WriteInteger(Osc, QStringLiteral("Grid"), s.grid);
    reg.WriteInteger(Osc, QStringLiteral("YSCALE"), s.yScale);
    reg.WriteInteger(Osc, QStringLiteral("TIMEBASE"), s.timeBase);
    reg.WriteInteger(Osc, QStringLiteral("TIMEBASE_KNB"), s.knob);
    reg.WriteBool(Osc, QStringLiteral("AUTOY"), s.autoY);
    reg.WriteBool(Osc, QStringLiteral("MAXY"), s.maxY);
    reg.WriteBool(Osc, QStringLiteral("MINY"), s.minY);
    for (int n = 1; n <= TrendChartSettings::Channels; ++n)
        reg.WriteInteger(signalSection(n), widthName(n), s.widths[static_cast<size_t>(n - 1)]);
    reg.CloseSection();
}

void WriteTrendColor(SettingsSection& reg, int channel, uint32_t color)
{
    // A channel outside 1..6 is ignored and nothing is opened.
    if (channel < 1 || channel > TrendChartSettings::Channels)
        return;
    reg.Path = TrendSettingsPath;
    reg.OpenSection();
    // The colour is written as decimal text, the form LoadTrendSettings parses.
    reg.WriteString(Colors, colorName(channel), QString::number(color));
    reg.CloseSection();
}
