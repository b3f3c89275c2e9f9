#pragma once

#include <QByteArray>
#include <QString>

struct Drive_network;
class Project;
class Progress;
class Prompter;

// The project file (.PLOXProj): names, the drive's identity, every parameter's committed values
// and the project information. Written as UTF-8 with CR LF line ends; read as UTF-8, or as
// Windows-1252 when the file is not valid UTF-8.

// The file's bytes for the project, with the given date text in its header.
QByteArray FormatProjectFile(const Drive_network& project, const QString& dateText);

// Saves atomically: the old file stays as it was when anything fails ("FILE ERROR!", false).
bool WriteProjectFile(const Drive_network& project, const QString& fileName, Prompter& prompter);

// Pass 0 checks the file and rebuilds the project's drive record 1 for the identity found
// (driveRecordRebuilt); pass 1 puts the stored values into the rebuilt record
// (parameterValuesChanged). Every failure is reported in a box and gives false.
bool ReadProjectFile(Project& project, const QString& fileName, int pass, Prompter& prompter,
                     Progress& progress);

// Decodes a text file: UTF-8 when valid (a leading byte-order mark dropped), else Windows-1252.
QString DecodeTextFile(const QByteArray& bytes);
