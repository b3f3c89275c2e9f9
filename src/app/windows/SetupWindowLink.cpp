/*
 * Passes each DriveLink command on to the drive setup dialog or to the parameter transfers. Where
 * a command needs a drive, it uses the project's Current_Drive as it is at the time of the call.
 */
#include "app/windows/SetupWindowLink.h"

#include "datamodel/Project.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/windows/DriveSetupDialog.h"

#include <QCheckBox>

SetupWindowLink::SetupWindowLink(Project& project, DriveSetupDialog& setup, ParameterTransfers& transfers)
    : project_(project), setup_(setup), transfers_(transfers)
{}

bool SetupWindowLink::scanDrive()
{
    return setup_.ScanDriveSerialSetup(true);
}

void SetupWindowLink::markOnline()
{
    setup_.Online_checkbox->setChecked(true);
}

bool SetupWindowLink::goOnline()
{
    // The drive setup is stored for the current drive only after going online succeeds; a failure
    // stores nothing.
    if (!setup_.DriveGoOnline())
        return false;
    setup_.StoreDriveSetup(project_.Current_Drive);
    return true;
}

void SetupWindowLink::writeAllPortUnavailable()
{
    // Acts on whichever drive the project holds as current when this is called.
    transfers_.WriteAllPortUnavailable(project_.Current_Drive);
}

bool SetupWindowLink::compareParameters()
{
    return transfers_.CompareParameters(project_.Current_Drive, 0);
}

bool SetupWindowLink::writeAllParameters()
{
    return transfers_.WriteAllParameters(project_.Current_Drive, 0);
}
