#pragma once

#include <QString>

// One fault.
struct ALARM_Rec
{
    int AlarmID = 0; // the value a fault-history monitor reads
    QString AlarmName;
    QString AlarmCode;
};
