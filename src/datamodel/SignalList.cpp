/*
 * Fills a chooser with the drive's monitor signals and, in the same loop, appends each item's
 * monitor index to the map, so chooser item i and map entry i always refer to the same monitor.
 */
#include "datamodel/SignalList.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/DropDownList.h"

namespace {

bool isSignal(const MON_Rec& m)
{
    // For example, GroupID 3 with DispType 7 is excluded, DispType 10 is included, and GroupID 8
    // is never a signal.
    return m.GroupID >= 1 && m.GroupID <= 7 && m.DispType < 100 && (m.DispType < 6 || m.DispType > 9);
}

} // namespace

bool FillSignalList(const Drive_Prm_Array& record, DropDownList& chooser, SignalMap& map)
{
    chooser.clear();
    map.assign(1, 0);
    chooser.add(QStringLiteral("No Signal Selected"), 0);
    // A drive holds at most 500 monitors, so the map never exceeds item 0 plus 500 signals.
    for (int i = 1; i <= record.Monitor_Count(); ++i) {
        const MON_Rec& m = record.Monitors[i];
        if (!isSignal(m))
            continue;
        map.push_back(static_cast<uint16_t>(i));
        chooser.add(m.Constant + QLatin1Char(' ') + m.MonName, i);
    }
    return true;
}
