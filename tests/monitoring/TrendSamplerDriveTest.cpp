/*
 * Drives TrendSampler through a DriveTrendReader over a real ModbusMaster and serial link to a
 * simulated drive whose six monitor registers keep changing. connect() starts the simulator with
 * that register map and any fault options. It opens the port with a hook that logs every register
 * attempted, then adds six matching monitors to drive 1 of the network. The tests check request
 * order under a trigger, that an unanswered channel is only marked stale and delays recording, and
 * that a hang-up ends the run.
 */
#include "TrendFakes.h"
#include "datamodel/DriveNetwork.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/ScriptedCommErrors.h"
#include "monitoring/DriveTrendReader.h"
#include "monitoring/SystemPassSeams.h"
#include "monitoring/TrendSampler.h"
#include "support/DriveSim.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Six moving monitors at registers 0x0101..0x0106 on a simulated drive, sampled over the real link.
class DriveSampling : public ::testing::Test
{
protected:
    static constexpr int FirstRegister = 0x0101;

    void connect(const QStringList& options = {})
    {
        QString map;
        // One map line per register, from "0x0101 100 moving" to "0x0106 600 moving", with the
        // address padded to four hex digits.
        for (int i = 0; i < 6; ++i)
            map += QStringLiteral("0x%1 %2 moving\n")
                       .arg(FirstRegister + i, 4, 16, QLatin1Char('0'))
                       .arg(100 * (i + 1));
        ASSERT_TRUE(sim.startWithMap(map, options));
        CommSettings settings;
        settings.Medium = 0;
        settings.Port_Name = sim.path();
        settings.Station_Address = 31;
        settings.Baudrate_Index = 3; // 19200
        settings.Transmission_Delay = 0;
        settings.Drive_Online = true;
        master.Setup_Settings = settings;
        // No settle delay after the port opens.
        master.openSettleTime = std::chrono::milliseconds(0);
        // Logs each register in the order the master tries it, and requestedRegisters() returns
        // this log.
        master.attempted = [this](uint8_t, uint16_t reg, uint16_t) { attempts.push_back(reg); };
        ASSERT_TRUE(master.OpenDrivePort());

        // Drive index 1, the same index every DriveTrendReader below is given.
        Drive_Prm_Array& d = network->Drive_Prm_Array_Array[1];
        d.CommSettings = settings;
        for (int i = 0; i < 6; ++i) {
            MON_Rec* m = d.Monitors.add();
            ASSERT_NE(m, nullptr);
            m->Constant = QStringLiteral("U1-0%1").arg(i + 1);
            m->Address = FirstRegister + i;
            m->MaxRange = 2000;
            m->UnitCoef.Committed = 0.1;
            m->UnitDigit.Committed = 1;
            m->UnitName = QStringLiteral("Hz");
        }
    }

    // The registers the recorder asked the link for, an attempt each.
    std::vector<int> requestedRegisters() const { return attempts; }
    std::vector<int> attempts;

    // A recording run of all six channels on a drive that leaves channel 4's reads unanswered
    // (`on` narrows the fault to some of them, for example ",on=1-2").
    TrendSampler& recordWithChannel4Silent(const QString& on)
    {
        // The no-reply fault targets 0x0104, channel 4's register, and `on` is appended inside the
        // same option string.
        connect(
            {QStringLiteral("--fault"), QStringLiteral("kind=noreply,reg=%1").arg(FirstRegister + 3) + on});
        // A window that no reply of the unpaced drive misses on a busy machine: only channel 4 fails.
        master.replyWindow = std::chrono::milliseconds(1000);
        // The reader and sampler live in fixture members so the reference returned below outlives
        // this call.
        reader_ = std::make_unique<DriveTrendReader>(registers, master, network->Drive_Prm_Array_Array[1], 1);
        sampler_ = std::make_unique<TrendSampler>(*reader_, clock, chart, writer, random);
        TrendRunSettings s;
        s.monitors = {1, 2, 3, 4, 5, 6};
        s.recording = true;
        sampler_->start(s);
        return *sampler_;
    }

    DriveSim sim;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master{link, errors};
    std::unique_ptr<Drive_network> network = std::make_unique<Drive_network>();
    DriveRegisters registers{master, *network};
    SystemPassClock clock;
    FakeChart chart;
    FakeWriter writer;
    SystemTrendRandom random;
    std::unique_ptr<DriveTrendReader> reader_;
    std::unique_ptr<TrendSampler> sampler_;
};

} // namespace

