#include "drivelink/PortLoss.h"

#include "datamodel/Project.h"
#include "drivelink/ModbusMaster.h"

void TakeDrivesOffline(Project& project, const CommSettings& port)
{
    const QString lost = ModbusMaster::PortName(port);
    for (int drive = 1; drive <= project.Drive_Net.Drive_Count; ++drive) {
        const CommSettings& s = project.record(drive).CommSettings;
        if (s.Medium == port.Medium && ModbusMaster::PortName(s) == lost)
            project.setDriveOnline(drive, false);
    }
}
