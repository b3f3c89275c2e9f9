#pragma once

#include <QString>

// The text of the box that ends the program after an exception reached the event loop; when the
// open project could be kept in a recovery file, a second line names it.
QString AppExceptionText(const QString& message, const QString& recoveryFile);
