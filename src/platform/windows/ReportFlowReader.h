#pragma once

#include "platform/ReportFlow.h"

class ReportPages;

// The laid-out body of a report as paragraphs, pictures (drawn at the resolution) and tables.
ReportFlow ReadReportFlow(const ReportPages& pages, int pictureDotsPerInch = 150);
