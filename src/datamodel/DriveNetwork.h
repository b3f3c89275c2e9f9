#pragma once

#include "datamodel/DriveRecord.h"

#include <QString>
#include <array>
#include <stdexcept>

// The open project: its drive records (numbered 1 and 2; a project uses drive 1, drive 2 starts
// as a copy of it), names, information and file.
struct Drive_network
{
    static constexpr int MaxDrives = 2;

    struct DriveArray
    {
        Drive_Prm_Array& operator[](int drive) { return drives.at(index(drive)); }
        const Drive_Prm_Array& operator[](int drive) const { return drives.at(index(drive)); }
        std::array<Drive_Prm_Array, MaxDrives> drives;

    private:
        static size_t index(int drive)
        {
            if (drive < 1 || drive > MaxDrives)
                throw std::out_of_range("drive number out of range");
            return static_cast<size_t>(drive - 1);
        }
    };

    DriveArray Drive_Prm_Array_Array;
    int Drive_Count = 1; // 0 only after reading a project file without a device
    QString Project_Name;
    QString User_Name;
    QString Project_Info;          // rich text
    QString Project_File_Name;     // empty when never saved
    bool Project_Modified = false; // name, user or information changed
};

bool IsValidDrive(int drive);
// The drive number is valid and the index lies in 1..2000 and names a parameter of its record.
bool IsLoadedParameter(const Drive_network& net, int drive, int parameterIndex);

void ClearProjectData(Drive_network& net);
void ResetDriveRecord(Drive_Prm_Array& d);
void ClearDriveSelection(Drive_Prm_Array& d);
void SetDefaultCommSettings(Drive_Prm_Array& d);
bool IsAnyDriveModified(const Drive_network& net);
void ClearDriveModified(Drive_network& net);
void ClearProjectModified(Drive_network& net);

// What the project file writer stores for an attribute code (see PRM_Rec::AttributeByCode): its
// committed value, or 0 when drive, index or code name nothing.
int GetAttributeByCode(const Drive_network& net, int drive, int parameterIndex, int code);
// The parameter's Constant for code 0; an empty text otherwise.
QString GetConstantByCode(const Drive_network& net, int drive, int parameterIndex, int code);

// An empty project: drive 1 reset with default link settings, drive 2 a copy of drive 1.
void InitialiseDataUnit(Drive_network& net);
