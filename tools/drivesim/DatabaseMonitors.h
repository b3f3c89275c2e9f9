#pragma once

#include "RegisterMap.h"

#include <sqlite3.h>
#include <string>

// The monitor registers of one drive of a drive database. The status word holds the bits of the
// drive's state and the fault registers its fault code; the monitors of the motor (frequency,
// speed, voltages, current, torque, power) show the drive's motion with the ratings its parameters
// hold; every other monitor register moves within the range the program shows for it (its own
// range, or the one its parameters give), found the way the program finds it so that gauges and
// charts never pin at their ends.
void LoadMonitorRegisters(sqlite3* db, const std::string& monitorTable, const std::string& parameterTable,
                          const RegisterMap::DriveChoice& choice, RegisterMap& map);
