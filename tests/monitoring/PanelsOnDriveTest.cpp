// The monitor and status panels' passes against the simulated drive of the standard database,
// over the real serial link.
#include "RecordingViews.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DropDownList.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SignalList.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/ScriptedCommErrors.h"
#include "monitoring/DriveMonitorReader.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/StatusPanelCore.h"
#include "platform/SettingsBackend.h"
#include "support/DriveSim.h"
#include "support/DriveSimLink.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class PanelsOnDrive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"), database));
        ASSERT_EQ(folder.Open(prompter), DatabaseOpenResult::Opened);
        // The drive the simulator serves by default: the first series and its first version.
        Drive_Prm_Array& d = record();
        d.Series_Index = d.Version_Index = d.Model_Index = d.Control_Method_Index = 1;
        d.Init_Mode_Index = folder.database.Catalogue.Series_List[1].Init_Mode_Count() > 0 ? 1 : 0;
        ASSERT_TRUE(changes.PrepareDriveData(1));
        ASSERT_GT(d.Monitor_Count(), 4);
    }

    Drive_Prm_Array& record() { return project.record(1); }

    void connect(const QStringList& options = {})
    {
        ASSERT_TRUE(sim.start(QStringList{QStringLiteral("--database"), database} + options));
        CommSettings s;
        PointAtDriveSim(s, sim, 3);
        s.Drive_Online = true;
        // Long enough that no reply of the unpaced drive misses it on a busy machine.
        master.replyWindow = std::chrono::milliseconds(500);
        master.attempted = [this](uint8_t function, uint16_t reg, uint16_t) {
            EXPECT_EQ(function, 3);
            attempts.push_back(reg);
        };
        ASSERT_TRUE(OpenPortAtOnce(master, s));
        record().CommSettings = s;
    }

    // The first four monitor signals the choosers offer.
    std::array<int, 4> fourSignals()
    {
        DropDownList list;
        SignalMap map;
        FillSignalList(record(), list, map);
        EXPECT_GE(map.size(), 5u);
        return {map[1], map[2], map[3], map[4]};
    }

    // The registers read one at a time; the identifying reads of several registers after a failed
    // read are left out.
    // The registers the panels asked the link for, an attempt each (a read on the wire may cover
    // neighbouring registers too).
    std::vector<int> requestedRegisters() const { return attempts; }
    std::vector<int> attempts;

    int address(int monitor) { return record().Monitors[monitor].Address; }

    template <typename Core> bool waitForEnd(Core& core)
    {
        QDeadlineTimer deadline(20000);
        while (core.loop().active() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !core.loop().active();
    }

    FixtureProgramFolder folder{FixtureProgramFolder::Files::None};
    const QString database = folder.file(QStringLiteral("PLOX_STD.PLOXDATA"));
    ScriptedPrompter prompter;
    Project project;
    DatabaseIdentityChanges changes{project, folder.database, prompter};
    DriveSim sim;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master{link, errors};
    DriveRegisters registers{master, project.Drive_Net};
    DriveMonitorReader reader{registers, master, project};
    MeterScaling scaling;
    bool& running = project.Monitor_Panel_Running;
};

} // namespace

TEST_F(PanelsOnDrive, TheMonitorPanelReadsItsMetersInOrderAndASilentRegisterOnlyStalesItsMeter)
{
    const std::array<int, 4> monitors = fourSignals();
    // Climbing monitors give every pass a new value to show.
    connect({QStringLiteral("--climbing-monitors"), QStringLiteral("--fault"),
             QStringLiteral("kind=noreply,reg=%1").arg(address(monitors[1]))});
    RecordingMeters view;
    MonitorPanelCore core(reader, view, scaling, prompter, running);
    core.loop().pump = [] {};
    // Three passes after the set-up reads.
    view.afterUpdate = [&](int meter) {
        if (meter == 4 && view[4].values.size() == 3)
            core.stop();
    };
    ASSERT_EQ(core.start(monitors), MonitorPanelCore::StartResult::Started);
    ASSERT_TRUE(waitForEnd(core));
    EXPECT_FALSE(running);

    // One attempt per meter and pass, in meter order: the silent register is not asked again.
    std::vector<int> expected;
    for (int pass = 0; pass < 4; ++pass)
        for (int m : monitors)
            expected.push_back(address(m));
    EXPECT_EQ(requestedRegisters(), expected);
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(prompter.boxes.empty());

    EXPECT_EQ(view[2].values.size(), 0u);
    EXPECT_EQ(view[2].staleMarks, 3);
    ASSERT_TRUE(view[2].setup); // set up from its own monitor although never read
    EXPECT_EQ(view[2].setup->unitsText, MeterSetupFor(reader.describe(monitors[1])).unitsText);
    for (int n : {1, 3, 4}) {
        ASSERT_EQ(view[n].values.size(), 3u) << n;
        EXPECT_EQ(view[n].staleMarks, 0) << n;
        EXPECT_NE(view[n].values[0], view[n].values[2]) << "meter " << n << " moves";
    }
}

