#pragma once

#include <QString>
#include <QStringList>

// What the program gives the update dialog so that "Restart Now" can end it the orderly way and
// hand over to the installer.
class UpdateRestartHost
{
public:
    virtual ~UpdateRestartHost() = default;

    // The close question of the program (save the project?); false keeps the program running.
    virtual bool prepareToClose() = 0;
    // Starts the installer on its own, detached from this process; false when it could not be
    // started.
    virtual bool startInstaller(const QString& program, const QStringList& arguments);
    // Ends the program the orderly way once the installer runs.
    virtual void quit() = 0;

    // The installer program (beside the program), the running program's single-instance lock, and
    // how to start the program again.
    QString installerProgram;
    QString lockFile;
    QString restartProgram;
    QStringList restartArguments;
};
