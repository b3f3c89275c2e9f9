#pragma once

#include <QString>

class Project;

// Keeps a modified project in a recovery file when the program has to end without asking the user
// (an error that reached the event loop, a termination request), in the user's data folder and
// never over the project's own file. The file is named for the moment of the first keep, and a
// later keep of the same run writes the same file again.
class ProjectRecovery
{
public:
    ProjectRecovery(const Project& project, QString folder);

    // The user's data folder of the program.
    static QString DefaultFolder();

    // Writes the project when one is open and modified; the file's path, or empty when there was
    // nothing to keep or it could not be written (no question is asked either way).
    QString keep();

private:
    const Project& project_;
    QString folder_;
    QString file_;
};
