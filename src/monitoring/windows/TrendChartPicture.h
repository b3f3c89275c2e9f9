#pragma once

#include "platform/ReportDocument.h"

class StripChart;

// The chart as a report picture at its on-screen proportions. It is recorded as drawing commands
// the first time a layout places it (a layout without the chart costs nothing), so PDF and print
// stay vector; later draws of the same report replay the recording.
ReportPicture TrendChartPicture(StripChart* chart);
