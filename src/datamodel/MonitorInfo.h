#pragma once

#include "datamodel/AlarmRec.h"

#include <QString>

struct MON_Rec;
struct Drive_Prm_Array;

// A monitor's raw value as the monitoring windows show it.
struct monitor_info
{
    QString Constant;
    QString MonName;
    QString Value_Text;
    double Value = 0; // engineering value
    double Min_Value = 0;
    double Max_Value = 0;
    QString Unit_Text;
    QString Unit_Suffix; // " " + unit text; empty when there is none
    int Decimals = 0;
    bool Bit = false; // state of the monitor's bit (bit mode)
};

// Converts the monitor's Raw_Value; in bit mode the value is shown as an integer and Bit holds the
// monitor's bit.
monitor_info GetMonitorInfo(const MON_Rec& m, bool bitMode);

// Looks the monitor's raw value up among the drive's faults by AlarmID. Unknown values give a
// placeholder fault: AlarmID -1, name "-" and code "-".
ALARM_Rec FindMonitorAlarm(const Drive_Prm_Array& record, const MON_Rec& m);
