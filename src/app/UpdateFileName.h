#pragma once

#include <QString>

// Names of update files (and of the texts a control file refers to) are relative paths of plain
// segments joined by "/": letters A-Z and a-z, digits, ".", "_", "-" and blanks. No segment is empty
// or "..", none starts with "." or "-" (so no hidden file and nothing that reads as an option) and
// none ends with "." or a blank (which some file systems drop, so two names could mean one file).
namespace UpdateFileName {

constexpr int MaxSegmentLength = 255;
constexpr int MaxLength = 1024;

bool isValid(const QString& name);

// The file a valid name means inside the program folder, or an empty text when the name is not
// valid or when the program folder or any folder on the way is a symbolic link (a link planted
// there could lead a write out of the folder).
QString resolve(const QString& programFolder, const QString& name);

} // namespace UpdateFileName
