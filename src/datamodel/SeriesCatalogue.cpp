/*
 * Builds the drive catalogue from the database. LoadSeries copies each "Inverters" row whose
 * series tables all exist into Series_List through tables that pair schema column names with
 * member pointers, then sorts the list by DispOrder. LoadSeriesLists then fills each series'
 * versions, models, control methods and initialization modes, matching rows by InverterID. It
 * reads series names and IDs from Series_List, so it relies on LoadSeries, and with an empty list
 * it only reports. LoadUnits reads the units, and the Find methods turn a value back into a
 * position from 1, or 0 when nothing matches.
 */
#include "datamodel/SeriesCatalogue.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <initializer_list>

namespace {

namespace S = Schema;

// The integer and text columns of "Inverters" and the fields they fill, in the record's order.
struct IntColumn
{
    const char* name;
    // Member pointer into the record; LoadSeries assigns each column through it with s->*field, so
    // one loop copies a whole row.
    int Drive_Series_Rec::*field;
};
struct TextColumn
{
    const char* name;
    QString Drive_Series_Rec::*field;
};

// The same identifier names both the schema constant and the record member, so a column and its
// field cannot drift apart.
#define INT_COLUMN(f)                                                                                        \
    IntColumn                                                                                                \
    {                                                                                                        \
        S::Inverters::f, &Drive_Series_Rec::f                                                                \
    }
#define TEXT_COLUMN(f)                                                                                       \
    TextColumn                                                                                               \
    {                                                                                                        \
        S::Inverters::f, &Drive_Series_Rec::f                                                                \
    }
// Every column listed here must be present in a row, or LoadSeries stops reading at that row.
const IntColumn InverterIntColumns[] = {
    INT_COLUMN(InverterID),
    INT_COLUMN(InverterType),
    INT_COLUMN(InvMemoAdr),
    INT_COLUMN(InvMemoSize),
    INT_COLUMN(InvMemoKey),
    INT_COLUMN(InvMemoKeyCountry),
    INT_COLUMN(InvRamAdr),
    INT_COLUMN(InvRamSize),
    INT_COLUMN(WizardKey),
    INT_COLUMN(Wizard),
    INT_COLUMN(WaitTimeInit),
    INT_COLUMN(WaitTimeEtc),
    INT_COLUMN(EnterNonVolatile),
    INT_COLUMN(EnterVolatile),
    INT_COLUMN(FlashAdr),
    INT_COLUMN(UseUSB),
    INT_COLUMN(Func67H_Support),
    INT_COLUMN(serial_no),
    INT_COLUMN(serial_no_size),
    INT_COLUMN(reg_spec_ver),
    INT_COLUMN(softwareversion_address),
    INT_COLUMN(softwareversion_size),
    INT_COLUMN(Invmodel_address),
    INT_COLUMN(Invmodel_size),
    INT_COLUMN(ctrlmethod_address),
    INT_COLUMN(ctrlmethod_size),
    INT_COLUMN(Initmode_address),
    INT_COLUMN(Initmode_size),
    INT_COLUMN(Autodependency_address),
    INT_COLUMN(Autodependency_data),
    INT_COLUMN(DispOrder),
    INT_COLUMN(NOC_InitModeScript_Status),
    INT_COLUMN(NOC_ControlModeScript_Status),
    INT_COLUMN(NOC_ModelKVAScript_Status),
};
// Drive_Image_Link is left out on purpose, so a database without it still passes
// HasInverterColumns.
const TextColumn InverterTextColumns[] = {
    TEXT_COLUMN(SeriesName),        TEXT_COLUMN(InvRamKey),        TEXT_COLUMN(Autodependency_ID),
    TEXT_COLUMN(Quick_Start_Guide), TEXT_COLUMN(Technical_Manual),
};
#undef INT_COLUMN
#undef TEXT_COLUMN

// Stops at the first missing name; an empty name set passes.
template <typename Names> bool HasColumns(const SqliteRows& rows, const Names& names)
{
    for (const char* name : names)
        if (!rows.hasColumn(QLatin1String(name)))
            return false;
    return true;
}

bool HasInverterColumns(const SqliteRows& rows)
{
    for (const IntColumn& c : InverterIntColumns)
        if (!rows.hasColumn(QLatin1String(c.name)))
            return false;
    for (const TextColumn& c : InverterTextColumns)
        if (!rows.hasColumn(QLatin1String(c.name)))
            return false;
    return true;
}

// A series counts only when a table named seriesName + "_" + kind exists for every kind in
// SeriesTableKinds, with names compared without regard to case.
bool HasSeriesTables(const QStringList& tables, const QString& seriesName)
{
    for (const char* kind : S::SeriesTableKinds)
        if (!SqliteDatabase::containsTable(tables, seriesName + QLatin1Char('_') + QLatin1String(kind)))
            return false;
    return true;
}

// Quoting keeps names with spaces or quotes valid as identifiers. Ordering by rowid keeps the
// file's row order, which decides each record's Index.
SqliteRows ReadTable(SqliteDatabase& db, const QString& table)
{
    return db.query(QStringLiteral("SELECT * FROM ") + SqliteDatabase::quoted(table) +
                    QStringLiteral(" ORDER BY rowid"));
}

// The four tables a series' lists come from, read whole.
struct SeriesTables
{
    SqliteRows models, versions, controlMethods, initModes;
};

// Reads the series' model and version tables and the shared control-method and initialization-mode
// tables; false when one of them cannot be read.
bool OpenSeriesTables(SqliteDatabase& db, const QString& seriesName, SeriesTables& t)
{
    // Model and version tables belong to one series. Control methods and initialization modes come
    // from shared tables and are filtered by InverterID later.
    t.models = ReadTable(db, seriesName + QLatin1Char('_') + QLatin1String(S::InvForm::Kind));
    t.versions = ReadTable(db, seriesName + QLatin1Char('_') + QLatin1String(S::Versions::Kind));
    t.controlMethods = ReadTable(db, QLatin1String(S::InvControlInit::Table));
    t.initModes = ReadTable(db, QLatin1String(S::InvLocalInit::Table));
    return t.models.ok() && t.versions.ok() && t.controlMethods.ok() && t.initModes.ok();
}

// Every column the lists read must be there (checked only where there are rows, as reading them
// is what would fail).
bool SeriesTablesReadable(const SeriesTables& t)
{
    // An empty table passes even if its columns are wrong, since no row of it will be read; for
    // example, an empty versions table without a Version column still loads.
    const auto readable = [](const SqliteRows& rows, const auto& names) {
        return rows.count() == 0 || HasColumns(rows, names);
    };
    return readable(t.models, S::InvForm::Columns) && readable(t.versions, S::Versions::Columns) &&
           readable(t.controlMethods, S::InvControlInit::Columns) &&
           readable(t.initModes, S::InvLocalInit::Columns);
}

// Calls add for each row of the series (by InverterID) while the list has room.
template <typename Rec, typename Fill>
void ReadSeriesRows(SqliteRows& rows, int inverterId, RecordList<Rec>& list, Progress& progress, Fill fill)
{
    // Starts before the first row so every row is checked against inverterId.
    rows.rewind();
    // Once the list is full, the remaining rows are dropped without a message.
    while (!list.isFull() && rows.next()) {
        if (rows.integer(QLatin1String(S::Inverters::InverterID)) == inverterId) {
            Rec* rec = list.add();
            // Read after add, so the first matching row gets Index 1, the second Index 2, and so
            // on.
            rec->Index = list.count();
            fill(*rec);
        }
        // Runs for every scanned row, matching or not, so long shared tables keep the progress
        // display moving.
        progress.pump();
    }
}

void LoadOneSeriesLists(Drive_Series_Rec& s, SeriesTables& t, Progress& progress)
{
    ReadSeriesRows(t.models, s.InverterID, s.Models, progress, [&](Inverter_Model_Rec& m) {
        const SqliteRows& r = t.models;
        m.kVAval = r.integer(QLatin1String(S::InvForm::kVAval));
        m.FormName = r.text(QLatin1String(S::InvForm::FormName));
        m.Voltage = r.integer(QLatin1String(S::InvForm::Voltage));
        m.Capacity = r.text(QLatin1String(S::InvForm::Capacity));
        // For example, Capacity "5.5", Voltage 400 and FormName "A" give "5.5kW, 400V, A".
        m.Model_Text = m.Capacity + QStringLiteral("kW, ") + QString::number(m.Voltage) +
                       QStringLiteral("V, ") + m.FormName;
    });
    ReadSeriesRows(t.versions, s.InverterID, s.Versions, progress, [&](Inverter_Flash_Version_Rec& v) {
        const SqliteRows& r = t.versions;
        v.Version = r.integer(QLatin1String(S::Versions::Version));
        v.BaseVer = r.integer(QLatin1String(S::Versions::BaseVer));
        v.Model = r.text(QLatin1String(S::Versions::Model));
        // Display_Name starts as SeriesName, set in LoadSeries. A row with BaseVer 0 and an empty
        // Model does not qualify here, so it never blanks the name.
        v.Version_Text = QString::number(v.Version);
        // The version without a base names the series (the last such row wins).
        if (v.BaseVer == v.Version || (v.BaseVer == 0 && !v.Model.isEmpty()))
            s.Display_Name = v.Model;
    });
    ReadSeriesRows(t.controlMethods, s.InverterID, s.Control_Methods, progress,
                   [&](Inverter_Control_Method_Rec& c) {
                       const SqliteRows& r = t.controlMethods;
                       c.FlashID = r.integer(QLatin1String(S::InvControlInit::FlashID));
                       c.DataValue = r.integer(QLatin1String(S::InvControlInit::DataValue));
                       c.InitName = r.text(QLatin1String(S::InvControlInit::InitName));
                       c.DefaultValue = r.integer(QLatin1String(S::InvControlInit::DefaultValue));
                       c.DefaultVisible = r.integer(QLatin1String(S::InvControlInit::DefaultVisible));
                   });
    ReadSeriesRows(t.initModes, s.InverterID, s.Init_Modes, progress, [&](Inverter_Initmode_Rec& m) {
        const SqliteRows& r = t.initModes;
        m.VerMin = r.integer(QLatin1String(S::InvLocalInit::VerMin));
        m.InitName = r.text(QLatin1String(S::InvLocalInit::InitName));
        m.DefaultValue = r.integer(QLatin1String(S::InvLocalInit::DefaultValue));
        m.DefaultVisible = r.integer(QLatin1String(S::InvLocalInit::DefaultVisible));
    });
}

// Clearing first means a reload, or a series whose tables fail, never keeps lists from an earlier
// database.
void ClearSeriesLists(Drive_Series_Rec& s)
{
    s.Models.clear();
    s.Versions.clear();
    s.Control_Methods.clear();
    s.Init_Modes.clear();
}

// Index into a series' list by a value, scanning from entry 1; 0 for no match or no such series.
template <typename Rec>
int FindInSeries(const RecordList<Drive_Series_Rec>& seriesList, int series,
                 RecordList<Rec> Drive_Series_Rec::*list, int Rec::*field, int value)
{
    // A series number outside the catalogue yields no record here, so the result is 0 instead of
    // an out-of-range access.
    const Drive_Series_Rec* s = seriesList.find(series);
    if (!s)
        return 0;
    const RecordList<Rec>& entries = s->*list;
    // The first match wins: when two entries share a value, the lower position is returned.
    for (int i = 1; i <= entries.count(); ++i)
        if (entries[i].*field == value)
            return i;
    return 0;
}

} // namespace

