// The simulated drive's monitors over a minute of its clock, seen as the program sees them: the
// drive record of the standard database with each monitor's range refreshed as the monitoring
// windows refresh it, and the values converted as they convert them.
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DropDownList.h"
#include "datamodel/MonitorInfo.h"
#include "datamodel/MonitorRange.h"
#include "datamodel/Project.h"
#include "datamodel/SignalList.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivesim/RegisterMap.h"
#include "monitoring/TrendScaling.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr double Minute = 60.0;
constexpr double Step = 0.1; // seconds between two looks

class DriveSimMonitors : public ::testing::Test
{
protected:
    // The program's record of the series' first drive, which drivesim serves by default, or of
    // the model with that kVA code and the region (initialization mode) of that value, given to
    // the record as the program gives them a connected drive's.
    void loadRecord(int series, int kVAval = -1, int region = -1)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"), database));
        ASSERT_EQ(folder.Open(prompter), DatabaseOpenResult::Opened);
        Drive_Prm_Array& d = record();
        d.Series_Index = series;
        d.Version_Index = d.Model_Index = d.Control_Method_Index = 1;
        d.Init_Mode_Index = folder.database.Catalogue.Series_List[series].Init_Mode_Count() > 0 ? 1 : 0;
        ASSERT_TRUE(changes.PrepareDriveData(1));
        if (region >= 0) {
            const int mode = folder.database.Catalogue.FindInitMode(series, region);
            ASSERT_GT(mode, 0) << region;
            ASSERT_TRUE(changes.ChangeInitMode(1, mode));
        }
        if (kVAval >= 0) {
            const int model = folder.database.Catalogue.FindModel(series, kVAval);
            ASSERT_GT(model, 0) << kVAval;
            ASSERT_TRUE(changes.ChangeDriveModel(1, model));
        }
        for (int i = 1; i <= d.Monitor_Count(); ++i)
            UpdateMonitorRange(d, i);
        seriesName = folder.database.Catalogue.Series_List[series].SeriesName.toStdString();
        model = kVAval;
        initMode = region;
    }

    RegisterMap drive(const QString& file, bool running, bool reverse = false)
    {
        RegisterMap map;
        RegisterMap::DriveChoice choice;
        choice.series = seriesName;
        choice.model = model;
        choice.initMode = initMode;
        choice.running = running;
        choice.reverse = reverse;
        std::string error;
        EXPECT_TRUE(map.loadDatabase(file.toStdString(), choice, error)) << error;
        return map;
    }

    // The monitors that show a measured value: not a status or terminal bit, not a fault code and
    // not the status word that the bits share.
    std::vector<int> valueMonitors()
    {
        const Drive_Prm_Array& d = record();
        std::set<int> statusWords;
        for (const MON_Rec& m : d.Monitors)
            if (m.fixed_id >= 1010 && m.fixed_id <= 1015)
                statusWords.insert(m.Address);
        std::vector<int> out;
        for (int i = 1; i <= d.Monitor_Count(); ++i) {
            const MON_Rec& m = d.Monitors[i];
            if (m.DispType != 6 && !(m.GroupID == 2 && m.DispType == 9) && !statusWords.count(m.Address))
                out.push_back(i);
        }
        return out;
    }

    monitor_info shown(RegisterMap& map, int monitor, double seconds)
    {
        MON_Rec& m = record().Monitors[monitor];
        m.Raw_Value = map.read(static_cast<uint16_t>(m.Address), seconds);
        return GetMonitorInfo(m, false);
    }

    int monitorNamed(const char* constant)
    {
        for (int i = 1; i <= record().Monitor_Count(); ++i)
            if (record().Monitors[i].Constant == QLatin1String(constant))
                return i;
        ADD_FAILURE() << constant;
        return 1;
    }

    Drive_Prm_Array& record() { return project.record(1); }

    FixtureProgramFolder folder{FixtureProgramFolder::Files::None};
    const QString database = folder.file(QStringLiteral("PLOX_STD.PLOXDATA"));
    ScriptedPrompter prompter;
    Project project;
    DatabaseIdentityChanges changes{project, folder.database, prompter};
    std::string seriesName;
    int model = -1;
    int initMode = -1;
};

// The same for the first drive of each series.
class DriveSimMonitorsOfEachSeries : public DriveSimMonitors, public ::testing::WithParamInterface<int>
{};

} // namespace

