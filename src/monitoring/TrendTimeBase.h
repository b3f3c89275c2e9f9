#pragma once

#include <QString>

// The visible time span of the trend chart: an item of the time-base list scaled by the span knob
// (1..100 percent of the item's span).
struct TrendTimeBase
{
    double spanDays = 0;  // width of the time axis
    QString spanLabel;    // the span as shown, for example "15.00 s"
    QString minimumLabel; // the span at knob position 1, for example "0.30"
};

// The time-base items' texts, in list order.
constexpr int TrendTimeBaseItems = 20;
QString TrendTimeBaseText(int item);

// The span of an item at a knob position. An item outside the list gives the start-up span and
// empty labels.
TrendTimeBase TimeBaseFor(int item, int knob);

// The span before any time base is applied, in days.
constexpr double TrendStartSpanDays = 0.000034722;

constexpr double SecondsPerDay = 86400.0;
