/*
 * Tests the trend chart's pure helpers and its stored settings. A time-base item and a knob
 * position give a span in days with its labels, and tables decide which controls are enabled in
 * normal and in playback trending. Parsers take trigger levels and sample rates, and the loader
 * reads stored settings with range checks. Settings go through an in-memory backend under fixed
 * registry-style keys, so each case starts from an empty store and can inspect what loading wrote
 * back.
 */
#include "datamodel/SettingsSection.h"
#include "monitoring/TrendControls.h"
#include "monitoring/TrendNumbers.h"
#include "monitoring/TrendSettings.h"
#include "monitoring/TrendTimeBase.h"
#include "platform/SettingsBackend.h"

#include <gtest/gtest.h>

namespace {

// The single chart settings live under this key; widths and colours use sibling keys per signal.
const QString Osc = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\TREND\\OSC");

} // namespace

TEST(TrendTimeBase, SpanAndLabelsFollowItemAndKnob)
{
    struct Case
    {
        int item, knob;
        double span;
        const char* spanLabel;
        const char* minimumLabel;
    } cases[] = {
        {3, 1, 0.0000069444, "0.01 min", "0.01"}, {2, 50, 0.00017361, "15.00 s", "0.30"},
        {0, 100, 0.00011574, "10.00 s", "0.10"},  {19, 100, 0.9999936, "24.00 hr", "0.24"},
        {14, 50, 0.0416664, "1.00 hr", "0.02"},   {-1, 50, TrendStartSpanDays, "", ""},
        {20, 50, TrendStartSpanDays, "", ""},
    };
    for (const Case& c : cases) {
        // Knob 100 gives the item's full span and the knob scales it linearly: item 2 at 50 gives
        // 15 s = 15/86400 = 0.00017361 days, so its full span is 30 s and its minimum label, one
        // hundredth of that, is "0.30".
        const TrendTimeBase t = TimeBaseFor(c.item, c.knob);
        EXPECT_NEAR(t.spanDays, c.span, 1e-12) << c.item << "@" << c.knob;
        // Items outside 0..19 fall back to TrendStartSpanDays with empty labels.
        EXPECT_EQ(t.spanLabel, QString::fromLatin1(c.spanLabel)) << c.item << "@" << c.knob;
        EXPECT_EQ(t.minimumLabel, QString::fromLatin1(c.minimumLabel)) << c.item;
    }
    EXPECT_EQ(TrendTimeBaseText(0), QStringLiteral("10 s"));
    EXPECT_EQ(TrendTimeBaseText(19), QStringLiteral("24 hrs"));
}

