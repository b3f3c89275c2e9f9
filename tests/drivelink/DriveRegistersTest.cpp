/*
 * Tests DriveRegisters reading and writing the parameter, monitor and raw registers of drive 1 in
 * a Drive_network over a simulated drive, and tests the run-bit arithmetic. SetUp builds the drive
 * record first. start() then launches the simulator with a five-register map and opens the
 * master's port using the drive's own CommSettings pointed at the simulator. The tests cover
 * 16-bit truncation and zero extension, the register offset, what an ignored failed read leaves
 * behind, the number of retries, and how the run-status monitor is chosen.
 */
#include "drivelink/DriveRegisters.h"

#include "LinkFixture.h"
#include "datamodel/DriveNetwork.h"

#include <QThread>

namespace {

using Answer = CommErrorReporter;

// A drive record of two parameters and two monitors on the simulated drive; monitor 2 is the
// run-status monitor (status word 0x0050, run bit at position 2).
class DriveRegisterOps : public LinkFixture
{
protected:
    static QString driveRegisters(int statusWord)
    {
        // Each map line gives an address, a starting value and its access. The status word goes
        // into 0x0201, the run-status monitor's register.
        return QStringLiteral(
                   "0x0100 0x0005 rw\n0x0101 0xFFFF rw\n0x0200 0xFFFF ro\n0x0201 %1 ro\n0x0900 0 rw\n")
            .arg(statusWord);
    }

    void SetUp() override
    {
        Drive_Prm_Array& d = network.Drive_Prm_Array_Array[1];
        for (int address : {0x0100, 0x0101}) {
            PRM_Rec* p = d.Parameters.add();
            p->Address = address;
        }
        for (int address : {0x0200, 0x0201}) {
            MON_Rec* m = d.Monitors.add();
            m->Address = address;
        }
        // Monitor 2 (0x0201) reads its run bit at position 2. Slot 5 of Status_Monitor names it as
        // the run-status monitor, and every other slot holds -1.
        d.Monitors[2].BitPosition = 2;
        d.Status_Monitor.fill(-1);
        d.Status_Monitor[5] = 2;
        // The name used in timeout messages, as in "No message received from the AX-Series!".
        ops.deviceName = [](const Drive_Prm_Array&) { return QStringLiteral("AX-Series"); };
    }

    void start(int statusWord, const QStringList& options = {})
    {
        ASSERT_TRUE(sim.startWithMap(driveRegisters(statusWord), options));
        CommSettings& s = network.Drive_Prm_Array_Array[1].CommSettings;
        PointAtDriveSim(s, sim, 2);
        ASSERT_TRUE(OpenPortAtOnce(master, s));
    }

    Drive_Prm_Array& drive() { return network.Drive_Prm_Array_Array[1]; }

    Drive_network network;
    DriveRegisters ops{master, network};
};

TEST_F(DriveRegisterOps, ValuesGoOutAsLowWordsAndComeBackZeroExtended)
{
    start(0);
    // A committed value of -1 goes out as 0xFFFF and is read back as 65535, not -1.
    drive().Parameters[1].VAL.Committed = -1;
    EXPECT_TRUE(ops.WriteParameterToDrive(1, 1, 2));
    EXPECT_EQ(sim.requests().back().value, 0xFFFF);
    EXPECT_TRUE(ops.ReadParameterFromDrive(1, 1, 2));
    EXPECT_EQ(drive().Parameters[1].Drive_Value, 65535);
    EXPECT_TRUE(ops.WriteParameterValue(1, 2, 2, 0x8000));
    EXPECT_TRUE(ops.ReadParameterFromDrive(1, 2, 2));
    EXPECT_EQ(drive().Parameters[2].Drive_Value, 0x8000);
    EXPECT_TRUE(ops.ReadMonitorFromDrive(1, 1, 0));
    EXPECT_EQ(drive().Monitors[1].Raw_Value, 65535);
    EXPECT_TRUE(ops.WriteRegisterValue(1, 0x0900, 2, 0));
    uint16_t value = 0;
    EXPECT_TRUE(ops.ReadRegisterValue(1, 0x0100, 2, value));
    EXPECT_EQ(value, 0xFFFF);
    // The drive's own settings are used: its register offset shifts every request.
    drive().CommSettings.Register_Offset = 0x0100;
    // With the offset applied, address 0x0001 becomes 0x0101, which holds the 0x8000 written to
    // parameter 2 above.
    EXPECT_TRUE(ops.ReadRegisterValue(1, 0x0001, 2, value));
    EXPECT_EQ(value, 0x8000);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(DriveRegisterOps, AnIgnoredReadKeepsTheValueButNeverCountsForARegisterRead)
{
    start(0, {QStringLiteral("--fault"), QStringLiteral("kind=noreply")});
    drive().Parameters[1].VAL.Committed = 42;
    drive().Parameters[1].Drive_Value = 7;
    // With Ignore, a failed parameter read still returns true and takes the committed value 42,
    // replacing the old drive value 7.
    errors.answer(Answer::Ignore);
    EXPECT_TRUE(ops.ReadParameterFromDrive(1, 1, 1));
    EXPECT_EQ(drive().Parameters[1].Drive_Value, 42);
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].message, QStringLiteral("Timeout: No message received from the AX-Series!"));

