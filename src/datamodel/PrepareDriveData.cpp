/*
 * Prepares a drive record for loading. It finds the series and version from the record's indexes,
 * points the derived table set at that version's table names and derives the tables only when they
 * do not exist yet. It then runs the load with the lookup prefix switched to the new tables. The
 * anonymous helpers turn a series' version list into the links the version chain is built from,
 * and run a full derivation with its progress range set first. The second PrepareDriveData only
 * binds LoadDriveData and the database's record services as the load step.
 */
#include "datamodel/PrepareDriveData.h"

#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDataLoader.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/TableDerivation.h"
#include "platform/BusyGuard.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

namespace {

// Copies each version's Version and BaseVer pair, in the series' list order, into the links
// BuildVersionChain takes.
std::vector<VersionLink> versionLinks(const Drive_Series_Rec& s)
{
    std::vector<VersionLink> links;
    for (const Inverter_Flash_Version_Rec& v : s.Versions)
        links.push_back({v.Version, v.BaseVer});
    return links;
}

bool derive(DriveDatabase& database, const Drive_Series_Rec& s, bool show, Prompter& prompter)
{
    DerivedTableSet& tables = database.DriveTables;
    Progress& progress = database.DDBProgress();
    TableDerivation derivation(database, tables, prompter);
    // The derived tables are dropped before the chain is checked, so an invalid chain also leaves
    // none of the old tables behind.
    derivation.DropDerivedTables();
    if (!tables.BuildVersionChain(tables.Version(), versionLinks(s))) {
        prompter.information(QStringLiteral("The software version chain of %1 version %2 is invalid!")
                                 .arg(s.Display_Name)
                                 .arg(tables.Version()));
        return false;
    }
    // One progress step per derived kind per version in the chain, plus DerivationSteps; with 10
    // kinds, a chain of 3 and DerivationSteps 5 the total is 35.
    database.Progress_Total =
        static_cast<int>(DerivedKinds().size()) * tables.Version_Chain_Count() + DerivationSteps;
    database.Progress_Counter = 0;
    database.SetProgressMax(database.Progress_Total);
    if (show) {
        progress.setStatusText(QStringLiteral("Please wait creating drive data..."));
        progress.show();
    }
    // Pumps the progress once before Derive runs, whether the window was shown or not.
    progress.pump();
    return derivation.Derive();
}

} // namespace

bool PrepareDriveData(Drive_Prm_Array& d, bool show, DriveDatabase& database, const DriveDataLoad& load,
                      Prompter& prompter)
{
    BusyGuard busy; // held unless the caller already holds it
    Progress& progress = database.DDBProgress();
    progress.pump();
    // A series index outside the catalogue gives a null s, and a version index outside its list a
    // null v; either returns false before any table name changes or anything is shown.
    const Drive_Series_Rec* s = database.Catalogue.Series_List.find(d.Series_Index);
    const Inverter_Flash_Version_Rec* v = s ? s->Versions.find(d.Version_Index) : nullptr;
    if (!v)
        return false;

    DerivedTableSet& tables = database.DriveTables;
    // The names are set before the existence check because both DerivedTablesExist and a
    // derivation work on the tables of this series, inverter and version.
    tables.SetTableNames(s->SeriesName, s->InverterID, v->Version);
    // When the tables exist, derivation is skipped and show only decides whether the progress
    // window appears during the load.
    bool ready = TableDerivation(database, tables, prompter).DerivedTablesExist();
    if (ready) {
        if (show)
            progress.show();
    } else {
        ready = derive(database, *s, show, prompter);
    }
    bool loaded = false;
    if (ready) {
        // The lookups that run while loading read the new tables; a failed load gives the old back.
        const QString before = database.LookupTablePrefix;
        database.LookupTablePrefix = tables.Prefix();
        // The load runs only after the tables exist or were derived; its result is the function's
        // result.
        loaded = load(d);
        if (!loaded)
            database.LookupTablePrefix = before;
    }
    // The window is hidden on every path past the index check, whether derivation or load failed.
    progress.hide();
    progress.pump();
    return loaded;
}

bool PrepareDriveData(Drive_Prm_Array& d, bool show, DriveDatabase& database, Prompter& prompter)
{
    // Captures database and prompter by reference; the lambda is called only inside the
    // PrepareDriveData call below, while both still exist.
    const DriveDataLoad load = [&database, &prompter](Drive_Prm_Array& r) {
        return LoadDriveData(r, database, database.RecordServices(), prompter);
    };
    return PrepareDriveData(d, show, database, load, prompter);
}
