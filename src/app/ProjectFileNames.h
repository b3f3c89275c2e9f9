#pragma once

#include <QString>

// The names the project commands propose and write.
namespace ProjectFileNames {

inline constexpr const char* Extension = "PLOXProj";
// The open and save dialogs' filter, as description and pattern pairs (see FileDialogFilter).
inline constexpr const char* Filter = "Corvanel Project (*.PLOXProj)|*.PLOXProj|";
inline constexpr const char* OpenTitle = "Open Corvanel Brennox Project File";
inline constexpr const char* SaveTitle = "Save Corvanel Brennox Project File";

// What "Save As" proposes: the project's file without its extension, else the project's name made
// safe for a file name, else "PLOX Project". The project's own name is never changed.
QString SaveAsProposal(const QString& projectFileName, const QString& projectName);

// The chosen name with its last extension (from the last dot of the file name on) replaced by
// ".PLOXProj": "Pump.v2" gives "Pump.PLOXProj", "Pump" gives "Pump.PLOXProj".
QString WithProjectExtension(const QString& chosen);

} // namespace ProjectFileNames
