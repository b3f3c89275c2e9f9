#pragma once

#include "platform/ReportDocument.h"

#include <QString>
#include <vector>

struct Drive_Prm_Array;
struct Drive_Series_Rec;

// What the parameter report shows of the open project; the caller keeps it alive.
struct ParameterReportSource
{
    const Drive_Prm_Array& drive;
    const Drive_Series_Rec* series = nullptr; // the drive's series in the catalogue; nullptr unknown
    QString projectName;
    QString userName;
    QString projectInfo;            // the project's information as stored (RTF, or plain text)
    bool factoryModeAccess = false; // the factory-mode preference, which widens what is printed
};

// The report's layout in the program folder, its export and attachment names.
inline constexpr const char* ParameterReportTemplate = "PRMREPORT_VEX";
inline constexpr const char* ParameterReportFileName = "PLOX Project Parameters";

// The rows of the drive's printable parameters (accessible, loaded for display, shown): a heading
// with the sub-group's name whenever the sub-group changes from the row before, then the
// parameter's number and name, value with unit, and selection text.
std::vector<ReportRow> Initialize_Print_Overview(const Drive_Prm_Array& drive, bool factoryModeAccess);

// The whole report: identity fields, project information, hidden comparison objects and rows.
ReportDocument PrmReportBeforePrint(const ParameterReportSource& source);