void LoadSeries(SqliteDatabase& db, SeriesCatalogue& catalogue, Prompter& prompter, Progress& progress)
{
    RecordList<Drive_Series_Rec>& Series_List = catalogue.Series_List;
    // Cleared first, so an unreadable "Inverters" table leaves the catalogue with no series and no
    // message.
    Series_List.clear();
    // The table names are fetched once and checked for every row.
    const QStringList tables = db.userTables();
    SqliteRows rows = ReadTable(db, QLatin1String(S::Inverters::Table));
    if (!rows.ok())
        return;
    bool capacityReported = false;
    while (rows.next()) {
        // Full-list rows are still consumed so the message can be shown once.
        if (Series_List.isFull()) {
            // Once is enough: one box per extra row would only repeat it.
            if (!capacityReported)
                prompter.information(QStringLiteral("Maximum number of series reached!"));
            capacityReported = true;
            continue;
        }
        if (!rows.hasColumn(QLatin1String(S::Inverters::SeriesName)))
            return; // reading stops; nothing is sorted
        const QString name = rows.text(QLatin1String(S::Inverters::SeriesName));
        // Rows with no name or without all their series tables are skipped silently and take no
        // slot.
        if (name.isEmpty() || !HasSeriesTables(tables, name))
            continue;
        // A row missing any listed column ends the whole load, leaving the series already added
        // unsorted.
        if (!HasInverterColumns(rows))
            return;
        Drive_Series_Rec* s = Series_List.add();
        // Position in read order; it does not change when the sort below moves the record.
        s->Index = Series_List.count();
        for (const IntColumn& c : InverterIntColumns)
            s->*c.field = rows.integer(QLatin1String(c.name));
        for (const TextColumn& c : InverterTextColumns)
            s->*c.field = rows.text(QLatin1String(c.name));
        s->Drive_Image_Link =
            rows.text(QLatin1String(S::Inverters::Drive_Image_Link)); // optional: "" when missing
        s->Display_Name = s->SeriesName;
        progress.pump();
    }
    // Skipped for an empty list, and also skipped on either early return above.
    if (catalogue.Series_Count() >= 1)
        catalogue.SortSeriesByDispOrder(catalogue.Series_Count());
}