    errors.answer(Answer::Ignore);
    uint16_t value = 1234;
    // A raw register read that is ignored returns false and leaves the caller's value untouched.
    EXPECT_FALSE(ops.ReadRegisterValue(1, 0x0100, 1, value));
    EXPECT_EQ(value, 1234);
    errors.answer(Answer::Ignore);
    EXPECT_EQ(ops.ReadRunStatus(1, 1), -1);

    drive().Monitors[1].Raw_Value = 99;
    // A failed monitor read returns false and keeps the old raw value of 99.
    EXPECT_FALSE(ops.ReadMonitorFromDrive(1, 1, 0));
    EXPECT_EQ(drive().Monitors[1].Raw_Value, 99);
}

TEST(DriveRunBit, BitPositionsCountFromZero)
{
    struct Case
    {
        int value;
        int position;
        int bit;
    };
    // Positions count from bit 0. Any position outside 0 to 15, such as 16 or -1, gives 0 even for
    // 0xFFFF.
    const Case cases[] = {{0x0001, 0, 1},  {0x0002, 1, 1},  {0x0004, 2, 1},  {0x0003, 2, 0},  {0x0080, 7, 1},
                          {0x8000, 15, 1}, {0x7FFF, 15, 0}, {0xFFFF, 16, 0}, {0xFFFF, -1, 0}, {0xFFFF, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DriveRegisters::RunBit(c.value, c.position), c.bit) << c.value << " bit " << c.position;
}

TEST_F(DriveRegisterOps, TheRunBitComesFromTheRunStatusMonitor)
{
    // 0x0054 has bit 2 (value 4) set and bit 3 (value 8) clear, so moving the position to 3 turns
    // the result to 0.
    start(0x0054); // bit 2 set
    EXPECT_EQ(ops.DriveIsRunning(1), 1);
    EXPECT_EQ(drive().Monitors[2].Raw_Value, 0x0054);
    drive().Monitors[2].BitPosition = 3;
    EXPECT_EQ(ops.DriveIsRunning(1), 0);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(DriveRegisterOps, DriveIsRunningTriesThreeTimesBeforeAsking)
{
    // Three requests are sent before the single error box, and Abort makes the result -1.
    start(0x0004, {QStringLiteral("--fault"), QStringLiteral("kind=noreply")});
    errors.answer(Answer::Abort);
    EXPECT_EQ(ops.DriveIsRunning(1), -1);
    EXPECT_EQ(requestCount(), 3);
    EXPECT_EQ(errors.shown.size(), 1u);
}

TEST_F(DriveRegisterOps, ADriveWithoutRunStatusMonitorIsNeverRunning)
{
    start(0x0004);
    drive().Status_Monitor[5] = -1;
    EXPECT_EQ(ops.DriveIsRunning(1), 0);
    // Waits so that any request sent anyway would reach the simulator before the count is taken.
    QThread::msleep(50);
    EXPECT_EQ(requestCount(), 0);
}

} // namespace
