#pragma once

#include "datamodel/FileErrors.h"
#include "datamodel/FileNames.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/Rounding.h"

#include <QString>

// Process-wide state shared by the subsystems.
extern QString ExeFolder;  // the program's folder, no trailing separator
extern QString TempFolder; // the private per-user working folder, no trailing separator

// Start-up of the globals: runs once, before any window and before the data unit.
void InitialiseVariables();
