#include "datamodel/Variables.h"

#include "datamodel/NumberFormat.h"

QString ExeFolder;
QString TempFolder;

void InitialiseVariables()
{
    const ProgramFolders folders = LocateProgramFolders();
    ExeFolder = folders.ExeFolder;
    TempFolder = folders.TempFolder;
    InitNumberFormat();
}
