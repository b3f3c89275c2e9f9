#pragma once

#include <QString>

// The text with each of " * / : < > ? \ | replaced by an underscore.
QString MakeValidFileName(const QString& text);
