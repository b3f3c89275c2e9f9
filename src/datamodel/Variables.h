#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>

class Prompter;

// The recent-project list: up to 20 file names, newest first.
struct History_Record
{
    static constexpr int Capacity = 20;
    QString File_Name[Capacity + 1]; // 1..20 used
    int Count = 0;
};

// One row of the parameter report (filled and read back by the main window).
struct Report_Row
{
    QString Title;
    QString Value;
    QString Value2;
    QString Info;
    QString Info2;
};

// Process-wide state shared by the subsystems.
extern bool Project_Active;
extern QString ExeFolder;  // the program's folder, no trailing separator
extern QString TempFolder; // the private per-user working folder, no trailing separator
extern bool Startup_File_Exists;
extern QString Startup_File_Name;
extern bool Status_Panel_Running;
extern bool Monitor_Panel_Running;
extern bool Trend_Recorder_Running;
extern int Selected_Parameter;
extern History_Record File_History;
extern OneBasedList<Report_Row> Report_Rows; // up to 2000 rows

// Start-up of the globals: runs once, before any window and before the data unit.
void InitialiseVariables();

// Rounds to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). NaN gives 0;
// values beyond the 32-bit range give its nearest end.
int RoundHalfAway(double x);

// A non-zero I/O result shows "FILE ERROR!" and returns true; 0 returns false silently.
bool CheckFileError(int ioResult, Prompter& prompter);
bool CheckFileError(int ioResult);

// The event-log hook: takes the text and records nothing.
void LogEvent(const QString& text);

// The text with each of " * / : < > ? \ | replaced by an underscore.
QString MakeValidFileName(const QString& text);

// The private working folder of this user (created with owner-only access), kept across restarts
// because an unsaved trend recording waits there. No trailing separator; empty when it cannot be
// made.
QString GetTempFolder();
