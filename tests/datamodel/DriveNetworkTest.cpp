/*
 * Checks the drive network held by a Project and the per-drive records inside it. The tests cover
 * what Reset and ResetDriveRecord leave behind, how attribute and constant lookups by code answer
 * both valid and out-of-range arguments, and how the drive and project modified flags are raised
 * and cleared. They also cover the fixed capacities of the record containers, deep copying of a
 * drive record, and lookup of special slots by fixed id. Each test builds its own Project or
 * Drive_Prm_Array, so no state passes from one test to the next.
 */
#include "datamodel/Project.h"

#include <gtest/gtest.h>

namespace {

// Appends a parameter record to the drive and gives it a constant, returning a reference into the
// drive's container so a test can go on setting fields on it.
PRM_Rec& addParameter(Drive_Prm_Array& d, const QString& constant)
{
    PRM_Rec* p = d.Parameters.add();
    p->Constant = constant;
    return *p;
}

} // namespace

TEST(DriveNetwork, StartUpLeavesTwoEmptyIdenticalDrives)
{
    Project project;
    Drive_network& Drive_Net = project.Drive_Net;
    // Drive 1 and the network are dirtied and drive 2 is made current, so Reset has a parameter, a
    // series index, a project name and a current drive to put back.
    addParameter(Drive_Net.Drive_Prm_Array_Array[1], QStringLiteral("A1-00"));
    Drive_Net.Drive_Prm_Array_Array[1].Series_Index = 3;
    Drive_Net.Project_Name = QStringLiteral("old");
    project.Current_Drive = 2;

    project.Reset();

    EXPECT_EQ(project.Current_Drive, 1);
    EXPECT_EQ(Drive_Net.Drive_Count, 1);
    EXPECT_TRUE(Drive_Net.Project_Name.isEmpty());
    // Drive 2 is checked too, although Drive_Count is 1 afterwards, so Reset must blank every
    // drive record and not only the drives in use.
    for (int drive : {1, 2}) {
        const Drive_Prm_Array& d = Drive_Net.Drive_Prm_Array_Array[drive];
        EXPECT_EQ(d.Parameter_Count(), 0);
        EXPECT_EQ(d.Monitor_Count(), 0);
        EXPECT_EQ(d.Current_Parameter, -1);
        for (int slot : d.Special_Parameter)
            EXPECT_EQ(slot, -1);
        for (int slot : d.Status_Monitor)
            EXPECT_EQ(slot, -1);
        EXPECT_EQ(d.Series_Index, 0);
        // These are the communication defaults Reset writes into each drive, with the drive marked
        // offline.
        EXPECT_EQ(d.CommSettings.Medium, -1);
        EXPECT_EQ(d.CommSettings.Baudrate_Index, 2);
        EXPECT_EQ(d.CommSettings.Stopbit_Index, 1);
        EXPECT_EQ(d.CommSettings.Station_Address, 31);
        EXPECT_EQ(d.CommSettings.Transmission_Delay, 1);
        EXPECT_EQ(d.CommSettings.IP_Address, QStringLiteral("192.168.1.20"));
        EXPECT_EQ(d.CommSettings.IP_Port, QStringLiteral("502"));
        EXPECT_FALSE(d.CommSettings.Drive_Online);
    }
}

TEST(DriveNetwork, ResetDriveRecordKeepsSelectedGroupAndFreesRecords)
{
    Project project;
    Drive_Prm_Array& d = project.currentRecord();
    addParameter(d, QStringLiteral("A1-00"));
    d.Monitors.add();
    d.Alarms.add();
    d.Groups.add();
    d.Selected_Group = 4;
    d.Current_Parameter = 1;
    d.Drive_Modified = true;
    d.Special_Parameter[2] = 1;

    // ResetDriveRecord empties all four record containers and clears the current parameter, the
    // modified flag and the special slots, but Selected_Group keeps its value of 4.
    ResetDriveRecord(d);

    EXPECT_EQ(d.Parameter_Count(), 0);
    EXPECT_EQ(d.Monitor_Count(), 0);
    EXPECT_EQ(d.Alarm_Count(), 0);
    EXPECT_EQ(d.Group_Count(), 0);
    EXPECT_EQ(d.Current_Parameter, -1);
    EXPECT_EQ(d.Selected_Group, 4);
    EXPECT_FALSE(d.Drive_Modified);
    EXPECT_EQ(d.Special_Parameter[2], -1);
    // A freed record is no longer reachable.
    EXPECT_FALSE(IsLoadedParameter(project.Drive_Net, 1, 1));
    // Index 1 was the only parameter, and after the reset find gives null rather than the old
    // record.
    EXPECT_EQ(d.Parameters.find(1), nullptr);
}

