/*
 * Sets up the standard drive for the polling benchmarks: the database beside the executable is
 * copied into a private temporary folder, opened, and drive 1 of the project is loaded with every
 * index set to 1. The counting views pump Qt events so queued work runs as under a window.
 */
#include "PollingRig.h"

#include "datamodel/DatabaseRecord.h"
#include "datamodel/DropDownList.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SignalList.h"

#include <QCoreApplication>
#include <QFile>

StandardDrive::StandardDrive(Prompter& prompter)
    : drives_(ProgramFolders{dir_.path(), GetTempFolder()}, prompter), changes_(project, drives_, prompter)
{
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/PLOX_STD.PLOXDATA"), database());
    drives_.ScanDatabaseFiles();
    if (drives_.OpenDriveDatabase(prompter, settings_) != DatabaseOpenResult::Opened) {
        error = "the standard database did not open";
        return;
    }
    Drive_Prm_Array& d = record();
    d.Series_Index = d.Version_Index = d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
    if (!changes_.PrepareDriveData(1))
        error = "the drive record did not load";
}

StandardDrive::~StandardDrive()
{
    drives_.CloseDriveDatabase();
}

std::vector<int> StandardDrive::firstSignals(size_t n)
{
    DropDownList list;
    SignalMap map;
    FillSignalList(record(), list, map);
    std::vector<int> out;
    // Index 0 of the map is skipped; with n = 3 and a map of 10 entries this returns map[1..3].
    for (size_t i = 1; i < map.size() && out.size() < n; ++i)
        out.push_back(map[i]);
    return out;
}

void CountingMeters::pump()
{
    QCoreApplication::processEvents();
}

void CountingStatus::pump()
{
    QCoreApplication::processEvents();
}
