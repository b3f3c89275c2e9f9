/*
 * Turns an index into the time-base list into its text and, together with the span knob's
 * percentage, into the chart's span in days and its two labels. Entries holds one row per item in
 * list order, and its size is fixed by TrendTimeBaseItems, so the table and the count cannot drift
 * apart.
 */
#include "monitoring/TrendTimeBase.h"

#include <array>

namespace {

// One list item: the text shown in the list, its full span, and the amount and unit that the span
// label is built from.
struct Entry
{
    const char* text;
    double span; // days; each a little short of the exact fraction of a day, as users know them
    int amount;
    const char* unit;
};

constexpr std::array<Entry, TrendTimeBaseItems> Entries = {{
    {"10 s", 0.00011574, 10, " s"},    {"20 s", 0.00023148, 20, " s"},    {"30 s", 0.00034722, 30, " s"},
    {"1 min", 0.00069444, 1, " min"},  {"2 min", 0.00138888, 2, " min"},  {"3 min", 0.00208332, 3, " min"},
    {"4 min", 0.00277776, 4, " min"},  {"5 min", 0.0034722, 5, " min"},   {"10 min", 0.0069444, 10, " min"},
    {"20 min", 0.0138888, 20, " min"}, {"30 min", 0.0208332, 30, " min"}, {"40 min", 0.0277776, 40, " min"},
    {"50 min", 0.034722, 50, " min"},  {"1 hr", 0.0416664, 1, " hr"},     {"2 hrs", 0.0833328, 2, " hr"},
    {"3 hrs", 0.1249992, 3, " hr"},    {"4 hrs", 0.1666656, 4, " hr"},    {"5 hrs", 0.208332, 5, " hr"},
    {"10 hrs", 0.416664, 10, " hr"},   {"24 hrs", 0.9999936, 24, " hr"},
}};

} // namespace

QString TrendTimeBaseText(int item)
{
    if (item < 0 || item >= TrendTimeBaseItems)
        return {};
    return QString::fromLatin1(Entries[static_cast<size_t>(item)].text);
}

TrendTimeBase TimeBaseFor(int item, int knob)
{
    TrendTimeBase result;
    // An item outside the list keeps both labels empty and takes the start-up span, so the knob
    // has no effect there.
    if (item < 0 || item >= TrendTimeBaseItems) {
        result.spanDays = TrendStartSpanDays;
        return result;
    }
    const Entry& e = Entries[static_cast<size_t>(item)];
    // Item 0 at knob 50: spanDays = 0.00011574 × 50 / 100 = 0.00005787, spanLabel "5.00 s",
    // minimumLabel "0.10" (10 / 100, whatever the knob).
    result.spanDays = e.span * knob / 100.0;
    result.spanLabel = QString::number(knob / 100.0 * e.amount, 'f', 2) + QString::fromLatin1(e.unit);
    result.minimumLabel = QString::number(e.amount / 100.0, 'f', 2);
    return result;
}
