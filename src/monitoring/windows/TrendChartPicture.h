#pragma once

#include "platform/ReportDocument.h"

class StripChart;

// The chart as a report picture at its on-screen proportions, drawn the first time a layout
// places it (a layout without the chart costs nothing) at the output's detail, and reused by
// later draws of the same report.
ReportPicture TrendChartPicture(StripChart* chart);
