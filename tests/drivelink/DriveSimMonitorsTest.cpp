// The simulated drive's monitors over a minute of its clock, seen as the program sees them: the
// drive record of the standard database with each monitor's range refreshed as the monitoring
// windows refresh it, and the values converted as they convert them.
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/MonitorInfo.h"
#include "datamodel/MonitorRange.h"
#include "datamodel/Project.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivesim/RegisterMap.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr double Minute = 60.0;
constexpr double Step = 0.1; // seconds between two looks

class DriveSimMonitors : public ::testing::Test
{
protected:
    // The program's record of the series' first drive, which drivesim serves by default.
    void loadRecord(int series)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"), database));
        ASSERT_EQ(folder.Open(prompter), DatabaseOpenResult::Opened);
        Drive_Prm_Array& d = record();
        d.Series_Index = series;
        d.Version_Index = d.Model_Index = d.Control_Method_Index = 1;
        d.Init_Mode_Index = folder.database.Catalogue.Series_List[series].Init_Mode_Count() > 0 ? 1 : 0;
        ASSERT_TRUE(changes.PrepareDriveData(1));
        for (int i = 1; i <= d.Monitor_Count(); ++i)
            UpdateMonitorRange(d, i);
        seriesName = folder.database.Catalogue.Series_List[series].SeriesName.toStdString();
    }

    RegisterMap drive(const QString& file, bool running)
    {
        RegisterMap map;
        RegisterMap::DriveChoice choice;
        choice.series = seriesName;
        choice.running = running;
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
};

// The same for the first drive of each series.
class DriveSimMonitorsOfEachSeries : public DriveSimMonitors, public ::testing::WithParamInterface<int>
{};

} // namespace

// Every value monitor of both series stays inside the range its gauge and chart channel show and
// sweeps most of the middle of it within a minute, whether the program has built the version's
// derived tables into the file yet or not. Reading twice at one moment gives one value: the poll
// rate does not change the signal.
TEST_P(DriveSimMonitorsOfEachSeries, EveryValueMonitorMovesInsideItsRangeWithinAMinute)
{
    loadRecord(GetParam());
    const std::vector<int> monitors = valueMonitors();
    ASSERT_GE(monitors.size(), 40u);
    for (const QString& file : {QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"), database}) {
        SCOPED_TRACE(file.toStdString());
        RegisterMap map = drive(file, true);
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
            // At least half of the band from 20 % to 80 %.
            EXPECT_GE(high - low, 0.5 * 0.6 * (hi - lo))
                << m.Constant.toStdString() << " " << lo << ".." << hi;
        }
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
