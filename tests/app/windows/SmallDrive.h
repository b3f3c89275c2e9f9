/*
 * Builds a small in-memory drive for the window tests: five parameter groups and six parameters.
 * Each parameter gets the same limits and units, and then two of them become selection lists.
 * Groups are added in order, and the parameters point at them by position, so the order of the
 * group calls and of the table rows is part of the data.
 */
#pragma once

#include "datamodel/DriveRecord.h"

// A small drive: groups root, sub-group "A1", category "Motor", "Modified Parameters", an orphan;
// parameters of every edit kind, one hidden, one read-only, and the initialize parameter.
inline void BuildDrive(Drive_Prm_Array& d)
{
    // Fills one new entry of d.Groups. Top_Level and Sub_Group mark the root and the sub-group;
    // the other groups hang under a parent name.
    auto group = [&](const char* name, const char* parent, bool top, bool sub, int id) {
        Parameter_Group_Item* g = d.Groups.add();
        g->Name = QString::fromLatin1(name);
        g->Parent_Name = QString::fromLatin1(parent);
        g->Top_Level = top;
        g->Sub_Group = sub;
        g->GroupID = id;
    };
    group("Parameter Groups TEST", "", true, false, 1);                         // 1
    // The parent name is written in a different case from the root group's name.
    group("Motor", "parameter groups test", false, false, 7);                   // 2
    group("A1 Basic", "Motor", false, true, 100);                               // 3
    group("Modified Parameters", "Parameter Groups TEST", false, false, 29999); // 4
    group("Lost", "Nowhere", false, false, 8);                                  // 5

    // One table row: constant, name, edit kind, DISP, current value, default, and the positions of
    // the group and sub-group the parameter sits in.
    struct P
    {
        const char* constant;
        const char* name;
        int editType;
        int disp;
        int val;
        int def;
        int group;
        int sub;
    };
    const P params[] = {
        {"A1-01", "Acceleration Time", 1, 1, 50, 50, 2, 3},  // 1 number edit
        {"A1-02", "Motor 100% Current", 1, 1, 70, 50, 2, 3}, // 2 differs from default
        {"A1-03", "Stop Method", 2, 1, 1, 0, 2, 3},          // 3 selection list
        {"A1-04", "Hidden", 1, 0, 0, 0, 2, 3},               // 4 DISP 0
        {"A1-05", "Rated_Power", 1, 2, 5, 1, 2, 3},          // 5 read-only
        {"A1-06", "Initialize", 6, 1, 0, 0, 2, 3},           // 6 the initialize parameter
    };
    // Every record gets range 0 to 6000, unit "s" with coefficient 0.1 and one digit, and
    // ControlDisp "1". VAL, PREVAL and Compare_Value all take the row's value, so only DEF can
    // differ from them, as it does for A1-02, A1-03 and A1-05.
    for (const P& p : params) {
        PRM_Rec* r = d.Parameters.add();
        r->Constant = QString::fromLatin1(p.constant);
        r->ParamName = QString::fromLatin1(p.name);
        r->EditType = p.editType;
        r->In_Groups = true;
        r->TreeGroupIndex = p.group;
        r->TreeSubGroupIndex = p.sub;
        r->ControlDisp = QStringLiteral("1");
        r->Editable = true;
        r->DISP.Initialise(p.disp);
        r->MIN.Initialise(0);
        r->MAX.Initialise(6000);
        r->UnitCoef.Initialise(0.1);
        r->UnitDigit.Initialise(1);
        r->UnitName.Initialise(QStringLiteral("s"));
        r->VAL.Initialise(p.val);
        r->PREVAL.Initialise(p.val);
        r->DEF.Initialise(p.def);
        r->Compare_Value = p.val;
    }
    // The records at indexes 3 and 6 become three-entry selection lists with no unit, a SELECTID
    // equal to the index and a maximum of 3000.
    for (int i : {3, 6}) {
        PRM_Rec& r = d.Parameters[i];
        r.UnitCoef.Initialise(1.0);
        r.UnitDigit.Initialise(0);
        r.UnitName.Initialise(QString());
        r.SELECTID.Initialise(i);
        const char* names[] = {"No Initialize", "2-Wire Initialize", "3-Wire Initialize"};
        r.Selection.Entry_Count.Initialise(3);
        for (int e = 1; e <= 3; ++e) {
            r.Selection.Entry_Name(e).Initialise(QString::fromLatin1(names[e - 1]));
            // Entry 1 gets value 0, and entries 2 and 3 get 2002 and 2003.
            r.Selection.Entry_Value(e).Initialise(e == 1 ? 0 : 2000 + e);
            r.Selection.Entry_ControlDisp(e).Initialise(QStringLiteral("1"));
        }
        r.MAX.Initialise(3000);
    }
    d.SetSpecialParameter(5, 6);
    d.Control_Method_Index = 1;
}
