/*
 * Reads the derived tables of the prepared series and version into a drive record and finishes it.
 * Parameters come first, ordered by constant; the group tree is built from them, the monitors are
 * matched to them through an index of constants, and the faults follow. Each load phase restarts
 * the database's progress bar and steps it once per row; rows over capacity or unreadable go to
 * one LoadReport, shown after the last query. Then the dependency phases run and the
 * user-parameter list is rebuilt.
 */
#include "datamodel/DriveDataLoader.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveIdentityScripts.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/LoadReport.h"
#include "datamodel/MonitorRecordReader.h"
#include "datamodel/ParameterGroups.h"
#include "datamodel/ParameterRecordReader.h"
#include "datamodel/PrefetchedSelectionLists.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

namespace {

namespace S = Schema;

const QString DatabaseUnavailable = QStringLiteral("Database unavailable!");

// The quoted name of the derived table of that kind under the current DriveTables prefix.
QString table(const DriveDatabase& database, const char* kind)
{
    return SqliteDatabase::quoted(database.DriveTables.DerivedTable(QLatin1String(kind)));
}

bool loadParameters(Drive_Prm_Array& d, DriveDatabase& database, DriveRecordServices& services,
                    LoadReport& report)
{
    SqliteDatabase& db = database.MAINDB();
    // Text is ordered ignoring case; the groups and the grid rely on that order.
    SqliteRows rows = db.query(
        QStringLiteral("SELECT * FROM %1 ORDER BY %2 COLLATE NOCASE")
            .arg(table(database, S::Parameter::Kind), SqliteDatabase::quoted(S::Parameter::Constant)));
    // A failed query is the only false result; rows that fail later are reported, not fatal.
    if (!rows.ok())
        return false;
    database.StartLoadPhase(rows.count());
    const PrefetchedSelectionLists lists(
        database, database.DriveTables.DerivedTable(QLatin1String(S::ParamSelect::Kind)));
    while (rows.next()) {
        // A full list does not end the loop: the remaining rows still step the progress bar and
        // are each passed to the report.
        if (d.Parameters.isFull())
            report.OverCapacity(QStringLiteral("parameters"), Drive_Prm_Array::MaxParameters);
        else if (!ReadParameterRow(d, rows, services, report))
            report.SkippedRow(QStringLiteral("parameter rows"));
        database.StepProgress();
    }
    return true;
}

bool loadMonitors(Drive_Prm_Array& d, DriveDatabase& database, LoadReport& report)
{
    SqliteDatabase& db = database.MAINDB();
    SqliteRows rows =
        db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2 COLLATE NOCASE, %3")
                     .arg(table(database, S::Monitor::Kind), SqliteDatabase::quoted(S::Monitor::Constant),
                          SqliteDatabase::quoted(S::Monitor::MonitorID)));
    if (!rows.ok())
        return false;
    database.StartLoadPhase(rows.count());
    // Built from the parameters already loaded, so the monitors must be read after them.
    const ConstantIndex constants = IndexConstants(d);
    while (rows.next()) {
        if (d.Monitors.isFull())
            report.OverCapacity(QStringLiteral("monitors"), Drive_Prm_Array::MaxMonitors);
        else
            ReadMonitorRow(d, rows, constants);
        database.StepProgress();
    }
    return true;
}

bool loadAlarms(Drive_Prm_Array& d, DriveDatabase& database, LoadReport& report)
{
    using A = S::Alarm;
    SqliteDatabase& db = database.MAINDB();
    SqliteRows rows = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                   .arg(table(database, A::Kind), SqliteDatabase::quoted(A::AlarmID)));
    if (!rows.ok())
        return false;
    database.StartLoadPhase(rows.count());
    while (rows.next()) {
        // add returns nullptr once the fault list is full.
        if (ALARM_Rec* a = d.Alarms.add()) {
            a->AlarmID = rows.integer(QLatin1String(A::AlarmID));
            a->AlarmName = rows.text(QLatin1String(A::AlarmName));
            a->AlarmCode = rows.text(QLatin1String(A::AlarmCode));
        } else {
            report.OverCapacity(QStringLiteral("faults"), Drive_Prm_Array::MaxAlarms);
        }
        database.StepProgress();
    }
    return true;
}

} // namespace

bool FreeDriveData(Drive_Prm_Array& d)
{
    d.Parameters.clear();
    d.Monitors.clear();
    d.Alarms.clear();
    d.Groups.clear();
    return true;
}

bool LoadDriveData(Drive_Prm_Array& d, DriveDatabase& database, DriveRecordServices& services,
                   Prompter& prompter)
{
    // An unknown series index fails silently, before the record is touched.
    const Drive_Series_Rec* series = database.Catalogue.Series_List.find(d.Series_Index);
    if (!series)
        return false;
    const Drive_Series_Rec& s = *series;
    SqliteDatabase& db = database.MAINDB();
    Progress& progress = database.DDBProgress();

    d.Database_File = database.Active_Database;
    d.Database_Name = database.Active_Database_Name;
    FreeDriveData(d);
    ResetDriveRecord(d);
    d.Factory_Access_Value = s.Wizard;
    progress.setStatusText(QStringLiteral("Please wait initializing program for use with the ") +
                           s.Display_Name + QStringLiteral("..."));

    LoadReport report;
    if (!loadParameters(d, database, services, report)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }

    // The category names of the groups come from the current database for the series' InverterID
    // and the prepared version; the lambda holds references and is used only during
    // BuildParameterGroups.
    const CategoryLookup lookup = [&db, &s, &database](const QString& code, QString& name) {
        return GetCategoryName(db, s.InverterID, database.DriveTables.Version(), code, name);
    };
    if (!BuildParameterGroups(d, s.Display_Name, lookup, report, database)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }

    progress.setStatusText(QStringLiteral("Please wait initializing ") + s.Display_Name +
                           QStringLiteral(" user monitor data..."));
    const bool monitorsRead = loadMonitors(d, database, report);
    // The status moves on to faults only when the monitors were read; either failure shows the
    // same message.
    if (monitorsRead)
        progress.setStatusText(QStringLiteral("Please wait initializing ") + s.Display_Name +
                               QStringLiteral(" fault and alarm data..."));
    if (!monitorsRead || !loadAlarms(d, database, report)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }
    progress.pump();
    // The skipped and over-capacity rows of all three queries are shown together, before the
    // dependency phases run.
    report.Show(prompter);

    // A failure here returns false without a message from this function.
    if (!RunDependencyPhases(d, database.Catalogue, services, progress))
        return false;

    // Both values start at the committed default, so the drive and comparison values agree until
    // something changes them.
    for (PRM_Rec& p : d.Parameters) {
        p.Drive_Value = p.DEF.Committed;
        p.Compare_Value = p.DEF.Committed;
    }
    services.RebuildUserParameterList(d);
    progress.pump();
    return true;
}
