#pragma once

#include "app/DriveCommands.h"

class DriveSetupDialog;
class ParameterTransfers;
class Project;

// The drive commands' link in the running program: the setup window scans and goes online, the
// transfers compare and write.
class SetupWindowLink : public DriveLink
{
public:
    SetupWindowLink(Project& project, DriveSetupDialog& setup, ParameterTransfers& transfers);

    bool scanDrive() override;
    void markOnline() override;
    bool goOnline() override;
    void writeAllPortUnavailable() override;
    bool compareParameters() override;
    bool writeAllParameters() override;

private:
    Project& project_;
    DriveSetupDialog& setup_;
    ParameterTransfers& transfers_;
};
