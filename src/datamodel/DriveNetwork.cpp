#include "datamodel/DriveNetwork.h"

Drive_network Drive_Net;
int Current_Drive = 1;

Drive_Prm_Array& CurrentDriveRecord()
{
    return Drive_Net.Drive_Prm_Array_Array[Current_Drive];
}

bool IsValidDrive(int drive)
{
    return drive >= 1 && drive <= Drive_network::MaxDrives;
}

bool IsLoadedParameter(int drive, int parameterIndex)
{
    return IsValidDrive(drive) && parameterIndex >= 1 && parameterIndex <= Drive_Prm_Array::MaxParameters &&
           Drive_Net.Drive_Prm_Array_Array[drive].Parameters.inRange(parameterIndex);
}

void ClearProjectData()
{
    Drive_Net.Drive_Count = 1;
    Drive_Net.Project_File_Name.clear();
    Drive_Net.Project_Name.clear();
    Drive_Net.Project_Info.clear();
    Drive_Net.User_Name.clear();
    Drive_Net.Project_Modified = false;
}

void ResetDriveRecord(int drive)
{
    if (!IsValidDrive(drive))
        return;
    Drive_Prm_Array& d = Drive_Net.Drive_Prm_Array_Array[drive];
    // The records are freed with the counts, so nothing can reach a record of the previous drive.
    d.Parameters.clear();
    d.Monitors.clear();
    d.Alarms.clear();
    d.Groups.clear();
    d.User_Parameter_Index.clear();
    d.User_Parameter_Address.clear();
    d.Current_Parameter = -1;
    d.Drive_Modified = false;
    d.Special_Parameter.fill(-1);
    d.Status_Monitor.fill(-1);
}

void ClearDriveSelection(int drive)
{
    if (!IsValidDrive(drive))
        return;
    Drive_Prm_Array& d = Drive_Net.Drive_Prm_Array_Array[drive];
    d.Series_Index = 0;
    d.Version_Index = 0;
    d.Model_Index = 0;
    d.Control_Method_Index = 0;
    d.Init_Mode_Index = 0;
}

void SetDefaultCommSettings(int drive)
{
    if (IsValidDrive(drive))
        Drive_Net.Drive_Prm_Array_Array[drive].CommSettings = CommSettings{};
}

bool IsAnyDriveModified()
{
    for (int d = 1; d <= Drive_Net.Drive_Count && d <= Drive_network::MaxDrives; ++d)
        if (Drive_Net.Drive_Prm_Array_Array[d].Drive_Modified)
            return true;
    return false;
}

void ClearDriveModified()
{
    for (int d = 1; d <= Drive_Net.Drive_Count && d <= Drive_network::MaxDrives; ++d)
        Drive_Net.Drive_Prm_Array_Array[d].Drive_Modified = false;
}

void ClearProjectModified()
{
    ClearDriveModified();
    Drive_Net.Project_Modified = false;
}

int GetAttributeByCode(int drive, int parameterIndex, int code)
{
    if (!IsLoadedParameter(drive, parameterIndex))
        return 0;
    const TScriptableInteger* attribute =
        Drive_Net.Drive_Prm_Array_Array[drive].Parameters[parameterIndex].AttributeByCode(code);
    return attribute ? attribute->Committed : 0;
}

QString GetConstantByCode(int drive, int parameterIndex, int code)
{
    if (code != 0 || !IsLoadedParameter(drive, parameterIndex))
        return {};
    return Drive_Net.Drive_Prm_Array_Array[drive].Parameters[parameterIndex].Constant;
}

void InitialiseDataUnit()
{
    Current_Drive = 1;
    ClearProjectData();
    ResetDriveRecord(1);
    ClearDriveSelection(1);
    SetDefaultCommSettings(1);
    Drive_Net.Drive_Prm_Array_Array[2] = Drive_Net.Drive_Prm_Array_Array[1];
}
