#include "datamodel/Variables.h"

#include "datamodel/NumberFormat.h"

bool Project_Active = false;
QString ExeFolder;
QString TempFolder;
bool Status_Panel_Running = false;
bool Monitor_Panel_Running = false;
bool Trend_Recorder_Running = false;
int Selected_Parameter = -1;

void InitialiseVariables()
{
    Project_Active = false;
    const ProgramFolders folders = LocateProgramFolders();
    ExeFolder = folders.ExeFolder;
    TempFolder = folders.TempFolder;
    InitNumberFormat();
    Status_Panel_Running = false;
    Monitor_Panel_Running = false;
    Trend_Recorder_Running = false;
}