// Each pass moves the smallest nonzero DispOrder among positions i..count to position i. A 0
// already at position i is never replaced. For example, 3,0,1 becomes 1,0,3 after pass 1, and pass
// 2 leaves the 0 at position 2.
void SeriesCatalogue::SortSeriesByDispOrder(int count)
{
    // A count larger than the list is clamped, so the loops never index past Series_Count.
    count = std::min(count, Series_Count());
    for (int i = 1; i <= count; ++i) {
        int candidate = i;
        for (int j = i + 1; j <= count; ++j) {
            const int order = Series_List[j].DispOrder;
            if (order != 0 && order < Series_List[candidate].DispOrder)
                candidate = j;
        }
        // When no smaller order is found, candidate is still i and the swap leaves the record in
        // place.
        Series_List.swap(i, candidate);
    }
}

void LoadSeriesLists(SqliteDatabase& db, SeriesCatalogue& catalogue, Prompter& prompter, Progress& progress)
{
    if (catalogue.Series_Count() <= 0) {
        prompter.information(QStringLiteral("No Drive Series Found!"));
        return;
    }
    for (Drive_Series_Rec& s : catalogue.Series_List) {
        ClearSeriesLists(s);
        SeriesTables tables;
        // A series whose tables cannot be queried keeps empty lists with no message, unlike one
        // with missing columns, which is reported below.
        if (!OpenSeriesTables(db, s.SeriesName, tables))
            continue;
        // A series whose rows cannot be read keeps empty lists; the others still load.
        if (!SeriesTablesReadable(tables)) {
            prompter.information(QStringLiteral("Error : ") + s.SeriesName +
                                 QStringLiteral(" Series Tables"));
            continue;
        }
        LoadOneSeriesLists(s, tables, progress);
    }
}

