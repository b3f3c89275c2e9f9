#pragma once

#include <QString>

struct monitor_info;

// How a meter shows one monitor: the gauge's range, value format, value font size and dial text,
// and the display's units text and precision.
struct MeterSetup
{
    double gaugeMinimum = 0;
    double gaugeMaximum = 100;
    QString valueFormat = QStringLiteral("0.00");
    int valueFontSize = 10;
    QString dialText;
    QString unitsText; // " " + unit, or empty
    int precision = 0;
};

// The set-up of a meter without a signal: range 0..100, format "0.00", no texts.
MeterSetup EmptyMeterSetup();

// The set-up for a reading. The format has as many integer digits as the larger end of the range
// needs (up to five) and the reading's decimals; small ranges are widened on the gauge only (a
// maximum within -10..10 shows as 10, a minimum within -1..1 as 0); the gauge's ends are rounded
// to whole numbers, halves to the even neighbour. The gauge range is never empty or inverted.
MeterSetup MeterSetupFor(const monitor_info& reading);

// Halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2).
double RoundHalfEven(double value);
