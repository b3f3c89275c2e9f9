#include "datamodel/PrepareDriveData.h"

#include "datamodel/DatabaseRecord.h"
#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDataLoader.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveDatabaseLookups.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/TableDerivation.h"
#include "platform/BusyGuard.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

namespace {

std::vector<VersionLink> versionLinks(const Drive_Series_Rec& s)
{
    std::vector<VersionLink> links;
    for (const Inverter_Flash_Version_Rec& v : s.Versions)
        links.push_back({v.Version, v.BaseVer});
    return links;
}

bool derive(SqliteDatabase& db, DerivedTableSet& tables, const Drive_Series_Rec& s, bool show,
            Prompter& prompter)
{
    Progress& progress = DDBProgress();
    TableDerivation derivation(db, tables, prompter);
    derivation.DropDerivedTables();
    if (!tables.BuildVersionChain(tables.Version(), versionLinks(s))) {
        prompter.information(QStringLiteral("The software version chain of %1 version %2 is invalid!")
                                 .arg(s.Display_Name)
                                 .arg(tables.Version()));
        return false;
    }
    Progress_Total = static_cast<int>(DerivedKinds().size()) * tables.Version_Chain_Count() + DerivationSteps;
    Progress_Counter = 0;
    SetProgressMax(Progress_Total);
    if (show) {
        progress.setStatusText(QStringLiteral("Please wait creating drive data..."));
        progress.show();
    }
    progress.pump();
    return derivation.Derive();
}

} // namespace

bool PrepareDriveData(Drive_Prm_Array& d, bool show, SqliteDatabase& db, const DriveDataLoad& load,
                      Prompter& prompter)
{
    BusyGuard busy; // held unless the caller already holds it
    Progress& progress = DDBProgress();
    progress.pump();
    const Drive_Series_Rec* s = Series_List.find(d.Series_Index);
    const Inverter_Flash_Version_Rec* v = s ? s->Versions.find(d.Version_Index) : nullptr;
    if (!v)
        return false;

    DerivedTableSet& tables = DriveTables();
    tables.SetTableNames(s->SeriesName, s->InverterID, v->Version);
    bool ready = TableDerivation(db, tables, prompter).DerivedTablesExist();
    if (ready) {
        if (show)
            progress.show();
    } else {
        ready = derive(db, tables, *s, show, prompter);
    }
    bool loaded = false;
    if (ready) {
        // The lookups that run while loading read the new tables; a failed load gives the old back.
        const QString before = LookupTablePrefix();
        SetLookupTablePrefix(tables.Prefix());
        loaded = load(d);
        if (!loaded)
            SetLookupTablePrefix(before);
    }
    progress.hide();
    progress.pump();
    return loaded;
}

bool PrepareDriveData(Drive_Prm_Array& d, bool show, SqliteDatabase& db, Prompter& prompter)
{
    const DriveDataLoad load = [&db, &prompter](Drive_Prm_Array& r) {
        return LoadDriveData(r, db, StandardDriveRecordServices(), prompter);
    };
    return PrepareDriveData(d, show, db, load, prompter);
}
