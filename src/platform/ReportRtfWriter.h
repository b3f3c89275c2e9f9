#pragma once

#include "platform/ReportFlow.h"

#include <QByteArray>

// The report as an RTF document for word processors: A4 with the report's margins, the page header
// and footer with the page number (\chpgn) and count (a NUMPAGES field), paragraphs with bold,
// italic and underline, tables as table rows with their cell widths and fills, kept whole on a page
// (headings with the row after them), pictures as PNG. The bytes are ASCII.
QByteArray ReportRtfBytes(const PagedReportFlow& report);
