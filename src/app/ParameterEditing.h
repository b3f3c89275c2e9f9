#pragma once

#include <QChar>
#include <QString>

struct PRM_Rec;

// The control a parameter is edited with.
struct ParameterEditKind
{
    enum Control
    {
        Number,        // a number edit
        SelectionList, // a combo with the parameter's selection list
        UserList,      // a combo with the drive's user-parameter list
    };
    Control control = Number;
    bool other = false; // not one of the edit types 1, 2, 3 (chosen by the selection id instead)
};

// The edit kind of the single-parameter editor; initialize is the initialize dialog, where edit
// type 6 is the initialize parameter's list.
ParameterEditKind EditKindOf(const PRM_Rec& p, bool initialize);

// A character a number edit takes: digits, '-', '.' and backspace.
bool KeylockAccepts(QChar c);

// Characters a number edit takes: six, or more when a range end's text is longer.
int NumberEditLength(const QString& minText, const QString& maxText);
