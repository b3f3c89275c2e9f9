#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>
#include <optional>

struct Drive_Prm_Array;
struct Drive_Series_Rec;

// Which drive a monitoring window's choosers and rows were filled for. Any difference (another
// database file, series, software version or model) means they must be filled again; two series
// may share version and model texts.
struct ShownDrive
{
    QString database;
    QString series;
    QString version;
    QString model;

    bool operator==(const ShownDrive&) const = default;
};

ShownDrive ShownDriveOf(const Drive_Prm_Array& record, const RecordList<Drive_Series_Rec>& seriesList);

// True when nothing was shown yet (or the panel was shown without a project since) or the drive
// differs.
inline bool NeedsRefill(const std::optional<ShownDrive>& shown, const ShownDrive& now)
{
    return !shown || !(*shown == now);
}
