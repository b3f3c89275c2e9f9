/*
 * Tests how GetMonitorInfo turns a monitor's 16-bit raw reading into a signed, scaled value with
 * its text, range, decimals and unit suffix, and how bit mode reads a single bit instead. It also
 * tests how FindMonitorAlarm matches a fault-history reading to an alarm record, and which
 * monitors FillSignalList offers as signals together with the map from list position to monitor
 * index. The fixture adds monitors to the current drive with a maximum range of 1000 and a unit
 * coefficient of 1, so each case sets only what it varies.
 */
#include "datamodel/MonitorInfo.h"

#include "ValueFixture.h"
#include "datamodel/DropDownList.h"
#include "datamodel/SignalList.h"

class MonitorInfoTest : public ValueFixture
{
protected:
    // MonName is built from the constant, so list texts such as "U1-03 Monitor U1-03" can be
    // predicted.
    MON_Rec& addMonitor(const QString& constant, int groupId = 1, int dispType = 1)
    {
        MON_Rec& m = *record().Monitors.add();
        m.Constant = constant;
        m.MonName = QStringLiteral("Monitor ") + constant;
        m.GroupID = groupId;
        m.DispType = dispType;
        m.MaxRange = 1000;
        m.UnitCoef.Initialise(1);
        return m;
    }
};

TEST_F(MonitorInfoTest, SignRuleAndScaling)
{
    struct Case
    {
        const char* what;
        int minRange, maxRange, dispType;
        double coef;
        int raw;
        double value;
    };
    // A raw reading above 0x8000 becomes raw minus 65536 unless the maximum range is itself above
    // 0x8000, so 65236 gives -300 and then -30.0, while 50000 under a 60000 maximum stays
    // positive. Display type 10 scales raw by range/8192, so 4096*400/8192 = 200 and then 20.0 at
    // a coefficient of 0.1. A coefficient of zero or below leaves the raw number unscaled.
    const Case cases[] = {
        {"negative range", -300, 300, 1, 0.1, 65236, -30.0},
        {"range above the sign bit", 0, 60000, 1, 0.1, 50000, 5000.0},
        {"range below the sign bit", 0, 1000, 1, 0.1, 65535, -0.1},
        {"exactly 0x8000 is not above it", 0, 1000, 1, 1, 0x8000, 32768},
        {"sign bit clear", -300, 300, 1, 1, 300, 300},
        {"display type 10", 0, 400, 10, 0.1, 4096, 20.0},
        {"display type 10 does not overflow", 0, 60000, 10, 1, 60000, 60000.0 * 60000.0 / 8192},
        {"display type 10 negative", -400, 400, 10, 1, 0xF000, -4096.0 * 400 / 8192},
        {"coefficient 0 leaves it raw", 0, 1000, 1, 0, 123, 123},
        {"negative coefficient leaves it raw", 0, 1000, 1, -2, 123, 123},
    };
    for (const Case& c : cases) {
        MON_Rec& m = addMonitor(QStringLiteral("U1-01"), 1, c.dispType);
        m.MinRange = c.minRange;
        m.MaxRange = c.maxRange;
        m.UnitCoef.Initialise(c.coef);
        m.Raw_Value = c.raw;
        // Each case adds another monitor rather than reusing one, so every case starts from the
        // fixture's defaults.
        EXPECT_DOUBLE_EQ(GetMonitorInfo(m, false).Value, c.value) << c.what;
    }
}

TEST_F(MonitorInfoTest, TextsAndFields)
{
    MON_Rec& m = addMonitor(QStringLiteral("U1-02"));
    m.MinRange = -100;
    m.MaxRange = 4000;
    m.UnitCoef.Initialise(0.01);
    m.UnitDigit.Initialise(-2);
    m.UnitName = QStringLiteral("Hz");
    m.Raw_Value = 65535 - 1233; // -12.34
    struct Case
    {
        int dispType;
        const char* text;
    };
    // 65535-1233 is -1234 after the sign rule and -12.34 after the coefficient. Display types 0, 1
    // and 7 print it signed, 2 prints the whole magnitude, 4 prints the magnitude with decimals,
    // and 5 prints the scaled whole value -12 as 16-bit hex, FFF4.
    const Case cases[] = {{1, "-12.34"}, {0, "-12.34"}, {2, "12"}, {4, "12.34"}, {7, "-12.34"}, {5, "FFF4"}};
    for (const Case& c : cases) {
        m.DispType = c.dispType;
        EXPECT_EQ(GetMonitorInfo(m, false).Value_Text, QString::fromLatin1(c.text)) << c.dispType;
    }
    const monitor_info info = GetMonitorInfo(m, false);
    EXPECT_EQ(info.Constant, QStringLiteral("U1-02"));
    EXPECT_EQ(info.MonName, QStringLiteral("Monitor U1-02"));
    // The range is scaled by the same coefficient, -100*0.01 and 4000*0.01, and a UnitDigit of -2
    // gives two decimals.
    EXPECT_DOUBLE_EQ(info.Min_Value, -1.0);
    EXPECT_DOUBLE_EQ(info.Max_Value, 40.0);
    EXPECT_EQ(info.Decimals, 2);
    EXPECT_EQ(info.Unit_Suffix, QStringLiteral(" Hz"));

    // Display type 5 is still in force from the loop, and with a maximum of 255 the hex text
    // shrinks to two digits.
    m.MaxRange = 255;
    m.MinRange = 0;
    m.UnitCoef.Initialise(1);
    m.Raw_Value = 0xAB;
    EXPECT_EQ(GetMonitorInfo(m, false).Value_Text, QStringLiteral("AB"));
    m.UnitName.clear();
    // The suffix carries a leading space before the unit name and is a null string when there is
    // no unit name.
    EXPECT_EQ(GetMonitorInfo(m, false).Unit_Suffix, QString());
}

