#pragma once

#include <QHash>
#include <QString>

class SqliteRows;
struct Drive_Prm_Array;

// The first parameter index of each Constant, keyed ignoring letter case: the range tags of 500
// monitors are resolved without scanning 2000 parameters each.
using ConstantIndex = QHash<QString, int>;
ConstantIndex IndexConstants(const Drive_Prm_Array& d);

// Appends the monitor of the current row of a derived Monitor table to the drive record (the
// caller checks the capacity first): its fields, status slot, range parameters and group.
void ReadMonitorRow(Drive_Prm_Array& d, const SqliteRows& row, const ConstantIndex& constants);
