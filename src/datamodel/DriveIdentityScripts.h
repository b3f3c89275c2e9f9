#pragma once

class DriveRecordServices;
class Progress;
struct Drive_Prm_Array;
struct SeriesCatalogue;

// The three identities of a drive that a parameter carries, each with a dependency script that
// brings the rest of the record in line: the initialization mode, the control method and the model.

// Runs the dependency phases of a freshly loaded record: initialization mode, control method and
// model, each only when the drive has its parameter. False when a phase's list index is 0 or
// beyond the series' list; a script that fails does not stop the load.
bool RunDependencyPhases(Drive_Prm_Array& d, const SeriesCatalogue& catalogue, DriveRecordServices& services,
                         Progress& progress);

// Give the drive the entry of its series' list (in the catalogue) at index and run that parameter's script.
// True at once for the index the drive already has; false for a drive without the parameter, a bad index or a
// failing script. A failure leaves the index and the values as they were.
bool ChangeInitMode(Drive_Prm_Array& d, int index, const SeriesCatalogue& catalogue,
                    DriveRecordServices& services);
bool ChangeControlMethod(Drive_Prm_Array& d, int index, const SeriesCatalogue& catalogue,
                         DriveRecordServices& services);
bool ChangeDriveModel(Drive_Prm_Array& d, int index, const SeriesCatalogue& catalogue,
                      DriveRecordServices& services);
