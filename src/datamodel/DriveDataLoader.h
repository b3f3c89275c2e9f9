#pragma once

#include <QString>

class DriveDatabase;
class DriveRecordServices;
class Prompter;
struct Drive_Prm_Array;

// Fills the drive record from the database's derived tables last named by PrepareDriveData:
// parameters with their selection lists, the group tree, monitors and faults; then runs the three
// dependency phases and rebuilds the user-parameter list. The record's identity indexes are set by
// the caller and left as they are.
//
// Rows that cannot be read and rows beyond a capacity are skipped and reported once; an error in
// the monitor, fault or category queries fails the load with "Database unavailable!".
bool LoadDriveData(Drive_Prm_Array& d, DriveDatabase& database, DriveRecordServices& services,
                   Prompter& prompter);

// Frees every record of the drive and sets the four counts to 0. Always true.
bool FreeDriveData(Drive_Prm_Array& d);