TEST(TrendControls, EveryFlagCombinationInBothRefreshes)
{
    for (int bits = 0; bits < 16; ++bits) {
        // Each of the four low bits sets one flag, so the 16 values cover every combination.
        const TrendFlags f{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        const bool R = f.running, P = f.projectActive, Rec = f.recording, PB = f.playback;
        SCOPED_TRACE(testing::Message() << "R=" << R << " P=" << P << " Rec=" << Rec << " PB=" << PB);

        const TrendControlStates n = Ena_disable_controls_normal_trending(f);
        EXPECT_EQ(n.start, !R && P);
        EXPECT_EQ(n.stop, R && P);
        EXPECT_EQ(n.recordOn, !Rec && !R && P);
        EXPECT_EQ(n.recordOff, Rec && !R && P);
        // Open, Save, triggering and Clear depend only on running; a project matters only for
        // Start, Stop, recording and Demo.
        EXPECT_EQ(n.open, !R);
        EXPECT_EQ(n.save, !R) << "Save stays usable without a project";
        EXPECT_EQ(n.triggering, !R);
        EXPECT_EQ(n.demo, !R && P);
        EXPECT_EQ(n.clear, !R);
        EXPECT_EQ(n.choosers, std::optional<bool>(!R));
        // Normal trending never shows the playback controls and always selects the Trender tab.
        EXPECT_FALSE(n.playbackButtons);
        EXPECT_FALSE(n.playbackPanel);
        EXPECT_EQ(n.tab, TrendRibbonTab::Trender);

        const TrendControlStates p = Ena_disable_controls_playback_trending(f);
        // In playback, Start and Stop follow the playback flag instead of running, while Open and
        // Save still follow running.
        EXPECT_EQ(p.start, !PB && P);
        EXPECT_EQ(p.stop, PB);
        EXPECT_EQ(p.recordOn, n.recordOn);
        EXPECT_EQ(p.recordOff, n.recordOff);
        EXPECT_EQ(p.open, !R);
        EXPECT_EQ(p.save, !R);
        EXPECT_EQ(p.demo, !R && P);
        EXPECT_EQ(p.clear, !R && P);
        EXPECT_EQ(p.choosers, std::nullopt) << "playback leaves the choosers alone";
        EXPECT_EQ(p.playbackButtons, PB);
        EXPECT_EQ(p.playbackPanel, PB);
        // Keep leaves the ribbon on whatever tab it shows when playback is off.
        EXPECT_EQ(p.tab, PB ? TrendRibbonTab::Playback : TrendRibbonTab::Keep);
    }
}

TEST(TrendNumbers, TriggerLevelTakesOnlyWellFormedNumbers)
{
    struct Case
    {
        const char* text;
        std::optional<double> level;
    } cases[] = {
        {"12.5", 12.5}, {"-3", -3.0}, {"0.", 0.0}, {".5", 0.5},   {"-.25", -0.25}, {"12345678", 12345678.0},
        {"", {}},       {"-", {}},    {".", {}},   {"1.2.3", {}}, {"12a", {}},     {"1-2", {}},
        {"1,5", {}},    {" 1", {}},   {"1e3", {}},
    };
    // Only digits with an optional leading minus and at most one point are taken; a bare sign or
    // point, a comma, a leading space, a second sign or an exponent give no value.
    for (const Case& c : cases)
        EXPECT_EQ(ParseTriggerLevel(QString::fromLatin1(c.text)), c.level) << c.text;
    // The level is printed with two decimals and cut to 10 characters, so -12345678.00 loses its
    // "00".
    EXPECT_EQ(TriggerLevelText(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(TriggerLevelText(-12345678.0), QStringLiteral("-12345678.")) << "cut to 10 characters";
}

TEST(TrendNumbers, SampleRateIsAWholeNumberFromOneTo9999)
{
    struct Case
    {
        const char* text;
        std::optional<uint16_t> rate;
    } cases[] = {
        {"0", 1},   {"1", 1}, {"4", 4},   {"9999", 9999}, {"10000", {}},
        {"-5", {}}, {"", {}}, {"4x", {}}, {"0004", 4},    {"+4", {}},
    };
    // "0" is raised to 1 rather than refused, leading zeros are allowed, a plus sign is not, and
    // anything over 9999 is refused.
    for (const Case& c : cases)
        EXPECT_EQ(ParseSampleRate(QString::fromLatin1(c.text)), c.rate) << c.text;

    struct Item
    {
        int item;
        uint16_t divider;
    } items[] = {{0, 1}, {1, 5}, {2, 10}, {3, 15}, {4, 20}, {5, 4}, {-1, 10}, {6, 10}};
    for (const Item& i : items)
        EXPECT_EQ(RecordDividerFor(i.item, 4), i.divider) << i.item;
    // A custom rate of 0 still gives divider 1, never 0.
    EXPECT_EQ(RecordDividerFor(CustomRateItem, 0), 1);
}

TEST(TrendSettings, DefaultsWhenNothingIsStored)
{
    MemorySettingsBackend store;
    SettingsSection reg(store);
    // An empty store loads the same values as a default-constructed TrendChartSettings.
    const TrendChartSettings s = LoadTrendSettings(reg);
    const TrendChartSettings d;
    EXPECT_EQ(s.legend, false);
    EXPECT_EQ(s.amPm, true);
    EXPECT_EQ(s.colors, d.colors);
    EXPECT_EQ(s.colors[0], 255u);
    EXPECT_EQ(s.timeBase, 1);
    EXPECT_EQ(s.knob, 50);
    EXPECT_EQ(s.widths, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(store.keyExists(Osc)) << "defaults are not written";
}

TEST(TrendSettings, ValuesOutOfRangeFallBackAndSomeAreWrittenBack)
{
    struct Case
    {
        const char* name;
        const char* stored;
        int loaded;
        const char* afterLoad; // what the store holds afterwards
    } cases[] = {
        {"Grid", "5", 5, "5"},           {"Grid", "6", 0, "6"},
        {"Grid", "-1", 0, "-1"},         {"YSCALE", "1", 1, "1"},
        {"YSCALE", "2", 0, "0"},         {"YSCALE", "-1", 0, "0"},
        {"TIMEBASE", "0", 0, "0"},       {"TIMEBASE", "19", 19, "19"},
        {"TIMEBASE", "20", 1, "1"},      {"TIMEBASE", "-1", 1, "1"},
        {"TIMEBASE_KNB", "1", 1, "1"},   {"TIMEBASE_KNB", "100", 100, "100"},
        {"TIMEBASE_KNB", "0", 50, "50"}, {"TIMEBASE_KNB", "101", 50, "50"},
        {"TIMEBASE", "x", 1, "x"},
    };
    // Grid outside 0..5 loads 0 but keeps its stored text; YSCALE outside 0..1, TIMEBASE outside
    // 0..19 and a knob outside 1..100 load their defaults and write them back; a non-numeric
    // TIMEBASE loads the default without being rewritten.
    for (const Case& c : cases) {
        // A fresh store for each case, so one case's write-back cannot leak into the next.
        MemorySettingsBackend store;
        const QString name = QString::fromLatin1(c.name);
        store.setValue(Osc, name, QString::fromLatin1(c.stored));
        SettingsSection reg(store);
        const TrendChartSettings s = LoadTrendSettings(reg);
        const int loaded = name == "Grid"       ? s.grid
                           : name == "YSCALE"   ? s.yScale
                           : name == "TIMEBASE" ? s.timeBase
                                                : s.knob;
        EXPECT_EQ(loaded, c.loaded) << c.name << "=" << c.stored;
        EXPECT_EQ(store.value(Osc, name), QString::fromLatin1(c.afterLoad)) << c.name << "=" << c.stored;
    }

    // A bad knob also puts the time base back to its default item.
    MemorySettingsBackend store;
    store.setValue(Osc, "TIMEBASE", "7");
    store.setValue(Osc, "TIMEBASE_KNB", "0");
    SettingsSection reg(store);
    // Item 7 is valid on its own, yet the bad knob resets it to 1 as well.
    EXPECT_EQ(LoadTrendSettings(reg).timeBase, 1);
}

TEST(TrendSettings, WidthsAndColoursOutOfRange)
{
    struct Case
    {
        const char* stored;
        int width;
    } widths[] = {{"0", 0}, {"3", 3}, {"4", 0}, {"-1", 0}};
    // Widths 0..3 are kept; anything else loads 0, not the default 1 that a missing value gives.
    for (const Case& c : widths) {
        MemorySettingsBackend store;
        // Channel 4's width is stored under SIGNAL4 as CHANNELLW4 and lands in widths[3]: 1-based
        // in the store, 0-based in the array.
        store.setValue("SOFTWARE\\TERVANE\\PLOX\\TREND\\SIGNAL4", "CHANNELLW4", c.stored);
        SettingsSection reg(store);
        EXPECT_EQ(LoadTrendSettings(reg).widths[3], c.width) << c.stored;
    }
    struct Colour
    {
        const char* stored;
        uint32_t color;
    } colours[] = {
        {"0", 0}, {"16777215", 16777215}, {"16777216", 16711680}, {"-1", 16711680}, {"blue", 16711680}};
    // Colours 0..16777215 are kept; a larger, negative or non-numeric value loads 16711680.
    for (const Colour& c : colours) {
        MemorySettingsBackend store;
        store.setValue("SOFTWARE\\TERVANE\\PLOX\\TREND\\COLORS", "COLORSIG2", c.stored);
        SettingsSection reg(store);
        EXPECT_EQ(LoadTrendSettings(reg).colors[1], c.color) << c.stored;
    }
}

TEST(TrendSettings, WhatIsSavedLoadsBack)
{
    MemorySettingsBackend store;
    SettingsSection reg(store);
    TrendChartSettings s;
    s.legend = true;
    s.amPm = false;
    s.grid = 4;
    s.yScale = 1;
    s.timeBase = 19;
    s.knob = 1;
    s.autoY = false;
    s.maxY = false;
    s.minY = false;
    s.realValues = true;
    s.widths = {0, 1, 2, 3, 0, 1};
    // WriteTrendColor takes a 1-based channel, so channel 6 comes back in colors[5].
    SaveTrendSettings(reg, s);
    WriteTrendColor(reg, 6, 12345);
    WriteTrendColor(reg, 7, 1); // no seventh channel
    const TrendChartSettings back = LoadTrendSettings(reg);
    EXPECT_EQ(back.legend, true);
    EXPECT_EQ(back.amPm, false);
    EXPECT_EQ(back.grid, 4);
    EXPECT_EQ(back.yScale, 1);
    EXPECT_EQ(back.timeBase, 19);
    EXPECT_EQ(back.knob, 1);
    EXPECT_EQ(back.autoY, false);
    EXPECT_EQ(back.maxY, false);
    EXPECT_EQ(back.minY, false);
    EXPECT_EQ(back.realValues, true);
    EXPECT_EQ(back.widths, s.widths);
    EXPECT_EQ(back.colors[5], 12345u);
    // A false boolean is stored as the text "0".
    EXPECT_EQ(store.value(Osc, "AMPM"), QStringLiteral("0"));
    // Channel 7 is outside the six channels, so no value is written for it.
    EXPECT_FALSE(store.value("SOFTWARE\\TERVANE\\PLOX\\TREND\\COLORS", "COLORSIG7"));
}
