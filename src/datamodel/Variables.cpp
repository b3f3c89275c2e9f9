/*
 * Defines the two folder globals and fills them at start-up.
 */
#include "datamodel/Variables.h"

QString ExeFolder;
QString TempFolder;

void InitialiseVariables()
{
    const ProgramFolders folders = LocateProgramFolders();
    ExeFolder = folders.ExeFolder;
    TempFolder = folders.TempFolder;
}