TEST(DriveNetwork, AttributeCodes)
{
    Project project;
    const Drive_network& net = project.Drive_Net;
    Drive_Prm_Array& d = project.currentRecord();
    PRM_Rec& p = addParameter(d, QStringLiteral("C1-01"));
    p.VAL.Initialise(100);
    p.DEF.Initialise(101);
    p.DISP.Initialise(1);
    p.DISPTYPE.Initialise(1005);
    p.MAX.Initialise(6000);
    p.MIN.Initialise(-5);
    p.PREVAL.Initialise(99);
    p.SELECTID.Initialise(7);
    p.UNITID.Initialise(5);
    // Only VAL's working value changes, and code 0 must still give 100, not 555.
    p.VAL.Set(0, 555); // working values are never what the writer stores

    // Codes 0 to 8 map in order to VAL, DEF, DISP, DISPTYPE, MAX, MIN, PREVAL, SELECTID and
    // UNITID.
    const int expected[] = {100, 101, 1, 1005, 6000, -5, 99, 7, 5};
    for (int code = 0; code <= 8; ++code)
        EXPECT_EQ(GetAttributeByCode(net, 1, 1, code), expected[code]) << "code " << code;

    struct Case
    {
        int drive, index, code;
    };
    // Every miss gives 0: drives 3 and 0 lie outside the two drive slots, indices 2001, 2 and 0
    // name no loaded parameter, and codes 9 and -1 fall outside 0..8.
    for (const Case& c : {Case{3, 1, 0}, Case{0, 1, 0}, Case{1, 2001, 0}, Case{1, 2, 0}, Case{1, 0, 0},
                          Case{1, 1, 9}, Case{1, 1, -1}})
        EXPECT_EQ(GetAttributeByCode(net, c.drive, c.index, c.code), 0)
            << c.drive << " " << c.index << " " << c.code;

    // Only code 0 yields the constant, and any other code or an unknown drive yields a null
    // QString.
    EXPECT_EQ(GetConstantByCode(net, 1, 1, 0), QStringLiteral("C1-01"));
    EXPECT_EQ(GetConstantByCode(net, 1, 1, 1), QString());
    EXPECT_EQ(GetConstantByCode(net, 3, 1, 0), QString());
}

TEST(DriveNetwork, ModifiedFlags)
{
    Project project;
    Drive_network& Drive_Net = project.Drive_Net;
    EXPECT_FALSE(IsAnyDriveModified(Drive_Net));
    // Only drives counted by Drive_Count are looked at, so drive 2's flag is ignored.
    Drive_Net.Drive_Prm_Array_Array[2].Drive_Modified = true; // drive 2 is not in use
    EXPECT_FALSE(IsAnyDriveModified(Drive_Net));
    project.currentRecord().Drive_Modified = true;
    EXPECT_TRUE(IsAnyDriveModified(Drive_Net));
    ClearDriveModified(Drive_Net);
    EXPECT_FALSE(IsAnyDriveModified(Drive_Net));

    Drive_Net.Project_Modified = true;
    project.currentRecord().Drive_Modified = true;
    // ClearProjectModified clears the project flag and the drive flags together, so a following
    // IsAnyDriveModified is false.
    ClearProjectModified(Drive_Net);
    EXPECT_FALSE(Drive_Net.Project_Modified);
    EXPECT_FALSE(IsAnyDriveModified(Drive_Net));
}

TEST(DriveNetwork, CapacitiesAreNeverOverflowed)
{
    Drive_Prm_Array d;
    // Monitors holds MaxMonitors records, 500, and add past that returns null instead of growing.
    for (int i = 0; i < Drive_Prm_Array::MaxMonitors; ++i)
        ASSERT_NE(d.Monitors.add(), nullptr);
    EXPECT_EQ(d.Monitors.add(), nullptr);
    EXPECT_EQ(d.Monitor_Count(), 500);
    for (int i = 0; i < Drive_Prm_Array::MaxUserParameters; ++i)
        ASSERT_TRUE(d.User_Parameter_Index.append(i));
    EXPECT_FALSE(d.User_Parameter_Index.append(1));
    // Records are numbered from 1, so 500 is the last valid index and 501 throws
    // std::out_of_range, as does any drive other than 1 or 2 in record().
    EXPECT_THROW(d.Monitors[501], std::out_of_range);
    Project project;
    EXPECT_THROW(project.record(3), std::out_of_range);
    EXPECT_THROW(project.record(0), std::out_of_range);
}

TEST(DriveNetwork, CopyingADriveCopiesItsRecords)
{
    Drive_Prm_Array a;
    PRM_Rec* p = a.Parameters.add();
    p->VAL.Initialise(3);
    // The copy must be deep, so the writes to b's record below must not reach a's record.
    Drive_Prm_Array b = a;
    b.Parameters[1].Refresh = false;
    b.Parameters[1].VAL.Initialise(4);
    EXPECT_EQ(a.Parameters[1].VAL.Committed, 3);
    // Refresh was cleared just before VAL.Initialise on the copy and reads true afterwards.
    EXPECT_TRUE(b.Parameters[1].Refresh);
}

TEST(DriveNetwork, SpecialSlotsByFixedId)
{
    Drive_Prm_Array d;
    d.Special_Parameter.fill(-1);
    d.Special_Parameter[2] = 12; // third slot: fixed_id 1, the control method
    d.Status_Monitor.fill(-1);
    d.Status_Monitor[5] = 4;
    // Fixed id 1 reads slot 2, so ids are not slot positions. An id no slot answers to, such as
    // 999, gives -1, and Status_Monitor is reached the same way through id 1015.
    EXPECT_EQ(d.SpecialParameter(1), 12);
    EXPECT_EQ(d.SpecialParameter(2), -1);
    EXPECT_EQ(d.SpecialParameter(999), -1);
    EXPECT_EQ(d.StatusMonitor(1015), 4);
}
