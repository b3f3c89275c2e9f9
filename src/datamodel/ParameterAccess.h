#pragma once

#include <QChar>
#include <QString>

struct Drive_Prm_Array;

// An access text has a character for each control method, at the method's number: '0' hides the
// parameter in that method, '1'..'9' and 'A'..'F' name the access level that shows it.

// The character for a control method number; '0' for a number the text does not reach.
QChar GetControlDispChar(int position, const QString& text);
// The character at the position is '1'..'9' or 'A'..'F'.
bool IsAvailableInControlMethod(int position, const QString& text);

// Factory mode (a preference the user unlocks with a code) raises a drive that stands at its
// series' factory access value to the factory level; callers pass the preference's state.

// The parameter may be edited at the drive's access level and control method.
bool IsParameterAccessible(const Drive_Prm_Array& record, int parameterIndex, bool factoryModeAccess);
// The drive's access level as the parameter grid filters with it; a null character when the drive
// has no access-level parameter.
QChar GetAccessLevelChar(const Drive_Prm_Array& record, bool factoryModeAccess);
// Where the control method in use stands in its parameter's list of choices (from 1). A drive
// without that parameter counts as method 1; a value missing from the list gives -1.
int GetControlMethodNumber(const Drive_Prm_Array& record);

// The committed value of the access-level parameter equals the series' factory access value.
// False when the drive has no access-level parameter or the series is unknown.
bool IsAtFactoryAccessValue(const Drive_Prm_Array& record);
