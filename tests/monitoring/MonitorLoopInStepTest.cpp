// The monitor panel's loop (one attempt per read) against a simulated drive on a line paced at
// 19200 baud, in the sequence first seen in the field: the 200th request is answered with ten bytes
// of noise behind the reply, the 201st is answered late. No meter may ever show another meter's
// register. A reply late by less than two reply windows (250 ms each) costs its own read; one late
// by more costs the next read as well, whose window passes before the drive is free again: two reads
// in a row that heard nothing end the pass, and the meters after them show stale.
#include "RecordingViews.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/ScriptedCommErrors.h"
#include "monitoring/DriveMonitorReader.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/MonitorPanelCore.h"
#include "support/DriveSim.h"
#include "support/DriveSimLink.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

constexpr int FirstRegister = 0x0401;

// Meter n reads register 0x0400 + n, which always holds 1111 x n.
int valueOfMeter(int n)
{
    return 1111 * n;
}

struct LateCase
{
    bool dropping;
    int lateMs;
    std::vector<size_t> failed; // the updates that show a meter stale (numbered as requests would be)
};

class MonitorLoopInStep : public ::testing::TestWithParam<LateCase>
{
protected:
    void SetUp() override
    {
        Drive_Prm_Array& d = project.record(1);
        for (int n = 1; n <= 4; ++n) {
            MON_Rec* m = d.Monitors.add();
            m->Constant = QStringLiteral("U1-0%1").arg(n);
            m->MonName = QStringLiteral("Signal %1").arg(n);
            m->Address = FirstRegister + n - 1;
            m->MaxRange = 6000;
            m->UnitCoef.Initialise(1);
            m->UnitDigit.Initialise(0);
        }
        QString map;
        for (int n = 1; n <= 4; ++n)
            map += QStringLiteral("0x%1 %2 ro\n")
                       .arg(FirstRegister + n - 1, 4, 16, QLatin1Char('0'))
                       .arg(valueOfMeter(n));
        QStringList options{QStringLiteral("--pace"),
                            QStringLiteral("--baud"),
                            QStringLiteral("19200"),
                            QStringLiteral("--fault"),
                            QStringLiteral("kind=flood,n=10,on=200"),
                            QStringLiteral("--fault"),
                            QStringLiteral("kind=delay,ms=%1,on=201").arg(GetParam().lateMs)};
        if (GetParam().dropping)
            options << QStringLiteral("--drop-while-busy");
        ASSERT_TRUE(sim.startWithMap(map, options));
        CommSettings& s = d.CommSettings;
        PointAtDriveSim(s, sim, 3);
        s.Drive_Online = true;
        ASSERT_TRUE(OpenPortAtOnce(master, s));
    }

    Project project;
    DriveSim sim;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ScriptedPrompter prompter;
    ModbusMaster master{link, errors};
    DriveRegisters registers{master, project.Drive_Net};
    DriveMonitorReader reader{registers, master, project};
    MeterScaling scaling;
};

INSTANTIATE_TEST_SUITE_P(Drives, MonitorLoopInStep,
                         ::testing::Values(LateCase{false, 400, {201}}, LateCase{true, 400, {201}},
                                           LateCase{false, 600, {201, 202, 203, 204}},
                                           LateCase{true, 600, {201, 202, 203, 204}}),
                         [](const ::testing::TestParamInfo<LateCase>& info) {
                             return std::string(info.param.dropping ? "Dropping" : "Queueing") +
                                    std::to_string(info.param.lateMs) + "ms";
                         });

TEST_P(MonitorLoopInStep, NoMeterShowsAnotherMetersRegisterAndTheRunRecovers)
{
    RecordingMeters view;
    MonitorPanelCore core(reader, view, scaling, prompter, project.Monitor_Panel_Running);
    core.loop().pump = [] {};
    // What each update was, in order: the meter, and whether its read failed.
    std::vector<std::pair<int, bool>> updates;
    std::array<int, 5> staleSeen{};
    view.afterUpdate = [&](int meter) {
        const bool stale = view[meter].staleMarks > staleSeen[static_cast<size_t>(meter)];
        staleSeen[static_cast<size_t>(meter)] = view[meter].staleMarks;
        updates.emplace_back(meter, stale);
        // The four set-up reads take requests 1 to 4; sixty passes reach well past the faults.
        if (updates.size() == 240)
            core.stop();
    };
    ASSERT_EQ(core.start({1, 2, 3, 4}), MonitorPanelCore::StartResult::Started);
    QDeadlineTimer deadline(60000);
    while (core.loop().active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(core.loop().active());

    for (int n = 1; n <= 4; ++n)
        for (const double v : view[n].values)
            ASSERT_EQ(v, valueOfMeter(n)) << "meter " << n;
    // Request 201 (meter 1 of the 50th pass) was not taken, nor, from a reply late by more than two
    // windows, the next one, which ends that pass; every other read was, request 200 with the noise
    // behind its reply included. In the steady run the four meters take four requests a pass.
    std::vector<size_t> failed;
    for (size_t i = 0; i < updates.size(); ++i)
        if (updates[i].second)
            failed.push_back(i + 4 + 1); // the request number: after the four set-up reads
    EXPECT_EQ(failed, GetParam().failed);
    EXPECT_TRUE(errors.shown.empty());
}

} // namespace
