#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QTime>
#include <array>

// Small text rules of the trend file shared by its writer and its reader.

// Blanks (code 32 only) off the start or the end; an all-blank text becomes empty.
QStringView Trim_Leading_Spaces(QStringView text);
QStringView Trim_Trailing_Spaces(QStringView text);

// True when the text, without blanks around it, is one of the file's section headers.
bool IsTrendHeader(QStringView text);

// A value line as written: line breaks become blanks, and a line that would read as a header (or
// that starts with the escape mark) gets the mark in front. keepEmpty also marks an empty line, so
// that it survives in the project information.
QString EscapeTrendValueLine(QString line, bool keepEmpty = false);
// The value line as read back: one leading escape mark dropped.
QStringView UnescapeTrendValueLine(QStringView line);

// A channel value in its 8 columns: right-aligned, 2 decimals, or 1 or 0 when the number needs
// the room; beyond that the field's largest or smallest number. Not-a-number is written as 0.00.
QString FormatTrendValue(double value);
// A scaling value (V and Z fields): 2 decimals, no padding, always a finite number.
QString FormatTrendScale(double value);
// One data record of 88 characters, without its line end.
QByteArray FormatTrendRecord(const std::array<double, 6>& values, QTime timeOfDay);

// A number as the reader accepts it: blanks around it, "." or "," as decimal separator; no
// not-a-number, no infinity.
bool ParseTrendNumber(QStringView text, double& value);

// "hh:mm:ss" or "hh:mm:ss:zzz" as milliseconds since midnight; -1 when it is not a time of day.
int ParseTrendTimeOfDay(QStringView text);