void LoadUnits(SqliteDatabase& db, SeriesCatalogue& catalogue, Prompter& prompter, Progress& progress)
{
    // Freed first, so a failed read leaves Unit_List empty.
    catalogue.FreeUnits();
    using U = S::Units;
    SqliteRows rows = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                   .arg(SqliteDatabase::quoted(U::Table), SqliteDatabase::quoted(U::UnitID)));
    // As in SeriesTablesReadable, the columns are checked only when there are rows to read.
    if (!rows.ok() || (rows.count() > 0 && !HasColumns(rows, U::Columns))) {
        prompter.information(QStringLiteral("Error : Units Table"));
        return;
    }
    while (rows.next()) {
        // When add yields no record, the row is skipped but the loop still runs to the end.
        if (UnitData* u = catalogue.Unit_List.add()) {
            u->UnitID = rows.integer(QLatin1String(U::UnitID));
            u->UnitNameID = rows.integer(QLatin1String(U::UnitNameID));
            u->UnitName = rows.text(QLatin1String(U::UnitName));
            u->Unit = rows.text(QLatin1String(U::Unit));
            u->UnitCoef = rows.real(QLatin1String(U::UnitCoef));
            u->UnitDigit = rows.integer(QLatin1String(U::UnitDigit));
        }
        progress.pump();
    }
}

int SeriesCatalogue::FindSeriesByName(const QString& name) const
{
    // Compares names without regard to case and returns the position after sorting, not Index.
    for (int i = 1; i <= Series_Count(); ++i)
        if (Series_List[i].SeriesName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

int SeriesCatalogue::FindVersion(int series, int version) const
{
    return FindInSeries(Series_List, series, &Drive_Series_Rec::Versions,
                        &Inverter_Flash_Version_Rec::Version, version);
}

int SeriesCatalogue::FindModel(int series, int kVAval) const
{
    return FindInSeries(Series_List, series, &Drive_Series_Rec::Models, &Inverter_Model_Rec::kVAval, kVAval);
}

int SeriesCatalogue::FindControlMethod(int series, int dataValue) const
{
    return FindInSeries(Series_List, series, &Drive_Series_Rec::Control_Methods,
                        &Inverter_Control_Method_Rec::DataValue, dataValue);
}

int SeriesCatalogue::FindInitMode(int series, int verMin) const
{
    return FindInSeries(Series_List, series, &Drive_Series_Rec::Init_Modes, &Inverter_Initmode_Rec::VerMin,
                        verMin);
}
