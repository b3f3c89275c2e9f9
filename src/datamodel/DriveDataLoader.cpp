#include "datamodel/DriveDataLoader.h"

#include "datamodel/DatabaseRecord.h"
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

QString table(const char* kind)
{
    return SqliteDatabase::quoted(DriveTables().DerivedTable(QLatin1String(kind)));
}

bool loadParameters(Drive_Prm_Array& d, SqliteDatabase& db, DriveRecordServices& services, LoadReport& report)
{
    // Text is ordered ignoring case; the groups and the grid rely on that order.
    SqliteRows rows =
        db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2 COLLATE NOCASE")
                     .arg(table(S::Parameter::Kind), SqliteDatabase::quoted(S::Parameter::Constant)));
    if (!rows.ok())
        return false;
    StartLoadPhase(rows.count());
    const PrefetchedSelectionLists lists(db, DriveTables().DerivedTable(QLatin1String(S::ParamSelect::Kind)));
    while (rows.next()) {
        if (d.Parameters.isFull())
            report.OverCapacity(QStringLiteral("parameters"), Drive_Prm_Array::MaxParameters);
        else if (!ReadParameterRow(d, rows, services, report))
            report.SkippedRow(QStringLiteral("parameter rows"));
        StepProgress();
    }
    return true;
}

bool loadMonitors(Drive_Prm_Array& d, SqliteDatabase& db, LoadReport& report)
{
    SqliteRows rows = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2 COLLATE NOCASE, %3")
                                   .arg(table(S::Monitor::Kind), SqliteDatabase::quoted(S::Monitor::Constant),
                                        SqliteDatabase::quoted(S::Monitor::MonitorID)));
    if (!rows.ok())
        return false;
    StartLoadPhase(rows.count());
    const ConstantIndex constants = IndexConstants(d);
    while (rows.next()) {
        if (d.Monitors.isFull())
            report.OverCapacity(QStringLiteral("monitors"), Drive_Prm_Array::MaxMonitors);
        else
            ReadMonitorRow(d, rows, constants);
        StepProgress();
    }
    return true;
}

bool loadAlarms(Drive_Prm_Array& d, SqliteDatabase& db, LoadReport& report)
{
    using A = S::Alarm;
    SqliteRows rows = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                   .arg(table(A::Kind), SqliteDatabase::quoted(A::AlarmID)));
    if (!rows.ok())
        return false;
    StartLoadPhase(rows.count());
    while (rows.next()) {
        if (ALARM_Rec* a = d.Alarms.add()) {
            a->AlarmID = rows.integer(QLatin1String(A::AlarmID));
            a->AlarmName = rows.text(QLatin1String(A::AlarmName));
            a->AlarmCode = rows.text(QLatin1String(A::AlarmCode));
        } else {
            report.OverCapacity(QStringLiteral("faults"), Drive_Prm_Array::MaxAlarms);
        }
        StepProgress();
    }
    return true;
}

} // namespace

void StartLoadPhase(int count)
{
    Progress_Total = count;
    Progress_Counter = 0;
    SetProgressMax(Progress_Total);
    StepProgress();
}

bool FreeDriveData(Drive_Prm_Array& d)
{
    d.Parameters.clear();
    d.Monitors.clear();
    d.Alarms.clear();
    d.Groups.clear();
    return true;
}

bool LoadDriveData(Drive_Prm_Array& d, SqliteDatabase& db, DriveRecordServices& services, Prompter& prompter)
{
    if (!Series_List.inRange(d.Series_Index))
        return false;
    const Drive_Series_Rec& s = Series_List[d.Series_Index];
    Progress& progress = DDBProgress();

    d.Database_File = Active_Database;
    d.Database_Name = Active_Database_Name;
    FreeDriveData(d);
    ResetDriveRecord(d);
    progress.setStatusText(QStringLiteral("Please wait initializing program for use with the ") +
                           s.Display_Name + QStringLiteral("..."));

    LoadReport report;
    if (!loadParameters(d, db, services, report)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }

    const CategoryLookup lookup = [&db, &s](const QString& code, QString& name) {
        return GetCategoryName(db, s.InverterID, DriveTables().Version(), code, name);
    };
    if (!BuildParameterGroups(d, s.Display_Name, lookup, report)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }

    progress.setStatusText(QStringLiteral("Please wait initializing ") + s.Display_Name +
                           QStringLiteral(" user monitor data..."));
    const bool monitorsRead = loadMonitors(d, db, report);
    if (monitorsRead)
        progress.setStatusText(QStringLiteral("Please wait initializing ") + s.Display_Name +
                               QStringLiteral(" fault and alarm data..."));
    if (!monitorsRead || !loadAlarms(d, db, report)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }
    progress.pump();
    report.Show(prompter);

    if (!RunDependencyPhases(d, services))
        return false;

    for (PRM_Rec& p : d.Parameters) {
        p.Drive_Value = p.DEF.Committed;
        p.Compare_Value = p.DEF.Committed;
    }
    services.RebuildUserParameterList(d);
    progress.pump();
    return true;
}
