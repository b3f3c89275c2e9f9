#pragma once

#include <QString>
#include <vector>

class DriveDatabase;
class StatusWindow;
struct Drive_Prm_Array;

// One row of the "Related Parameters" list: a shown parameter whose value the script changed.
struct ChangeListRow
{
    QString No;             // Constant
    QString Parameter;      // ParamName
    QString ProgramSetting; // committed value text and unit
    QString NewSetting;     // working value text and unit
    QString InfoProgram;    // selection or user-parameter text of the committed value
    QString InfoNew;        // the same for the working value
    int ParameterIndex = 0;
};

// The "Related Parameters" dialog: shows the rows and returns true when the user accepts them.
class ChangeConfirmer
{
public:
    virtual ~ChangeConfirmer() = default;
    virtual bool ConfirmChanges(const std::vector<ChangeListRow>& rows) = 0;
};

// The state of dependency processing that outlives one change: the progress counters, the rows of
// the last change list, and the dialog and progress window the program installed.
struct ScriptChangeState
{
    // The progress maximum, set by the loader phases and drive identity changes before they apply a
    // change (0..65535); a plain edit uses the value last set.
    int Progress_Steps = 0;
    int Progress_Step = 0; // steps counted in the current change
    std::vector<ChangeListRow> Rows;
    ChangeConfirmer* Dialog = nullptr; // none: changes are taken without asking
    StatusWindow* Window = nullptr;    // the drive database window; none: no progress is shown
};

// Flags of ApplyParameterChange.
enum ApplyChangeFlag
{
    ApplyAskUser = 1,      // show the dialog when the script changed shown values
    ApplyShowProgress = 2, // show progress on the drive database window
    ApplyMarkChange = 4,   // mark the change in the Changed flags
};

// Sets the value and lets the parameter's script adjust what depends on it; then either all of it
// is committed or the record is put back untouched. True when the change was kept.
// The script runs on the database's interpreter; messages go to its prompter.
bool ApplyParameterChange(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex, int newValue,
                          int flags, const QString& statusText);

// Refreshes the units and selection lists the script's changes call for and lists the shown
// parameters whose value the script changed in the database's ScriptChanges.Rows. The number of rows; -1 when
// a selection list could not be reloaded from the database.
int BuildChangeList(DriveDatabase& database, Drive_Prm_Array& record);

// The progress callback handed to the interpreter: one step per script text started.
void ScriptProgressStep(ScriptChangeState& changes);
