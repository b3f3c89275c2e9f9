#pragma once

#include "datamodel/FileErrors.h"
#include "datamodel/FileNames.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/Rounding.h"

#include <QString>

// Process-wide state shared by the subsystems.
extern bool Project_Active;
extern QString ExeFolder;  // the program's folder, no trailing separator
extern QString TempFolder; // the private per-user working folder, no trailing separator
extern bool Status_Panel_Running;
extern bool Monitor_Panel_Running;
extern bool Trend_Recorder_Running;
extern int Selected_Parameter;

// Start-up of the globals: runs once, before any window and before the data unit.
void InitialiseVariables();
