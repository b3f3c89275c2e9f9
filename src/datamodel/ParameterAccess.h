#pragma once

#include <QChar>
#include <QString>
#include <functional>

struct Drive_Prm_Array;

// Access texts hold one character per control method (position = control method number): '0' not
// available, '1'..'9' and 'A'..'F' the access level needed.

// The character at a 1-based position; '0' when the text is shorter or the position below 1.
QChar GetControlDispChar(int position, const QString& text);
// The character at the position is '1'..'9' or 'A'..'F'.
bool IsAvailableInControlMethod(int position, const QString& text);

// The parameter may be edited at the drive's access level and control method.
bool IsParameterAccessible(const Drive_Prm_Array& record, int parameterIndex);
// The drive's access level as the parameter grid filters with it; a null character when the drive
// has no access-level parameter.
QChar GetAccessLevelChar(const Drive_Prm_Array& record);
// The active control method's position in the control-method parameter's selection list; 1 when
// the drive has no control-method parameter, -1 when its value is not in its list.
int GetControlMethodNumber(const Drive_Prm_Array& record);

// The committed value of the access-level parameter equals the series' factory access value.
// False when the drive has no access-level parameter or the series is unknown.
bool IsAtFactoryAccessValue(const Drive_Prm_Array& record);

// The factory-mode preference, which the preferences own; off until they install their query.
bool FactoryModeAccess();
void SetFactoryModeAccessQuery(std::function<bool()> query);
