/*
 * Holds the project-wide operations on a Drive_network: checking drive and parameter numbers,
 * clearing project and drive data, tracking modified flags, and reading attributes and constants
 * for the project file writer. InitialiseDataUnit chains the resets in order: project data, then
 * drive 1's record, selection and link settings, and finally a copy of drive 1 over drive 2.
 */
#include "datamodel/DriveNetwork.h"

bool IsValidDrive(int drive)
{
    return drive >= 1 && drive <= Drive_network::MaxDrives;
}

bool IsLoadedParameter(const Drive_network& net, int drive, int parameterIndex)
{
    // IsValidDrive has to come first, because DriveArray throws std::out_of_range on a bad drive
    // number before inRange could be reached.
    return IsValidDrive(drive) && parameterIndex >= 1 && parameterIndex <= Drive_Prm_Array::MaxParameters &&
           net.Drive_Prm_Array_Array[drive].Parameters.inRange(parameterIndex);
}

void ClearProjectData(Drive_network& net)
{
    // Drive_Count goes back to 1, not 0.
    net.Drive_Count = 1;
    net.Project_File_Name.clear();
    net.Project_Name.clear();
    net.Project_Info.clear();
    net.User_Name.clear();
    net.Project_Modified = false;
}

void ResetDriveRecord(Drive_Prm_Array& d)
{
    // The records are freed with the counts, so nothing can reach a record of the previous drive.
    d.Parameters.clear();
    d.Monitors.clear();
    d.Alarms.clear();
    d.Groups.clear();
    d.User_Parameter_Index.clear();
    d.User_Parameter_Address.clear();
    // -1 means there is no current parameter, the same "none" marker the special and status slots
    // use.
    d.Current_Parameter = -1;
    d.Drive_Modified = false;
    d.Special_Parameter.fill(-1);
    d.Status_Monitor.fill(-1);
}

void ClearDriveSelection(Drive_Prm_Array& d)
{
    d.Series_Index = 0;
    d.Version_Index = 0;
    d.Model_Index = 0;
    d.Control_Method_Index = 0;
    d.Init_Mode_Index = 0;
}

void SetDefaultCommSettings(Drive_Prm_Array& d)
{
    d.CommSettings = CommSettings{};
}

bool IsAnyDriveModified(const Drive_network& net)
{
    // The loop is bounded by both Drive_Count and MaxDrives. A Drive_Count of 0 checks no drive,
    // and a count above 2 never reaches an index that DriveArray would throw on.
    for (int d = 1; d <= net.Drive_Count && d <= Drive_network::MaxDrives; ++d)
        if (net.Drive_Prm_Array_Array[d].Drive_Modified)
            return true;
    return false;
}

void ClearDriveModified(Drive_network& net)
{
    for (int d = 1; d <= net.Drive_Count && d <= Drive_network::MaxDrives; ++d)
        net.Drive_Prm_Array_Array[d].Drive_Modified = false;
}

void ClearProjectModified(Drive_network& net)
{
    // Afterwards both IsAnyDriveModified and Project_Modified read false.
    ClearDriveModified(net);
    net.Project_Modified = false;
}

int GetAttributeByCode(const Drive_network& net, int drive, int parameterIndex, int code)
{
    if (!IsLoadedParameter(net, drive, parameterIndex))
        return 0;
    const TScriptableInteger* attribute =
        net.Drive_Prm_Array_Array[drive].Parameters[parameterIndex].AttributeByCode(code);
    // A code that matches no attribute also gives 0, so the result cannot tell it apart from a
    // missing parameter.
    return attribute ? attribute->Committed : 0;
}

QString GetConstantByCode(const Drive_network& net, int drive, int parameterIndex, int code)
{
    // Only code 0 is mapped to the Constant text.
    if (code != 0 || !IsLoadedParameter(net, drive, parameterIndex))
        return {};
    return net.Drive_Prm_Array_Array[drive].Parameters[parameterIndex].Constant;
}

void InitialiseDataUnit(Drive_network& net)
{
    ClearProjectData(net);
    Drive_Prm_Array& first = net.Drive_Prm_Array_Array[1];
    ResetDriveRecord(first);
    ClearDriveSelection(first);
    SetDefaultCommSettings(first);
    // Drive 2 receives a full copy, including the emptied lists and the -1 slots.
    net.Drive_Prm_Array_Array[2] = first;
}
