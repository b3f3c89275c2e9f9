// The monitor panel's loop (one attempt per read) against a simulated drive on a line paced at
// 19200 baud, in the sequence first seen in the field: the 200th request is answered with ten bytes
// of noise behind the reply, the 201st is answered 600 ms late. No meter may ever show another
// meter's register, and the run is back in step by the request after those two.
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

class MonitorLoopInStep : public ::testing::TestWithParam<bool>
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
                            QStringLiteral("kind=delay,ms=600,on=201")};
        if (GetParam())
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

INSTANTIATE_TEST_SUITE_P(Drives, MonitorLoopInStep, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Dropping" : "Queueing");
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
    // Request 201 (meter 1 of the 50th pass) was not taken; every other read was, request 200 with
    // the noise behind its reply included.
    std::vector<size_t> failed;
    for (size_t i = 0; i < updates.size(); ++i)
        if (updates[i].second)
            failed.push_back(i + 4 + 1); // the request number: after the four set-up reads
    EXPECT_EQ(failed, (std::vector<size_t>{201}));
    EXPECT_TRUE(errors.shown.empty());
    // After it, identifying reads of several registers, and the next meter's read only after the
    // late reply had come.
    const std::vector<DriveSim::Event> log = sim.log();
    std::vector<const DriveSim::Event*> requests;
    double lateReply = 0;
    for (const DriveSim::Event& e : log) {
        if (e.kind == QLatin1String("REQ"))
            requests.push_back(&e);
        else if (e.kind == QLatin1String("REP") && requests.size() == 201)
            lateReply = e.time;
    }
    ASSERT_GT(requests.size(), 203u);
    EXPECT_GT(requests[201]->value, 1);
    const auto next = std::find_if(requests.begin() + 201, requests.end(),
                                   [](const DriveSim::Event* e) { return e->value == 1; });
    ASSERT_NE(next, requests.end());
    EXPECT_GT((*next)->time, lateReply);
}

} // namespace
