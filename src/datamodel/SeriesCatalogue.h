#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>

class Prompter;
class Progress;
class SqliteDatabase;

// One software version of a series.
struct Inverter_Flash_Version_Rec
{
    int Index = 0;
    int Reserved = 0;
    int Version = 0;
    int BaseVer = 0; // the version whose tables this one is derived from; 0 or Version: none
    QString Version_Text;
    QString Model;
};

// One model (capacity rating) of a series.
struct Inverter_Model_Rec
{
    int Index = 0;
    int kVAval = 0; // the value of the model parameter
    int Reserved = 0;
    QString Model_Text; // Capacity + "kW, " + Voltage + "V, " + FormName
    QString FormName;
    int Voltage = 0;
    QString Capacity;
};

// One control method of a series.
struct Inverter_Control_Method_Rec
{
    int Index = 0;
    int DataValue = 0; // the value of the control-method parameter
    int FlashID = 0;
    QString InitName;
    int DefaultValue = 0;
    int DefaultVisible = 0;
};

// One initialization mode of a series.
struct Inverter_Initmode_Rec
{
    int Index = 0;
    int VerMin = 0; // the value of the initialization-mode parameter
    QString InitName;
    int DefaultValue = 0;
    int DefaultVisible = 0;
};

// One drive series: its row of "Inverters" and its lists.
struct Drive_Series_Rec
{
    int Index = 0; // position when read, before sorting
    int InverterID = 0;
    QString SeriesName;
    int InverterType = 0;
    int InvMemoAdr = 0;
    int InvMemoSize = 0;
    int InvMemoKey = 0;
    int InvMemoKeyCountry = 0;
    int InvRamAdr = 0;
    int InvRamSize = 0;
    QString InvRamKey;
    int WizardKey = 0;
    int Wizard = 0;
    int WaitTimeInit = 0;
    int WaitTimeEtc = 0;
    int EnterNonVolatile = 0;
    int EnterVolatile = 0;
    int FlashAdr = 0;
    int UseUSB = 0;
    int Func67H_Support = 0;
    int serial_no = 0;
    int serial_no_size = 0;
    int reg_spec_ver = 0;
    int softwareversion_address = 0;
    int softwareversion_size = 0;
    int Invmodel_address = 0;
    int Invmodel_size = 0;
    int ctrlmethod_address = 0;
    int ctrlmethod_size = 0;
    int Initmode_address = 0;
    int Initmode_size = 0;
    int Autodependency_address = 0;
    int Autodependency_data = 0;
    QString Autodependency_ID;
    QString Display_Name;
    int DispOrder = 0;
    int NOC_InitModeScript_Status = 0;
    int NOC_ControlModeScript_Status = 0;
    int NOC_ModelKVAScript_Status = 0;
    QString Quick_Start_Guide;
    QString Technical_Manual;
    QString Drive_Image_Link;

    RecordList<Inverter_Flash_Version_Rec> Versions{100};
    RecordList<Inverter_Model_Rec> Models{100};
    RecordList<Inverter_Control_Method_Rec> Control_Methods{6};
    RecordList<Inverter_Initmode_Rec> Init_Modes{10};
    int Version_Count() const { return Versions.count(); }
    int Model_Count() const { return Models.count(); }
    int Control_Method_Count() const { return Control_Methods.count(); }
    int Init_Mode_Count() const { return Init_Modes.count(); }
};

// One engineering unit.
struct UnitData
{
    int UnitID = 0;
    int UnitNameID = 0;
    QString UnitName;
    QString Unit; // the text shown behind values
    double UnitCoef = 0.0;
    int UnitDigit = 0;
};

// The drive series and units of a drive database, read once when it is opened.
struct SeriesCatalogue
{
    RecordList<Drive_Series_Rec> Series_List{100};
    RecordList<UnitData> Unit_List{500};
    int Series_Count() const { return Series_List.count(); }
    int Unit_Count() const { return Unit_List.count(); }

    // Positions from 1 in the catalogue's lists. 0 means not found, also for a series number
    // outside the catalogue.
    int FindSeriesByName(const QString& name) const;
    int FindVersion(int series, int version) const;
    int FindModel(int series, int kVAval) const;
    int FindControlMethod(int series, int dataValue) const;
    int FindInitMode(int series, int verMin) const;

    // Selection sort by DispOrder in which a DispOrder of 0 is never taken as the smaller one.
    void SortSeriesByDispOrder(int count);
    void FreeUnits() { Unit_List.clear(); }
    void clear()
    {
        Series_List.clear();
        Unit_List.clear();
    }
};

// Reads "Inverters" of the database into the catalogue's Series_List and sorts it.
void LoadSeries(SqliteDatabase& db, SeriesCatalogue& catalogue, Prompter& prompter, Progress& progress);
// Reads every series' versions, models, control methods and initialization modes.
void LoadSeriesLists(SqliteDatabase& db, SeriesCatalogue& catalogue, Prompter& prompter, Progress& progress);
// Reads the units ordered by UnitID into Unit_List.
void LoadUnits(SqliteDatabase& db, SeriesCatalogue& catalogue, Prompter& prompter, Progress& progress);
