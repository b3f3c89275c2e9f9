#pragma once

#include <QByteArray>
#include <QString>

class DriveDatabase;
struct Drive_network;
class Project;
struct SeriesCatalogue;
class Progress;
class Prompter;

// The project file (.PLOXProj): names, the drive's identity, every parameter's committed values
// and the project information. Written as UTF-8 with CR LF line ends; read line by line as UTF-8,
// or as Windows-1252 for a line that is not valid UTF-8.

// The file's bytes for the project, with the given date text in its header. The drives' identity
// values come from the series of the catalogue the records were built from.
QByteArray FormatProjectFile(const Drive_network& project, const SeriesCatalogue& catalogue,
                             const QString& dateText);

// Saves atomically: the old file stays as it was when anything fails ("FILE ERROR!", false).
bool WriteProjectFile(const Drive_network& project, const SeriesCatalogue& catalogue, const QString& fileName,
                      Prompter& prompter);

// Opens a project file: both passes below, all or nothing. When either pass refuses the file, the
// project that was loaded stays exactly as it was (names, identity, every value, the selection
// lists, the modified flags, the drive tables the lookups read, the information file) and nothing
// is announced; only the reader's message tells of the attempt. An accepted file is announced as
// the project closed (when one was open), drive record 1 rebuilt and its values changed. The way
// to open a file. The record is built on the database.
bool LoadProjectFile(Project& project, DriveDatabase& database, const QString& fileName, Prompter& prompter,
                     Progress& progress);

// The two passes on their own. Pass 0 checks the file and rebuilds the project's drive record 1
// for the identity found (driveRecordRebuilt); pass 1 puts the stored values into the rebuilt
// record (parameterValuesChanged). Every failure is reported in a box and gives false, and may
// leave the record half made: open with LoadProjectFile.
bool ReadProjectFile(Project& project, DriveDatabase& database, const QString& fileName, int pass,
                     Prompter& prompter, Progress& progress);

// Decodes a text file line by line: a line of valid UTF-8 as UTF-8, any other line as Windows-1252
// (a leading byte-order mark dropped). One stray byte so garbles no more than its own line.
QString DecodeTextFile(const QByteArray& bytes);

// A text from a file as a message quotes it: at most QuotedTextLimit characters, a longer one cut
// and ended with "...".
inline constexpr int QuotedTextLimit = 200;
QString QuotedText(const QString& text);
