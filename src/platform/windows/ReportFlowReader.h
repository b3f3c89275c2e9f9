#pragma once

#include "platform/ReportFlow.h"

class ReportPages;

// The laid-out report as paragraphs, pictures (drawn at the resolution) and tables, each with the
// page it is on, and its page header and footer.
PagedReportFlow ReadReportFlow(const ReportPages& pages, int pictureDotsPerInch = 150);
