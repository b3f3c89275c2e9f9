#pragma once

#include <QString>
#include <optional>

class Prompter;

// What the save dialog is set up with.
struct TrendSaveDialogSetup
{
    QString filter;
    int filterIndex = 0;
    QString title;
    QString proposedName;
};

// The file dialog of a save, filled by the window (tests script it): the chosen file, or nothing
// when the user cancels.
class TrendFileChooser
{
public:
    virtual ~TrendFileChooser() = default;
    virtual std::optional<QString> chooseSaveFile(const TrendSaveDialogSetup& setup) = 0;
};

// The name a save proposes: the project file's path without its extension; else the project name
// made safe for a file name, without what follows its last dot; else a fixed name. The project's
// own name is not touched.
QString ProposedTrendFileName(const QString& projectFileName, const QString& projectName);

// The file a chosen name saves to: its extension, whatever it was, becomes ".PLOXTR".
// *mismatch tells whether the chosen name had another extension (letter case counts).
QString TrendSaveTarget(const QString& chosen, bool* mismatch);

// Saves the recording as target: written atomically, then given the recording's modification
// time, since playback takes its dates from it. On failure the old target and the recording stay
// as they were and *reason says why.
bool SaveTrendRecordingAs(const QString& recording, const QString& target, QString* reason);
