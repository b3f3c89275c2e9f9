/*
 * Applies a parameter change and its dependency script as one unit. ApplyParameterChange first
 * initialises the new value and snapshots what the script may change directly. It then runs the
 * script with progress steps and lists the shown parameters it changed, after refreshing their
 * units and selection lists. Finally it either commits every script-changed parameter or rolls
 * everything back. State that outlives one change (progress counters, rows, dialog and window)
 * lives in the database's ScriptChangeState.
 */
#include "datamodel/ParameterChange.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/ParameterUnit.h"
#include "datamodel/ScriptEngine.h"
#include "datamodel/SelectionListLoader.h"
#include "datamodel/StatusWindow.h"
#include "platform/BusyGuard.h"
#include "platform/Prompter.h"

#include <optional>

namespace {

// What a script changes outside the scriptable attributes: ACCESS rewrites access texts at once,
// and reloading a selection list sets Any_Value_Allowed. A refused change puts both back.
class DirectChanges
{
public:
    explicit DirectChanges(const Drive_Prm_Array& record)
    {
        // The snapshot is in list order. restore walks the same order and stops at the snapshot's
        // end, so the list must not be reordered in between.
        saved_.reserve(static_cast<size_t>(record.Parameter_Count()));
        for (const PRM_Rec& p : record.Parameters)
            saved_.push_back({p.ControlDisp, p.Selection.Any_Value_Allowed});
    }

    void restore(Drive_Prm_Array& record) const
    {
        size_t i = 0;
        for (PRM_Rec& p : record.Parameters) {
            if (i >= saved_.size())
                break;
            p.ControlDisp = saved_[i].controlDisp;
            p.Selection.Any_Value_Allowed = saved_[i].anyValueAllowed;
            ++i;
        }
    }

private:
    struct Saved
    {
        QString controlDisp;
        bool anyValueAllowed;
    };
    std::vector<Saved> saved_;
};

// Commits or rolls back every scriptable attribute of the parameters the script changed.
void endScriptChanges(Drive_Prm_Array& record, bool commit, bool mark)
{
    for (PRM_Rec& p : record.Parameters) {
        // Only parameters flagged Script_Changed are touched. Clearing the flag lets the next
        // change start clean.
        if (!p.Script_Changed)
            continue;
        p.CommitOrRollBackAll(commit, mark);
        p.Script_Changed = false;
    }
}

} // namespace

void ScriptProgressStep(ScriptChangeState& ScriptChanges)
{
    // Steps beyond Progress_Steps are not counted, so the position never passes the maximum that
    // ApplyParameterChange gives the window.
    if (ScriptChanges.Progress_Step >= ScriptChanges.Progress_Steps)
        return;
    ++ScriptChanges.Progress_Step;
    StatusWindow* window = ScriptChanges.Window;
    if (!window || !window->isVisible())
        return;
    window->setPosition(ScriptChanges.Progress_Step);
    // The text is set only when empty, so the caller's status text stays.
    if (window->statusText().isEmpty())
        window->setStatusText(QStringLiteral("Please wait processing dependencies..."));
}

int BuildChangeList(DriveDatabase& database, Drive_Prm_Array& record)
{
    ScriptChangeState& ScriptChanges = database.ScriptChanges;
    ScriptChanges.Rows.clear();
    for (int i = 1; i <= record.Parameter_Count(); ++i) {
        PRM_Rec& p = record.Parameters[i];
        if (!p.Script_Changed)
            continue;
        // Units and selection lists are refreshed before the value texts below are produced from
        // them.
        if (p.UNITID.Differs())
            ApplyParameterUnit(database.Catalogue.Unit_List, record, i, 0);
        // The loader refuses a SELECTID below 1 and leaves the list alone; any other refusal is
        // the database's.
        if (p.SELECTID.Differs() && p.SELECTID.Working >= 1 &&
            !LoadSelectionList(record, i, 0, database.Lookups(), database.prompter()))
            return -1;
        // Only shown parameters whose value changed get a row; the others are still refreshed
        // above.
        if (!p.VAL.Differs() || !p.In_Groups)
            continue;
        // The row pairs the committed value's text with the working value's, so the dialog can
        // show before and after.
        const parameter_info was = GetParameterInfo(record, p, InfoGivenValue, p.VAL.Committed, 1);
        const parameter_info now = GetParameterInfo(record, p, InfoGivenValue, p.VAL.Working, 0);
        ScriptChanges.Rows.push_back({p.Constant, p.ParamName, was.Value_Text + was.Unit_Suffix,
                                      now.Value_Text + now.Unit_Suffix, was.Info_Text, now.Info_Text, i});
    }
    return static_cast<int>(ScriptChanges.Rows.size());
}