TEST_F(DriveSampling, TriggerFirstThenTheSixChannelsAndRecordsAsPlotted)
{
    connect();
    DriveTrendReader reader(registers, master, network->Drive_Prm_Array_Array[1], 1);
    TrendSampler sampler(reader, clock, chart, writer, random);
    TrendRunSettings s;
    s.monitors = {1, 2, 3, 4, 5, 6};
    // Trigger on channel 2, register 0x102, with level 0, which the first read already meets.
    s.triggerChannel = 2;
    s.triggerLevel = 0; // passes at once
    s.armed = true;
    s.recording = true;
    sampler.start(s);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sampler.runPass(), TrendSampler::Pass::Sampled);

    // Without single shot the gate stays armed: every pass reads the trigger channel first.
    std::vector<int> expected;
    // Each pass reads the trigger register first, then all six channels in order.
    for (int pass = 0; pass < 3; ++pass)
        expected.insert(expected.end(), {0x102, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106});
    EXPECT_EQ(requestedRegisters(), expected);
    ASSERT_EQ(writer.records.size(), 3u);
    for (int n = 1; n <= 6; ++n) {
        const std::vector<double> plotted = chart.channel(n);
        ASSERT_EQ(plotted.size(), 3u);
        EXPECT_LT(plotted[0], plotted[2]) << "channel " << n << " moves";
        // Each record holds exactly the values plotted in the same pass.
        for (size_t pass = 0; pass < 3; ++pass)
            EXPECT_DOUBLE_EQ(writer.records[pass].second[static_cast<size_t>(n - 1)], plotted[pass]) << n;
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(DriveSampling, ASilentChannelGoesStaleWithoutADialog)
{
    TrendSampler& sampler = recordWithChannel4Silent(QString());
    sampler.runPass();
    sampler.runPass();

    EXPECT_TRUE(chart.channel(4).empty());
    // Channel 4 is marked stale at chart indexes 0 and 1 and is never plotted.
    EXPECT_EQ(chart.staleAt, (std::vector<std::pair<int, int>>{{4, 0}, {4, 1}}));
    EXPECT_LT(chart.channel(1)[0], chart.channel(1)[1]) << "the others keep moving";
    EXPECT_TRUE(writer.records.empty()) << "a channel never read holds back the recording";
    EXPECT_TRUE(errors.shown.empty()) << "one attempt and no dialog";
    EXPECT_FALSE(sampler.stopRequested());
}

TEST_F(DriveSampling, TheRecordingBeginsWithTheFirstValueServed)
{
    // Only channel 4's first two reads go unanswered, so it first answers in the third pass.
    TrendSampler& sampler = recordWithChannel4Silent(QStringLiteral(",on=1-2")); // its first two reads
    for (int i = 0; i < 4; ++i)
        sampler.runPass();

    EXPECT_EQ(chart.staleAt, (std::vector<std::pair<int, int>>{{4, 0}, {4, 1}}));
    const std::vector<double> served = chart.channel(4);
    ASSERT_EQ(served.size(), 2u);
    ASSERT_EQ(writer.records.size(), 2u) << "the passes before channel 4's first answer are not recorded";
    EXPECT_DOUBLE_EQ(writer.records[0].second[3], served[0]);
    EXPECT_NE(writer.records[0].second[3], 0);
    // The first two passes are not recorded, so the first record carries the third pass's time and
    // channel 4's first real value.
    EXPECT_EQ(writer.records[0].first, chart.times[2]);
}

TEST_F(DriveSampling, AHangUpEndsTheRun)
{
    // run() completes the pass in which the simulated drive hangs up, then returns, so two passes
    // are ended and the port is left closed.
    connect({QStringLiteral("--fault"), QStringLiteral("kind=hangup,on=8")});
    DriveTrendReader reader(registers, master, network->Drive_Prm_Array_Array[1], 1);
    TrendSampler sampler(reader, clock, chart, writer, random);
    TrendRunSettings s;
    s.monitors = {1, 2, 3, 4, 5, 6};
    sampler.start(s);
    sampler.run(); // returns only because the port was lost
    EXPECT_EQ(chart.ends, 2) << "the pass with the hang-up is completed";
    EXPECT_FALSE(master.Port_Open);
}
