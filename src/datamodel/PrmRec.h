#pragma once

#include "datamodel/ScriptableValue.h"
#include "datamodel/SelectionPrm.h"

#include <QChar>
#include <QString>
#include <cstdint>

// The fields of one parameter. PRM_Rec adds the binding of its scriptable values to its own
// Refresh flag; keep plain data here so that copying stays a member-wise copy.
struct PRM_Data
{
    int ParameterID = 0; // ALLDISP touches only identifiers below 100000
    QChar Group_Letter = QLatin1Char('-');
    QChar Group_Digit = QLatin1Char('-');
    int16_t Group_Number = 0;
    QString Constant; // the parameter number as shown; the key scripts, files and users name it by
    int CategoryNameID = 0;
    QString CategoryName;
    QString ParamName;
    TScriptableInteger SELECTID; // selection list identifier; 0 none
    int Address = 0;             // register address; 0 or less: not transferable
    int NewAddress = 0;
    int Size = 0; // register width in bytes
    TScriptableInteger MIN;
    TScriptableInteger MAX;
    TScriptableInteger DEF;
    TScriptableInteger UNITID;
    TScriptableString UnitName; // shown behind values
    TScriptableString Unit;     // kept and committed with the unit fields, not shown
    TScriptableDouble UnitCoef; // engineering value = raw value x UnitCoef
    TScriptableInteger UnitDigit;
    int Dispflg = 0;
    int EditType = 0;
    TScriptableInteger DISPTYPE; // modulo 1000 chooses the text form; 2005 a user-parameter reference
    TScriptableInteger DISP;     // 0 hidden, 1 shown, 2 shown as not editable
    int Changeflg = 0;           // 0: may not be written while the drive runs
    QString ControlDisp;         // one access character per control method
    int OfflineEdit = 0;
    int UserConst = 0;
    int LimitCheck = 0;
    int fixed_id = 0;
    TScriptableInteger VAL;
    TScriptableInteger PREVAL;
    int Drive_Value = 0;   // raw value last read from the drive
    int Compare_Value = 0; // drive value taken over by the last compare
    SelectionPrm Selection;
    bool Has_Script = false;
    QString DependScript;
    bool Script_Changed = false;
    int TreeGroupIndex = -1;
    int TreeSubGroupIndex = -1;
    bool In_Groups = false;
    bool Editable = false;
    bool Refresh = false; // the grid row must be redrawn; owner flag of every scriptable attribute
};

struct PRM_Rec : PRM_Data
{
    PRM_Rec() { BindOwner(); }
    PRM_Rec(const PRM_Rec& other) : PRM_Data(other) { BindOwner(); }
    PRM_Rec& operator=(const PRM_Rec& other)
    {
        PRM_Data::operator=(other);
        BindOwner();
        return *this;
    }
    // Moving would leave the scriptable values pointing at the old record.
    PRM_Rec(PRM_Rec&&) = delete;
    PRM_Rec& operator=(PRM_Rec&&) = delete;

    // Calls f on each scriptable attribute except the selection list.
    template <typename F> void ForEachScriptable(F&& f)
    {
        f(SELECTID);
        f(MIN);
        f(MAX);
        f(DEF);
        f(UNITID);
        f(UnitName);
        f(Unit);
        f(UnitCoef);
        f(UnitDigit);
        f(DISPTYPE);
        f(DISP);
        f(VAL);
        f(PREVAL);
    }

    // Codes of the attributes a project file keeps: VAL 0, DEF 1, DISP 2, DISPTYPE 3, MAX 4, MIN 5,
    // PREVAL 6, SELECTID 7, UNITID 8. Other codes give nullptr.
    TScriptableInteger* AttributeByCode(int code);
    const TScriptableInteger* AttributeByCode(int code) const
    {
        return const_cast<PRM_Rec*>(this)->AttributeByCode(code);
    }

    // True when any scriptable attribute (the selection list included) has a pending working value.
    bool AnyDiffers();
    // Ends a change: commits (with or without change marks) or rolls back every attribute.
    void CommitOrRollBackAll(bool commit, bool mark);

private:
    void BindOwner();
};
