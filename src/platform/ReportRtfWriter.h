#pragma once

#include "platform/ReportFlow.h"

#include <QByteArray>

// The report as an RTF document for word processors: A4 with the report's margins, paragraphs
// with bold, italic and underline, tables as table rows with their cell widths and fills, pictures
// as PNG. The bytes are ASCII.
QByteArray ReportRtfBytes(const ReportFlow& flow);