// Every value monitor of both series stays inside the range its gauge and chart channel show,
// whether the program has built the version's derived tables into the file yet or not; each one
// not tied to the motor sweeps most of the middle of it within a minute. Reading twice at one
// moment gives one value: the poll rate does not change the signal.
TEST_P(DriveSimMonitorsOfEachSeries, EveryValueMonitorMovesInsideItsRangeWithinAMinute)
{
    loadRecord(GetParam());
    const std::vector<int> monitors = valueMonitors();
    ASSERT_GE(monitors.size(), 40u);
    for (const QString& file : {QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"), database}) {
        SCOPED_TRACE(file.toStdString());
        RegisterMap map = drive(file, true);
        int free = 0;
        for (int i : monitors) {
            const MON_Rec& m = record().Monitors[i];
            const monitor_info first = shown(map, i, 0);
            const double lo = first.Min_Value, hi = first.Max_Value;
            double low = first.Value, high = first.Value;
            for (double t = 0; t <= Minute; t += Step) {
                const monitor_info now = shown(map, i, t);
                if (now.Value < lo || now.Value > hi || shown(map, i, t).Value != now.Value) {
                    ADD_FAILURE() << m.Constant.toStdString() << " at " << t << " s: " << now.Value
                                  << " outside " << lo << ".." << hi << ", or another value at once";
                    break;
                }
                low = std::min(low, now.Value);
                high = std::max(high, now.Value);
            }
            const SimRegister& r = map.registers.at(static_cast<uint16_t>(m.Address));
            if (r.wave < 0 || map.waves[static_cast<size_t>(r.wave)].quantity != MotorQuantity::None)
                continue;
            ++free;
            // At least half of the band from 20 % to 80 %.
            EXPECT_GE(high - low, 0.5 * 0.6 * (hi - lo))
                << m.Constant.toStdString() << " " << lo << ".." << hi;
        }
        EXPECT_GE(free, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(StandardDatabase, DriveSimMonitorsOfEachSeries, ::testing::Values(1, 2));

// A stopped motor: speed, frequency, current, power, torque and output voltage read 0; the DC bus
// holds a steady value; a temperature goes on moving.
TEST_F(DriveSimMonitors, AStoppedDriveRestsTheMonitorsOfMotion)
{
    loadRecord(1);
    RegisterMap map = drive(database, false);
    enum class Rest
    {
        Zero,
        Steady,
        Moves
    };
    const std::vector<std::pair<const char*, Rest>> cases = {
        {"U1-01", Rest::Zero},   // frequency reference
        {"U1-02", Rest::Zero},   // output frequency
        {"U1-03", Rest::Zero},   // output current
        {"U1-05", Rest::Zero},   // motor speed
        {"U1-06", Rest::Zero},   // output voltage reference
        {"U1-08", Rest::Zero},   // output power
        {"U1-09", Rest::Zero},   // torque reference
        {"U6-01", Rest::Zero},   // motor secondary current, in percent
        {"U1-07", Rest::Steady}, // DC bus voltage
        {"U4-08", Rest::Moves},  // heatsink temperature
    };
    for (const auto& [constant, rest] : cases) {
        const int i = monitorNamed(constant);
        const monitor_info first = shown(map, i, 0);
        std::set<double> values;
        for (double t = 0; t <= Minute; t += Step)
            values.insert(shown(map, i, t).Value);
        switch (rest) {
        case Rest::Zero:
            EXPECT_EQ(values, std::set<double>{0.0}) << constant;
            break;
        case Rest::Steady:
            EXPECT_EQ(values.size(), 1u) << constant;
            EXPECT_GT(first.Value, first.Min_Value + 0.2 * (first.Max_Value - first.Min_Value)) << constant;
            EXPECT_LT(first.Value, first.Max_Value - 0.2 * (first.Max_Value - first.Min_Value)) << constant;
            break;
        case Rest::Moves:
            EXPECT_GT(values.size(), 10u) << constant;
            break;
        }
    }
    // Whatever its number, a monitor in hertz, amperes or kilowatts reads 0.
    for (int i : valueMonitors()) {
        const monitor_info info = shown(map, i, 12.3);
        if (info.Unit_Text == QLatin1String("Hz") || info.Unit_Text == QLatin1String("A") ||
            info.Unit_Text == QLatin1String("kW")) {
            EXPECT_EQ(info.Value, 0.0) << record().Monitors[i].Constant.toStdString();
        }
    }
}

// The output frequency's range is the maximum frequency the drive holds: a new maximum written to
// the drive narrows the wave with it, as the program's gauge narrows after reading it back.
TEST_F(DriveSimMonitors, ARangeFromAParameterFollowsItsValueOnTheDrive)
{
    loadRecord(1);
    RegisterMap map = drive(database, true);
    const int output = monitorNamed("U1-02");
    const MON_Rec& m = record().Monitors[output];
    ASSERT_GT(m.MaxTag_Parameter, 0);
    const PRM_Rec& maximum = record().Parameters[m.MaxTag_Parameter];
    const int before = m.MaxRange;
    map.registers.at(static_cast<uint16_t>(maximum.Address)).value =
        static_cast<uint16_t>(maximum.VAL.Committed / 2);
    int high = 0;
    for (double t = 0; t <= Minute; t += Step)
        high = std::max<int>(high, map.read(static_cast<uint16_t>(m.Address), t));
    EXPECT_LE(high, before / 2 * 0.8 + 1);
    EXPECT_GE(high, before / 2 * 0.7);
}

namespace {

// A drive of one model running one way.
struct MotionCase
{
    int series;
    int kVAval;
    int region; // initialization mode: 0 50 Hz, 1 and 2 60 Hz
    int classVoltage;
    bool reverse;
    double busLow, busHigh; // the DC bus of the class: the peak of its mains
};

class DriveSimMotorOfEachModel : public DriveSimMonitors, public ::testing::WithParamInterface<MotionCase>
{};

std::string motionName(const ::testing::TestParamInfo<MotionCase>& info)
{
    const MotionCase& c = info.param;
    return (c.series == 1 ? std::string("TVC") : std::string("TVH")) + std::to_string(c.kVAval) + "_" +
           "Region" + std::to_string(c.region) + "_" + std::to_string(c.classVoltage) + "V_" +
           (c.reverse ? "Reverse" : "Forward");
}

} // namespace

// The monitors of a running drive move together, as one drive's do, over a minute: the motor
// turns a little slower than the output frequency and in the drive's direction, the output voltage
// lies on the V/f line up to the class's voltage, the DC bus sits at the peak of the class's mains,
// and the first six signals the trend recorder offers stay on its 0 - 120 % axis. The drive holds
// the ratings the program gives the model, so they agree once the program reads them back.
TEST_P(DriveSimMotorOfEachModel, MovesAsOneDrive)
{
    const MotionCase c = GetParam();
    loadRecord(c.series, c.kVAval, c.region);
    const Drive_Prm_Array& d = record();
    const Inverter_Model_Rec& modelRec =
        folder.database.Catalogue.Series_List[c.series].Models[d.Model_Index];
    ASSERT_EQ(modelRec.Voltage, c.classVoltage);
    RegisterMap map = drive(database, true, c.reverse);

    const int outputFrequency = monitorNamed("U1-02"), speed = monitorNamed("U1-05");
    const int voltage = monitorNamed("U1-06"), bus = monitorNamed("U1-07");
    const MON_Rec& voltageRec = d.Monitors[voltage];
    ASSERT_GT(voltageRec.MaxTag_Parameter, 0);
    // Maximum and base frequency, rated current and power, input voltage, and the output voltage's
    // maximum: the drive's values are the record's.
    std::vector<int> rated = {voltageRec.MaxTag_Parameter};
    for (const int fixedId : {40, 41, 16, 81, 43})
        rated.push_back(d.SpecialParameter(fixedId));
    for (const int p : rated) {
        ASSERT_GT(p, 0);
        const PRM_Rec& prm = d.Parameters[p];
        EXPECT_EQ(map.read(static_cast<uint16_t>(prm.Address), 0), prm.VAL.Committed)
            << prm.Constant.toStdString();
    }
    const PRM_Rec& base = d.Parameters[d.SpecialParameter(41)];
    const double baseFrequency = base.VAL.Committed * base.UnitCoef.Committed;

    // The reverse lamp follows the direction.
    ASSERT_GT(d.Status_Monitor[1], 0);
    const MON_Rec& reverseLamp = d.Monitors[d.Status_Monitor[1]];
    MON_Rec status = reverseLamp;
    status.Raw_Value = map.read(static_cast<uint16_t>(reverseLamp.Address), 0);
    EXPECT_EQ(GetMonitorInfo(status, true).Bit, c.reverse);

    DropDownList chooser;
    SignalMap signalMap;
    FillSignalList(d, chooser, signalMap);
    ASSERT_GE(signalMap.size(), 7u);

    const double direction = c.reverse ? -1 : 1;
    // The first moment that fails tells the fault; the rest of the minute would repeat it.
    for (double t = 0; t <= Minute && !HasFailure(); t += Step) {
        SCOPED_TRACE(t);
        const double f = shown(map, outputFrequency, t).Value;
        ASSERT_GT(f, 5.0);
        const double n = shown(map, speed, t).Value;
        EXPECT_EQ(std::signbit(n), std::signbit(direction)) << n;
        EXPECT_LE(std::abs(n), f + 0.1);
        EXPECT_GE(std::abs(n), 0.95 * f - 0.1);
        const double expected = c.classVoltage * std::min(1.0, f / baseFrequency);
        EXPECT_NEAR(shown(map, voltage, t).Value, expected, 1.0) << f << " Hz";
        const double v = shown(map, bus, t).Value;
        EXPECT_GE(v, c.busLow);
        EXPECT_LE(v, c.busHigh);
        if (c.reverse)
            continue;
        for (size_t item = 1; item <= 6; ++item) {
            const monitor_info info = shown(map, signalMap[item], t);
            const double percent = TrendPercent(info.Value, info.Min_Value, info.Max_Value);
            EXPECT_GE(percent, 0.0) << info.Constant.toStdString() << " " << info.Value;
            EXPECT_LE(percent, 120.0) << info.Constant.toStdString() << " " << info.Value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    StandardDatabase, DriveSimMotorOfEachModel,
    // The first and last model of each series, and each series' last region.
    ::testing::Values(MotionCase{1, 33, 0, 200, false, 280, 330}, MotionCase{1, 71, 0, 400, false, 540, 650},
                      MotionCase{2, 74, 2, 400, false, 540, 650}, MotionCase{2, 86, 0, 400, false, 540, 650},
                      MotionCase{1, 33, 1, 200, true, 280, 330}, MotionCase{2, 75, 0, 400, true, 540, 650}),
    motionName);
