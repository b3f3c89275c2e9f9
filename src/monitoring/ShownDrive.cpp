/*
 * Builds the identity a window compares against. The database file is always filled; series,
 * version and model texts are filled only when the series index lies within the one-based list. A
 * version or model the series does not know leaves that text empty.
 */
#include "monitoring/ShownDrive.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/SeriesCatalogue.h"

ShownDrive ShownDriveOf(const Drive_Prm_Array& record, const RecordList<Drive_Series_Rec>& seriesList)
{
    ShownDrive d;
    d.database = record.Database_File;
    if (record.Series_Index < 1 || record.Series_Index > seriesList.count())
        return d;
    const Drive_Series_Rec& s = seriesList[record.Series_Index];
    d.series = s.SeriesName;
    if (const Inverter_Flash_Version_Rec* v = s.Versions.find(record.Version_Index))
        d.version = v->Version_Text;
    if (const Inverter_Model_Rec* m = s.Models.find(record.Model_Index))
        d.model = m->Model_Text;
    return d;
}
