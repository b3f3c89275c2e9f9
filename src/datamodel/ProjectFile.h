#pragma once

#include <QByteArray>
#include <QString>

struct Drive_network;
class Progress;
class Prompter;

// The project file (.PLOXProj): names, the drive's identity, every parameter's committed values
// and the project information. Written as UTF-8 with CR LF line ends; read as UTF-8, or as
// Windows-1252 when the file is not valid UTF-8.

// The file's bytes for the project, with the given date text in its header.
QByteArray FormatProjectFile(const Drive_network& project, const QString& dateText);

// Saves atomically: the old file stays as it was when anything fails ("FILE ERROR!", false).
bool WriteProjectFile(const Drive_network& project, const QString& fileName, Prompter& prompter);
bool WriteProjectFile(const Drive_network& project, const QString& fileName);

// Pass 0 checks the file and rebuilds the drive record of Drive_Net for the identity found;
// pass 1 puts the stored values into the rebuilt record. Every failure is reported in a box and
// gives false.
bool ReadProjectFile(const QString& fileName, int pass, Prompter& prompter, Progress& progress);
bool ReadProjectFile(const QString& fileName, int pass);

// Decodes a text file: UTF-8 when valid (a leading byte-order mark dropped), else Windows-1252.
QString DecodeTextFile(const QByteArray& bytes);
