#pragma once

#include "platform/ReportDocument.h"

class StripChart;

// The chart as a report picture at its on-screen proportions. It is recorded as drawing commands
// the first time a layout draws it, so PDF and print stay vector and a layout without the chart
// costs nothing; later draws of the same report replay that recording.
ReportPicture TrendChartPicture(StripChart* chart);