TEST_F(MonitorInfoTest, BitMode)
{
    MON_Rec& m = addMonitor(QStringLiteral("U1-10"), 3, 1);
    m.UnitDigit.Initialise(2);
    struct Case
    {
        int bitPosition;
        int raw;
        bool bit;
    };
    // The bit at BitPosition of the raw reading is tested, with 0xFFFB clearing bit 2. Positions
    // -1 and 40 read as set even when raw is 0, while 31 reads the real bit.
    const Case cases[] = {{3, 8, true}, {3, 7, false},      {40, 0, true},  {-1, 0, true},
                          {0, 1, true}, {15, 0x8000, true}, {31, 0, false}, {2, 0xFFFB, false}};
    for (const Case& c : cases) {
        m.BitPosition = c.bitPosition;
        m.Raw_Value = c.raw;
        const monitor_info info = GetMonitorInfo(m, true);
        EXPECT_EQ(info.Bit, c.bit) << c.bitPosition << " " << c.raw;
        // In bit mode the text has no decimal point even though UnitDigit is 2. The last case
        // leaves raw at 0xFFFB, which is -5 after the sign rule.
        EXPECT_FALSE(info.Value_Text.contains(QLatin1Char('.')));
    }
    // The same monitor outside bit mode keeps its decimals.
    EXPECT_EQ(GetMonitorInfo(m, false).Value_Text, QStringLiteral("-5.00"));
}

TEST_F(MonitorInfoTest, FaultOfAFaultHistoryMonitor)
{
    MON_Rec& m = addMonitor(QStringLiteral("U2-01"), 2);
    ALARM_Rec* oc = record().Alarms.add();
    *oc = {7, QStringLiteral("Overcurrent"), QStringLiteral("oC")};
    ALARM_Rec* twin = record().Alarms.add();
    *twin = {7, QStringLiteral("Second"), QStringLiteral("xx")};
    m.Raw_Value = 7;
    const ALARM_Rec found = FindMonitorAlarm(record(), m);
    EXPECT_EQ(found.AlarmID, 7);
    EXPECT_EQ(found.AlarmName, QStringLiteral("Overcurrent"));
    m.Raw_Value = 0;
    const ALARM_Rec none = FindMonitorAlarm(record(), m);
    // A reading that matches no alarm gives a placeholder record with ID -1 and "-" for name and
    // code.
    EXPECT_EQ(none.AlarmID, -1);
    EXPECT_EQ(none.AlarmName, QStringLiteral("-"));
    EXPECT_EQ(none.AlarmCode, QStringLiteral("-"));
}

TEST_F(MonitorInfoTest, SignalListAndMap)
{
    DropDownList chooser;
    // The map starts with unrelated content, and FillSignalList replaces it rather than appending.
    SignalMap map{9, 9, 9};
    EXPECT_TRUE(FillSignalList(record(), chooser, map));
    ASSERT_EQ(chooser.count(), 1);
    // With no monitors, only the "No Signal Selected" entry is offered, and the map ties it to 0.
    EXPECT_EQ(chooser.Items[0].Text, QStringLiteral("No Signal Selected"));
    EXPECT_EQ(map, SignalMap{0});

    addMonitor(QStringLiteral("U1-01"), 1, 1);   // 1: signal
    addMonitor(QStringLiteral("U1-02"), 0, 1);   // 2: group 0
    addMonitor(QStringLiteral("U1-03"), 7, 99);  // 3: signal
    addMonitor(QStringLiteral("U1-04"), 8, 1);   // 4: group 8
    addMonitor(QStringLiteral("U1-05"), 1, 100); // 5: display type 100
    for (int t : {6, 7, 8, 9})
        addMonitor(QStringLiteral("U1-T%1").arg(t), 1, t); // 6..9: not signals
    addMonitor(QStringLiteral("U1-10"), 2, 10);            // 10: signal
    FillSignalList(record(), chooser, map);
    // Monitors 1, 3 and 10 pass. Groups 0 and 8, display types 6 to 9 and display type 100 are
    // left out, while types 1, 10 and 99 are kept. Each map entry and item Value is the monitor's
    // index.
    EXPECT_EQ(map, (SignalMap{0, 1, 3, 10}));
    ASSERT_EQ(chooser.count(), 4);
    EXPECT_EQ(chooser.Items[2].Text, QStringLiteral("U1-03 Monitor U1-03"));
    EXPECT_EQ(chooser.Items[3].Value, 10);
}

TEST_F(MonitorInfoTest, SignalMapHoldsAFullDriveOfSignals)
{
    for (int i = 0; i < Drive_Prm_Array::MaxMonitors; ++i)
        addMonitor(QStringLiteral("U%1").arg(i));
    DropDownList chooser;
    SignalMap map;
    FillSignalList(record(), chooser, map);
    // 500 monitors plus the no-signal entry give 501 entries, and the last one maps to monitor
    // 500.
    EXPECT_EQ(map.size(), 501u);
    EXPECT_EQ(map.back(), 500);
    EXPECT_EQ(chooser.count(), 501);
}
