#pragma once

#include "datamodel/ProjectFileFormat.h"

#include <QString>
#include <array>

// The sections of a project file. None marks a line that is not a section header.
enum class ProjectSection
{
    None,
    DeviceStart,
    DeviceEnd,
    DbInfo,
    DbName,
    DriveSeries,
    SoftwareVersion,
    DriveModel,
    ControlMethod,
    InitializationMode,
    Parameters,
    ProjectName,
    UserName,
    ProjectInfo,
};

// The line without leading and trailing blanks and control characters.
QString TrimProjectLine(const QString& line);

// The section a line opens (compared case-sensitively after trimming), or None.
ProjectSection ClassifyProjectLine(const QString& line);

// One parsed parameter line: name, value and the eight tags.
struct Parameter_Data
{
    QString Name;
    int Value = 0;
    std::array<bool, ProjectFileFormat::TagCount> Present{};
    std::array<int, ProjectFileFormat::TagCount> Tag{};
};

// Parses a trimmed parameter line "name=value;" followed by tags "ABC:value;". False when the line
// does not start as a parameter line, a number does not fit 32 bits, a tag is unknown, or
// something follows the value that holds no tag at all.
bool ParseParameterLine(const QString& trimmedLine, Parameter_Data& data);
