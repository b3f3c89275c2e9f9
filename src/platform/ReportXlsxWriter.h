#pragma once

#include "platform/ReportFlow.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The report's body as an Office Open XML workbook of one sheet: each paragraph a row with its
// text in the first column, each table row a row with its cells side by side; bold text stays bold
// and filled cells keep their colour. Printed, the sheet breaks pages where the laid-out report
// does and repeats the header rows of its first table that has them atop every page. Nothing when
// the workbook could not be made (*error says why).
std::optional<QByteArray> ReportXlsxBytes(const PagedReportFlow& report, QString* error);
