#pragma once

#include "datamodel/ScriptableValue.h"

#include <QChar>
#include <QString>
#include <cstdint>

// One monitor. Its scriptable fields have no owner flag.
struct MON_Rec
{
    QChar Group_Letter = QLatin1Char('-');
    QChar Group_Digit = QLatin1Char('-');
    int16_t Group_Number = 0;
    QString Constant;
    QString MonName;
    int Address = 0;
    int NewAddress = 0;
    int Size = 0;
    int MinRange = 0;
    int MaxRange = 0;         // 1000 when the database gives neither range nor range parameters
    QString MinTag;           // Constant of a parameter that gives the minimum
    QString MaxTag;           // Constant of a parameter that gives the maximum
    int MinTag_Parameter = 0; // index of that parameter; 0 none
    int MaxTag_Parameter = 0;
    TScriptableInteger UnitID;
    QString UnitName;
    TScriptableDouble UnitCoef;
    int PrmUnitID = 0; // the range parameters' unit
    int GroupID = 0;   // signals in 1..7; 2 holds the fault history, 3 and 4 the I/O states
    TScriptableInteger UnitDigit;
    int EditType = 0;
    int DispType = 0;
    int BitPosition = 0;
    int fixed_id = 0;
    QString ControlDisp;
    int Raw_Value = 0; // raw 16-bit register value last read (zero-extended)
};