TEST_F(PanelsOnDrive, AHangupEndsTheRun)
{
    const std::array<int, 4> monitors = fourSignals();
    connect({QStringLiteral("--fault"), QStringLiteral("kind=hangup,on=10")});
    RecordingMeters view;
    MonitorPanelCore core(reader, view, scaling, prompter, running);
    core.loop().pump = [] {};
    ASSERT_EQ(core.start(monitors), MonitorPanelCore::StartResult::Started);
    ASSERT_TRUE(waitForEnd(core));
    EXPECT_FALSE(running);
    EXPECT_FALSE(master.Port_Open);
    EXPECT_FALSE(reader.online()); // the panels show the drive offline and start no run
    EXPECT_LE(sim.requests().size(), 10u);
    EXPECT_EQ(view.zeroed, 1);
}

TEST_F(PanelsOnDrive, TheStatusPassReadsLampsIoSignalsAndFaultsInOrderAndShowsTheDrivesState)
{
    Drive_Prm_Array& d = record();
    ASSERT_GT(d.Alarm_Count(), 0);
    const ALARM_Rec alarm = d.Alarms[1];
    connect({QStringLiteral("--running"), QStringLiteral("--fault-code"), QString::number(alarm.AlarmID)});
    RecordingStatus view;
    StatusPanelCore core(reader, view, prompter, project.Status_Panel_Running);
    core.loop().pump = [] {};
    const std::array<int, 5> lamps = MainLampMonitorsOf(d);
    const std::vector<StatusRow> io = IoRowsOf(d);
    const std::vector<StatusRow> faults = FaultRowsOf(d);
    ASSERT_FALSE(faults.empty());
    core.setRows(lamps, io, faults);
    view.events.clear(); // the new rows' unread marks; what follows is read
    const std::array<int, 4> chosen = fourSignals();
    // Started, then stopped before its first pass; one pass is run by hand.
    ASSERT_EQ(core.start({chosen[0], 0, chosen[1], 0, 0, 0, 0, 0}), StatusPanelCore::StartResult::Started);
    core.stop();
    ASSERT_TRUE(waitForEnd(core));
    EXPECT_FALSE(project.Status_Panel_Running);
    core.pass();

    std::vector<int> expected{address(chosen[0]), address(chosen[1])}; // the displays' set-up reads
    for (int m : lamps)
        if (m >= 1)
            expected.push_back(address(m));
    for (const StatusRow& r : io)
        expected.push_back(address(r.monitor));
    expected.push_back(address(chosen[0]));
    expected.push_back(address(chosen[1]));
    for (const StatusRow& r : faults)
        expected.push_back(address(r.monitor));
    EXPECT_EQ(requestedRegisters(), expected);

    // A running drive lights RUN; the fault rows name the simulated fault.
    const auto lampEvent = [&](int lamp) {
        for (const QString& e : view.events)
            if (e.startsWith(QStringLiteral("lamp %1 ").arg(lamp)))
                return e;
        return QString();
    };
    if (lamps[0] >= 1) {
        EXPECT_EQ(lampEvent(0), QStringLiteral("lamp 0 on"));
    }
    if (lamps[3] >= 1) {
        EXPECT_EQ(lampEvent(3), QStringLiteral("lamp 3 off"));
    }
    const QString row0 = QStringLiteral("fault 0 %1/%2").arg(alarm.AlarmCode, alarm.AlarmName);
    EXPECT_NE(std::find(view.events.begin(), view.events.end(), row0), view.events.end())
        << row0.toStdString();
    EXPECT_FALSE(core.faultUpdateRequested());
    EXPECT_TRUE(errors.shown.empty());
}