bool ApplyParameterChange(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex, int newValue,
                          int flags, const QString& statusText)
{
    ScriptChangeState& ScriptChanges = database.ScriptChanges;
    PRM_Rec* p = record.Parameters.find(parameterIndex);
    if (!p)
        return false;
    // Events run below (progress, the dialog); nothing may replace the drive record meanwhile. An
    // outer long operation may already hold the guard, which serves as well.
    const BusyGuard busy;

    // The old value and previous value are kept for rollback. PREVAL takes the old committed
    // value, so the parameter remembers what it held.
    const int oldValue = p->VAL.Committed;
    const int oldPrevious = p->PREVAL.Committed;
    p->VAL.Initialise(newValue);
    p->PREVAL.Initialise(oldValue);
    // Only a script changes anything beyond the parameter's own value.
    std::optional<DirectChanges> direct;
    // Without a script, nothing can change directly, so no snapshot is taken and rollback skips
    // the restore.
    if (p->Has_Script)
        direct.emplace(record);

    SilentProgress silent;
    StatusWindow* window = ScriptChanges.Window;
    // Progress is shown only when the flag is set and a window is installed. Otherwise the window
    // stays as it is.
    if ((flags & ApplyShowProgress) && window) {
        window->setMaximum(ScriptChanges.Progress_Steps);
        window->setStatusText(statusText);
        if (!window->isVisible()) {
            window->setPopupParent(StatusWindow::PopupParent::EditDialogIfVisible);
            window->show();
        }
    }
    // The count is reset for each change, so steps are counted for this script run alone.
    ScriptChanges.Progress_Step = 0;

    const int scriptResult = database.Scripts().ExecuteScript(
        record.Parameters, record.Parameter_Count(),
        [&ScriptChanges](const QString&) { ScriptProgressStep(ScriptChanges); }, parameterIndex);

    // Whether or not progress was shown, the progress object is reset, hidden and pumped. Without
    // a window, SilentProgress stands in.
    Progress& progress = window ? static_cast<Progress&>(*window) : silent;
    progress.setPosition(0);
    progress.hide();
    if (window)
        window->setPopupParent(StatusWindow::PopupParent::MainWindow);
    progress.pump();

    // Script changes are rolled back first and the direct changes restored. The value and previous
    // value are then re-initialised, because they were set by initialisation rather than through
    // the script.
    auto rollBack = [&] {
        endScriptChanges(record, false, false);
        if (direct)
            direct->restore(record);
        p->VAL.Initialise(oldValue);
        p->PREVAL.Initialise(oldPrevious);
    };
    // A non-zero result from the interpreter counts as failure and undoes everything.
    if (scriptResult != 0) {
        rollBack();
        return false;
    }

    // A failed selection-list reload undoes the change before the message, so the record is left
    // as it was.
    const int rows = BuildChangeList(database, record);
    if (rows < 0) {
        rollBack();
        database.prompter().information(QStringLiteral("Database unavailable!"));
        return false;
    }
    bool accepted = true;
    // The user is asked only when the flag is set, some row exists and a dialog is installed;
    // otherwise the change is taken.
    if ((flags & ApplyAskUser) && rows > 0 && ScriptChanges.Dialog)
        accepted = ScriptChanges.Dialog->ConfirmChanges(ScriptChanges.Rows);
    if (!accepted) {
        rollBack();
        return false;
    }

    // Every script-changed parameter is committed, and marked when asked.
    endScriptChanges(record, true, (flags & ApplyMarkChange) != 0);
    if (flags & ApplyMarkChange) {
        // VAL and PREVAL were initialised directly, so their Changed flags are set here, and only
        // when they differ. Example: setting 5 on a parameter already at 5 marks nothing.
        if (p->VAL.Committed != oldValue)
            p->VAL.Changed = true;
        if (p->PREVAL.Committed != oldPrevious)
            p->PREVAL.Changed = true;
    }
    return true;
}
