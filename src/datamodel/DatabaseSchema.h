/*
 * Names every table and column of the drive database as compile-time string constants, one struct
 * per table, so every reader and writer uses one spelling. Every struct has a Columns array with
 * its full column set; shared tables are named by Table and a series' tables by Kind. Structs
 * whose table has a change table add ChangeTable, plus Key (name tables) or Keys and, where there
 * are non-key columns to alter, Changed, with Added or BaseOnly where a change row's columns
 * differ from the base row's. SeriesTableKinds lists the Kind of all twelve series structs,
 * ordered by Kind ignoring case, so a new series table needs an entry there too.
 */
#pragma once

#include <array>

// The drive database's table and column names, for every part that reads or writes the file: the
// readers, the table derivation, the simulated drive and the benchmark generator. The file's
// statements stay in data/schema.sql; a test checks that each struct's Columns are exactly the
// columns of its table there. Plain C++, so that the simulated drive (no Qt) can use it too.
//
// One struct per table. A shared table's name is Table; a series' own tables are named
// "<SeriesName>_<Kind>", and the tables derived for one software version
// "<SeriesName>_<Version>_<Kind>". Columns are read by name, ignoring letter case.
namespace Schema {

// Shared tables ------------------------------------------------------------------------------------

// Revision record of the file; the first row is used.
struct Rev
{
    // The table name is upper case while the struct's is not; lookups ignore case. The six columns
    // share their names with the matching Database_Record fields.
    static constexpr const char* Table = "REV";
    static constexpr const char* Revision_Number = "Revision_Number";
    static constexpr const char* DBDisplayName = "DBDisplayName";
    static constexpr const char* Description = "Description";
    static constexpr const char* UpdateFileMain = "UpdateFileMain";
    static constexpr const char* UpdateFileDB = "UpdateFileDB";
    static constexpr const char* UpdateInfoFile = "UpdateInfoFile";
    // Every column, in the file's order.
    static constexpr std::array Columns = {Revision_Number, DBDisplayName, Description,
                                           UpdateFileMain,  UpdateFileDB,  UpdateInfoFile};
};

// One row per drive series; Drive_Image_Link is the only optional column.
struct Inverters
{
    // Columns has 40 entries, and the one optional column, Drive_Image_Link, is the last. Several
    // columns come in _address/_size pairs (serial_no, softwareversion, Invmodel, ctrlmethod,
    // Initmode), and each pair is adjacent in Columns.
    static constexpr const char* Table = "Inverters";
    // The same column name appears in InvControlInit, InvLocalInit, InvForm, Versions and Change;
    // StrCategory_Main names its column InvID instead.
    static constexpr const char* InverterID = "InverterID";
    static constexpr const char* SeriesName = "SeriesName";
    static constexpr const char* InverterType = "InverterType";
    static constexpr const char* InvMemoAdr = "InvMemoAdr";
    static constexpr const char* InvMemoSize = "InvMemoSize";
    static constexpr const char* InvMemoKey = "InvMemoKey";
    static constexpr const char* InvMemoKeyCountry = "InvMemoKeyCountry";
    static constexpr const char* InvRamAdr = "InvRamAdr";
    static constexpr const char* InvRamSize = "InvRamSize";
    static constexpr const char* InvRamKey = "InvRamKey";
    static constexpr const char* WizardKey = "WizardKey";
    static constexpr const char* Wizard = "Wizard";
    static constexpr const char* WaitTimeInit = "WaitTimeInit";
    static constexpr const char* WaitTimeEtc = "WaitTimeEtc";
    static constexpr const char* EnterNonVolatile = "EnterNonVolatile";
    static constexpr const char* EnterVolatile = "EnterVolatile";
    static constexpr const char* FlashAdr = "FlashAdr";
    static constexpr const char* UseUSB = "UseUSB";
    static constexpr const char* Func67H_Support = "Func67H_Support";
    static constexpr const char* serial_no = "serial_no";
    static constexpr const char* serial_no_size = "serial_no_size";
    static constexpr const char* reg_spec_ver = "reg_spec_ver";
    static constexpr const char* softwareversion_address = "softwareversion_address";
    static constexpr const char* softwareversion_size = "softwareversion_size";
    static constexpr const char* Invmodel_address = "Invmodel_address";
    static constexpr const char* Invmodel_size = "Invmodel_size";
    static constexpr const char* ctrlmethod_address = "ctrlmethod_address";
    static constexpr const char* ctrlmethod_size = "ctrlmethod_size";
    static constexpr const char* Initmode_address = "Initmode_address";
    static constexpr const char* Initmode_size = "Initmode_size";
    static constexpr const char* Autodependency_address = "Autodependency_address";
    static constexpr const char* Autodependency_data = "Autodependency_data";
    static constexpr const char* Autodependency_ID = "Autodependency_ID";
    static constexpr const char* DispOrder = "DispOrder";
    static constexpr const char* NOC_InitModeScript_Status = "NOC_InitModeScript_Status";
    static constexpr const char* NOC_ControlModeScript_Status = "NOC_ControlModeScript_Status";
    static constexpr const char* NOC_ModelKVAScript_Status = "NOC_ModelKVAScript_Status";
    static constexpr const char* Quick_Start_Guide = "Quick_Start_Guide";
    static constexpr const char* Technical_Manual = "Technical_Manual";
    static constexpr const char* Drive_Image_Link = "Drive_Image_Link";
    // Every column, in the file's order.
    static constexpr std::array Columns = {InverterID,
                                           SeriesName,
                                           InverterType,
                                           InvMemoAdr,
                                           InvMemoSize,
                                           InvMemoKey,
                                           InvMemoKeyCountry,
                                           InvRamAdr,
                                           InvRamSize,
                                           InvRamKey,
                                           WizardKey,
                                           Wizard,
                                           WaitTimeInit,
                                           WaitTimeEtc,
                                           EnterNonVolatile,
                                           EnterVolatile,
                                           FlashAdr,
                                           UseUSB,
                                           Func67H_Support,
                                           serial_no,
                                           serial_no_size,
                                           reg_spec_ver,
                                           softwareversion_address,
                                           softwareversion_size,
                                           Invmodel_address,
                                           Invmodel_size,
                                           ctrlmethod_address,
                                           ctrlmethod_size,
                                           Initmode_address,
                                           Initmode_size,
                                           Autodependency_address,
                                           Autodependency_data,
                                           Autodependency_ID,
                                           DispOrder,
                                           NOC_InitModeScript_Status,
                                           NOC_ControlModeScript_Status,
                                           NOC_ModelKVAScript_Status,
                                           Quick_Start_Guide,
                                           Technical_Manual,
                                           Drive_Image_Link};
};

struct InvControlInit
{
    // A shared table with neither a change table nor Key; its six columns share InitName,
    // DefaultValue and DefaultVisible with InvLocalInit, and it has FlashID and DataValue where
    // InvLocalInit has VerMin.
    static constexpr const char* Table = "InvControlInit";
    static constexpr const char* InverterID = "InverterID";
    static constexpr const char* FlashID = "FlashID";
    static constexpr const char* DataValue = "DataValue";
    static constexpr const char* InitName = "InitName";
    static constexpr const char* DefaultValue = "DefaultValue";
    static constexpr const char* DefaultVisible = "DefaultVisible";
    // Every column, in the file's order.
    static constexpr std::array Columns = {InverterID, FlashID,      DataValue,
                                           InitName,   DefaultValue, DefaultVisible};
};

struct InvLocalInit
{
    // Five columns, with no change table or Key; VerMin takes the place of InvControlInit's
    // FlashID and DataValue.
    static constexpr const char* Table = "InvLocalInit";
    static constexpr const char* InverterID = "InverterID";
    static constexpr const char* VerMin = "VerMin";
    static constexpr const char* InitName = "InitName";
    static constexpr const char* DefaultValue = "DefaultValue";
    static constexpr const char* DefaultVisible = "DefaultVisible";
    // Every column, in the file's order.
    static constexpr std::array Columns = {InverterID, VerMin, InitName, DefaultValue, DefaultVisible};
};

struct Units
{
    // An upper-case table name. UnitName, Unit, UnitCoef and UnitDigit reappear under the same
    // names among the derived columns of Parameter and Monitor, which hold UnitID themselves
    // (Monitor also has PrmUnitID).
    static constexpr const char* Table = "UNITS";
    static constexpr const char* UnitID = "UnitID";
    static constexpr const char* UnitNameID = "UnitNameID";
    static constexpr const char* UnitName = "UnitName";
    static constexpr const char* Unit = "Unit";
    static constexpr const char* UnitCoef = "UnitCoef";
    static constexpr const char* UnitDigit = "UnitDigit";
    // Every column, in the file's order.
    static constexpr std::array Columns = {UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit};
};

struct StrCategory
{
    // Like StrHelp, it has DefLang and Lang1 but no ChangeTable or Key, so it is not one of the
    // name tables that change tables update.
    static constexpr const char* Table = "StrCategory";
    static constexpr const char* CategoryNameID = "CategoryNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    // Every column, in the file's order.
    static constexpr std::array Columns = {CategoryNameID, DefLang, Lang1};
};

struct StrCategoryMain
{
    // The table name has an underscore that the struct name lacks, and its inverter column is
    // spelled InvID, not InverterID as elsewhere; InvID and Version come before the StrCategory
    // columns.
    static constexpr const char* Table = "StrCategory_Main";
    static constexpr const char* InvID = "InvID";
    static constexpr const char* Version = "Version";
    static constexpr const char* CategoryNameID = "CategoryNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    // Every column, in the file's order.
    static constexpr std::array Columns = {InvID, Version, CategoryNameID, DefLang, Lang1};
};

struct StrHelp
{
    // Its key shares its name with the HelpID columns of Parameter, Alarm and Monitor; there is no
    // change table.
    static constexpr const char* Table = "StrHelp";
    static constexpr const char* HelpID = "HelpID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    // Every column, in the file's order.
    static constexpr std::array Columns = {HelpID, DefLang, Lang1};
};

// Name tables: an identifier (Key), the name in the default language (DefLang; NULL falls back to
// Lang1) and the name in the second language. Their change tables carry the same columns.
struct StrParameter
{
    // The change table is not always "Firm" plus Table: here it is FirmStrParam, and for
    // StrMonitor it is FirmStrMon, while the other name tables keep their full name after "Firm".
    // Use ChangeTable rather than building the name.
    static constexpr const char* Table = "StrParameter";
    static constexpr const char* ParamNameID = "ParamNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrParam";
    // The same pointer as ParamNameID, so code written once for every name table can read
    // T::Table, T::Key and T::ChangeTable.
    static constexpr const char* Key = ParamNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {ParamNameID, DefLang, Lang1};
};

struct StrParamSelect
{
    // Its key has the same name as ParamSelect's SelectNameID column.
    static constexpr const char* Table = "StrParamSelect";
    static constexpr const char* SelectNameID = "SelectNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrParamSelect";
    static constexpr const char* Key = SelectNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {SelectNameID, DefLang, Lang1};
};

struct StrAlarm
{
    // Its key has the same name as Alarm's AlarmNameID column.
    static constexpr const char* Table = "StrAlarm";
    static constexpr const char* AlarmNameID = "AlarmNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrAlarm";
    static constexpr const char* Key = AlarmNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {AlarmNameID, DefLang, Lang1};
};

struct StrFunc
{
    // Its key has the same name as Func's FuncNameID column.
    static constexpr const char* Table = "StrFunc";
    static constexpr const char* FuncNameID = "FuncNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrFunc";
    static constexpr const char* Key = FuncNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {FuncNameID, DefLang, Lang1};
};

struct StrMonitor
{
    // Its key has the same name as Monitor's MonNameID column; the change table name is shortened
    // to FirmStrMon.
    static constexpr const char* Table = "StrMonitor";
    static constexpr const char* MonNameID = "MonNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrMon";
    static constexpr const char* Key = MonNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {MonNameID, DefLang, Lang1};
};

struct StrMonBit
{
    // No other table here has a column named BitNameID; Monitor's columns are OnBitNameID and
    // OffBitNameID.
    static constexpr const char* Table = "StrMonBit";
    static constexpr const char* BitNameID = "BitNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrMonBit";
    static constexpr const char* Key = BitNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {BitNameID, DefLang, Lang1};
};

struct StrTerminal
{
    // Its key has the same name as Terminal's TerminalNameID column.
    static constexpr const char* Table = "StrTerminal";
    static constexpr const char* TerminalNameID = "TerminalNameID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrTerminal";
    static constexpr const char* Key = TerminalNameID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {TerminalNameID, DefLang, Lang1};
};

struct StrVisualMonitor
{
    // No other table here has a column named VisualMonStringID; VisualMonItem's columns are
    // StringID1 and StringID2.
    static constexpr const char* Table = "StrVisualMonitor";
    static constexpr const char* VisualMonStringID = "VisualMonStringID";
    static constexpr const char* DefLang = "DefLang";
    static constexpr const char* Lang1 = "Lang1";
    static constexpr const char* ChangeTable = "FirmStrVisualMonitor";
    static constexpr const char* Key = VisualMonStringID;
    // Every column, in the file's order.
    static constexpr std::array Columns = {VisualMonStringID, DefLang, Lang1};
};

// Change tables ("Firm..."): the columns of Change, then the changed table's Keys and Changed
// columns (its Added ones where an added row carries other columns). ChangeType 1 changes the row
// with the same keys, 2 adds a row, 3 removes the rows with the keys.
struct Change
{
    // Not a table, so it has neither Table nor Kind. Example: a FirmFunc row carries ChangeType,
    // InverterID and Version, then the key FuncID, then FuncNameID and Useflg; the derived
    // FuncName is not among them.
    static constexpr const char* ChangeType = "ChangeType";
    static constexpr const char* InverterID = "InverterID";
    static constexpr const char* Version = "Version";
    // These three come first, in this order, in every change table's columns.
    static constexpr std::array Columns = {ChangeType, InverterID, Version};
};

// A series' own tables ------------------------------------------------------------------------------
// Kind ends the table's name. The columns after the base ones are filled while deriving a version.

struct Versions
{
    // Kind is singular, so series AX's table is AX_Version although the struct is Versions. It has
    // no change table, Keys or Changed.
    static constexpr const char* Kind = "Version";
    static constexpr const char* InverterID = "InverterID";
    static constexpr const char* Version = "Version";
    static constexpr const char* BaseVer = "BaseVer";
    static constexpr const char* Model = "Model";
    // Every column, in the file's order.
    static constexpr std::array Columns = {InverterID, Version, BaseVer, Model};
};

struct InvForm
{
    // InverterID is neither a key nor changed; in FirmInvForm it comes from Change's columns,
    // giving ChangeType, InverterID, Version, kVAval, FormName, Capacity, Voltage. There are no
    // derived columns.
    static constexpr const char* Kind = "InvForm";
    static constexpr const char* InverterID = "InverterID";
    static constexpr const char* kVAval = "kVAval";
    static constexpr const char* FormName = "FormName";
    static constexpr const char* Capacity = "Capacity";
    static constexpr const char* Voltage = "Voltage";
    static constexpr const char* ChangeTable = "FirmInvForm";
    // A ChangeType 3 row removes every row with the same kVAval.
    static constexpr std::array Keys = {kVAval};
    static constexpr std::array Changed = {FormName, Capacity, Voltage};
    // Every column, in the file's order.
    static constexpr std::array Columns = {InverterID, kVAval, FormName, Capacity, Voltage};
};

struct Parameter
{
    // Of the 35 columns, Keys (1), Changed (25) and BaseOnly (1) make up the first 27, ParameterID
    // through fixed_id; the last 8, CategoryName through HelpPath, are derived. Changed keeps the
    // Columns order with NewAddress left out.
    static constexpr const char* Kind = "Parameter";
    static constexpr const char* ParameterID = "ParameterID";
    static constexpr const char* Constant = "Constant";
    static constexpr const char* ParamNameID = "ParamNameID";
    static constexpr const char* CategoryNameID = "CategoryNameID";
    static constexpr const char* SelectID = "SelectID";
    static constexpr const char* Address = "Address";
    // FirmParam rows carry Address but not NewAddress.
    static constexpr const char* NewAddress = "NewAddress";
    static constexpr const char* size = "size";
    static constexpr const char* MinVal = "MinVal";
    static constexpr const char* MaxVal = "MaxVal";
    static constexpr const char* DefVal = "DefVal";
    static constexpr const char* UnitID = "UnitID";
    static constexpr const char* Changeflg = "Changeflg";
    static constexpr const char* Dispflg = "Dispflg";
    static constexpr const char* EditType = "EditType";
    static constexpr const char* DispType = "DispType";
    static constexpr const char* ControlDisp = "ControlDisp";
    static constexpr const char* PassEdit = "PassEdit";
    static constexpr const char* OffLineEdit = "OffLineEdit";
    static constexpr const char* UserConst = "UserConst";
    static constexpr const char* LimitCheck = "LimitCheck";
    static constexpr const char* DispMon = "DispMon";
    static constexpr const char* DispUser = "DispUser";
    static constexpr const char* MotorType = "MotorType";
    static constexpr const char* DependScript = "DependScript";
    static constexpr const char* HelpID = "HelpID";
    static constexpr const char* fixed_id = "fixed_id";
    static constexpr const char* CategoryName = "CategoryName";
    static constexpr const char* ParamName = "ParamName";
    static constexpr const char* PName = "PName";
    static constexpr const char* UnitName = "UnitName";
    static constexpr const char* Unit = "Unit";
    static constexpr const char* UnitCoef = "UnitCoef";
    static constexpr const char* UnitDigit = "UnitDigit";
    static constexpr const char* HelpPath = "HelpPath";
    static constexpr const char* ChangeTable = "FirmParam";
    // ParameterID alone matches a FirmParam row to its base row.
    static constexpr std::array Keys = {ParameterID};
    static constexpr std::array Changed = {Constant,  ParamNameID, CategoryNameID, SelectID,   Address,
                                           size,      MinVal,      MaxVal,         DefVal,     UnitID,
                                           Changeflg, Dispflg,     EditType,       DispType,   ControlDisp,
                                           PassEdit,  OffLineEdit, UserConst,      LimitCheck, DispMon,
                                           DispUser,  MotorType,   DependScript,   HelpID,     fixed_id};
    // Base columns that change rows do not carry.
    static constexpr std::array BaseOnly = {NewAddress};
    // Every column, in the file's order.
    static constexpr std::array Columns = {
        ParameterID, Constant, ParamNameID, CategoryNameID, SelectID,    Address,   NewAddress,
        size,        MinVal,   MaxVal,      DefVal,         UnitID,      Changeflg, Dispflg,
        EditType,    DispType, ControlDisp, PassEdit,       OffLineEdit, UserConst, LimitCheck,
        DispMon,     DispUser, MotorType,   DependScript,   HelpID,      fixed_id,  CategoryName,
        ParamName,   PName,    UnitName,    Unit,           UnitCoef,    UnitDigit, HelpPath};
};

struct ParamSelect
{
    // Of the 13 columns, ParamSelectID is the key, the next 10 are Changed, and SelectName and
    // SName are derived.
    static constexpr const char* Kind = "ParamSelect";
    static constexpr const char* ParamSelectID = "ParamSelectID";
    static constexpr const char* SelectID = "SelectID";
    static constexpr const char* SelectNameID = "SelectNameID";
    static constexpr const char* DispOrder = "DispOrder";
    static constexpr const char* Val = "Val";
    static constexpr const char* MinVal = "MinVal";
    static constexpr const char* MaxVal = "MaxVal";
    static constexpr const char* ActionType = "ActionType";
    static constexpr const char* ControlDisp = "ControlDisp";
    static constexpr const char* OffLineEdit = "OffLineEdit";
    // Here Key is a column literally named "Key" and sits in Changed; in the name tables Key is an
    // alias for the identifier column, so generic code reading T::Key gets something different for
    // this struct.
    static constexpr const char* Key = "Key";
    static constexpr const char* SelectName = "SelectName";
    static constexpr const char* SName = "SName";
    static constexpr const char* ChangeTable = "FirmParamSelect";
    static constexpr std::array Keys = {ParamSelectID};
    static constexpr std::array Changed = {SelectID, SelectNameID, DispOrder,   Val,         MinVal,
                                           MaxVal,   ActionType,   ControlDisp, OffLineEdit, Key};
    // Every column, in the file's order.
    static constexpr std::array Columns = {ParamSelectID, SelectID,   SelectNameID, DispOrder,   Val,
                                           MinVal,        MaxVal,     ActionType,   ControlDisp, OffLineEdit,
                                           Key,           SelectName, SName};
};

struct ParamEditCheck
{
    // Every column is a key and there is no Changed list, so FirmParamEditCheck rows hold only
    // Change's three columns and these three keys, and a ChangeType 1 row has nothing to alter.
    static constexpr const char* Kind = "ParamEditCheck";
    static constexpr const char* MenuID = "MenuID";
    static constexpr const char* DriveStatus = "DriveStatus";
    static constexpr const char* ParameterID = "ParameterID";
    static constexpr const char* ChangeTable = "FirmParamEditCheck";
    static constexpr std::array Keys = {MenuID, DriveStatus, ParameterID};
    // Every column, in the file's order.
    static constexpr std::array Columns = {MenuID, DriveStatus, ParameterID};
};

struct Alarm
{
    // Of the 9 columns, the first 6 are base, and Added lists all six in Columns order; AlarmName,
    // AName and HelpPath are derived. ALARM_Rec uses the names AlarmID, AlarmName and AlarmCode
    // too.
    static constexpr const char* Kind = "Alarm";
    static constexpr const char* AlarmID = "AlarmID";
    static constexpr const char* AlarmNameID = "AlarmNameID";
    static constexpr const char* AlarmCode = "AlarmCode";
    static constexpr const char* AlarmType = "AlarmType";
    static constexpr const char* HelpID = "HelpID";
    static constexpr const char* fixed_id = "fixed_id";
    static constexpr const char* AlarmName = "AlarmName";
    static constexpr const char* AName = "AName";
    static constexpr const char* HelpPath = "HelpPath";
    static constexpr const char* ChangeTable = "FirmAlarm";
    // A change row must match both AlarmID and AlarmType, and AlarmType is not in Changed, so a
    // change row cannot alter it.
    static constexpr std::array Keys = {AlarmID, AlarmType};
    static constexpr std::array Changed = {AlarmNameID, AlarmCode, HelpID, fixed_id};
    // The columns of an added row.
    static constexpr std::array Added = {AlarmID, AlarmNameID, AlarmCode, AlarmType, HelpID, fixed_id};
    // Every column, in the file's order.
    static constexpr std::array Columns = {AlarmID,  AlarmNameID, AlarmCode, AlarmType, HelpID,
                                           fixed_id, AlarmName,   AName,     HelpPath};
};

struct ChangeParamVal
{
    // Four keys and three changed columns make up all seven columns; there are no derived columns.
    static constexpr const char* Kind = "ChangeParamVal";
    static constexpr const char* ID = "ID";
    static constexpr const char* GrpVal = "GrpVal";
    static constexpr const char* SetVal = "SetVal";
    static constexpr const char* ParameterID = "ParameterID";
    static constexpr const char* MinVal = "MinVal";
    static constexpr const char* MaxVal = "MaxVal";
    static constexpr const char* DefVal = "DefVal";
    static constexpr const char* ChangeTable = "FirmChangeParamVal";
    // A row matches only when all four keys agree: the same ParameterID with a different SetVal is
    // a different row.
    static constexpr std::array Keys = {ID, GrpVal, SetVal, ParameterID};
    static constexpr std::array Changed = {MinVal, MaxVal, DefVal};
    // Every column, in the file's order.
    static constexpr std::array Columns = {ID, GrpVal, SetVal, ParameterID, MinVal, MaxVal, DefVal};
};

struct Func
{
    // Of the 4 columns, FuncID is the key, FuncNameID and Useflg are changeable, and FuncName is
    // the one derived column.
    static constexpr const char* Kind = "Func";
    static constexpr const char* FuncID = "FuncID";
    static constexpr const char* FuncNameID = "FuncNameID";
    static constexpr const char* Useflg = "Useflg";
    static constexpr const char* FuncName = "FuncName";
    static constexpr const char* ChangeTable = "FirmFunc";
    static constexpr std::array Keys = {FuncID};
    static constexpr std::array Changed = {FuncNameID, Useflg};
    // Every column, in the file's order.
    static constexpr std::array Columns = {FuncID, FuncNameID, Useflg, FuncName};
};

struct Monitor
{
    // Of the 37 columns, Keys (1), Changed (20) and BaseOnly (5) make up the first 26, MonitorID
    // through MaxRange. The 11 after MaxRange are derived: the pairs MonName/MName,
    // OnBitName/OnBName and OffBitName/OffBName, the four unit columns named as in Units, and
    // HelpPath.
    static constexpr const char* Kind = "Monitor";
    static constexpr const char* MonitorID = "MonitorID";
    static constexpr const char* Constant = "Constant";
    static constexpr const char* MonNameID = "MonNameID";
    static constexpr const char* GroupID = "GroupID";
    static constexpr const char* OnBitNameID = "OnBitNameID";
    static constexpr const char* OffBitNameID = "OffBitNameID";
    static constexpr const char* BitPosition = "BitPosition";
    static constexpr const char* BitRange = "BitRange";
    static constexpr const char* AdrType = "AdrType";
    static constexpr const char* Address = "Address";
    static constexpr const char* NewAddress = "NewAddress";
    static constexpr const char* size = "size";
    static constexpr const char* UnitID = "UnitID";
    static constexpr const char* PrmUnitID = "PrmUnitID";
    static constexpr const char* EditType = "EditType";
    static constexpr const char* DispType = "DispType";
    static constexpr const char* ControlDisp = "ControlDisp";
    static constexpr const char* Order = "Order";
    static constexpr const char* Order2 = "Order2";
    static constexpr const char* MotorType = "MotorType";
    static constexpr const char* HelpID = "HelpID";
    static constexpr const char* fixed_id = "fixed_id";
    static constexpr const char* MinTag = "MinTag";
    static constexpr const char* MaxTag = "MaxTag";
    static constexpr const char* MinRange = "MinRange";
    static constexpr const char* MaxRange = "MaxRange";
    static constexpr const char* MonName = "MonName";
    static constexpr const char* MName = "MName";
    static constexpr const char* OnBitName = "OnBitName";
    static constexpr const char* OnBName = "OnBName";
    static constexpr const char* OffBitName = "OffBitName";
    static constexpr const char* OffBName = "OffBName";
    static constexpr const char* UnitName = "UnitName";
    static constexpr const char* Unit = "Unit";
    static constexpr const char* UnitCoef = "UnitCoef";
    static constexpr const char* UnitDigit = "UnitDigit";
    static constexpr const char* HelpPath = "HelpPath";
    static constexpr const char* ChangeTable = "FirmMon";
    // MonitorID alone matches a FirmMon row to its base row.
    static constexpr std::array Keys = {MonitorID};
    static constexpr std::array Changed = {Constant,    MonNameID, GroupID,   OnBitNameID, OffBitNameID,
                                           BitPosition, BitRange,  AdrType,   Address,     size,
                                           UnitID,      PrmUnitID, EditType,  DispType,    ControlDisp,
                                           Order,       Order2,    MotorType, HelpID,      fixed_id};
    // Base columns that change rows do not carry.
    static constexpr std::array BaseOnly = {NewAddress, MinTag, MaxTag, MinRange, MaxRange};
    // Every column, in the file's order.
    static constexpr std::array Columns = {
        MonitorID,   Constant, MonNameID,  GroupID,   OnBitNameID, OffBitNameID, BitPosition, BitRange,
        AdrType,     Address,  NewAddress, size,      UnitID,      PrmUnitID,    EditType,    DispType,
        ControlDisp, Order,    Order2,     MotorType, HelpID,      fixed_id,     MinTag,      MaxTag,
        MinRange,    MaxRange, MonName,    MName,     OnBitName,   OnBName,      OffBitName,  OffBName,
        UnitName,    Unit,     UnitCoef,   UnitDigit, HelpPath};
};

struct VisualMonItem
{
    // All 16 columns are base columns: ItemID is the key and the other 15 are in Changed, so there
    // is no BaseOnly and no derived column. String1 and String2 are stored beside StringID1 and
    // StringID2.
    static constexpr const char* Kind = "VisualMonItem";
    static constexpr const char* ItemID = "ItemID";
    static constexpr const char* TerminalID = "TerminalID";
    static constexpr const char* ItemType = "ItemType";
    static constexpr const char* ItemRect_X = "ItemRect_X";
    static constexpr const char* ItemRect_Y = "ItemRect_Y";
    static constexpr const char* ItemRect_CX = "ItemRect_CX";
    static constexpr const char* ItemRect_CY = "ItemRect_CY";
    static constexpr const char* NumberKind = "NumberKind";
    static constexpr const char* TargetNumber = "TargetNumber";
    static constexpr const char* MultiStepPattern = "MultiStepPattern";
    static constexpr const char* MultiStepCondition = "MultiStepCondition";
    static constexpr const char* StringID1 = "StringID1";
    static constexpr const char* String1 = "String1";
    static constexpr const char* StringID2 = "StringID2";
    static constexpr const char* String2 = "String2";
    static constexpr const char* Notes = "Notes";
    static constexpr const char* ChangeTable = "FirmVisualMonItem";
    // A ChangeType 3 row removes the row with this ItemID.
    static constexpr std::array Keys = {ItemID};
    static constexpr std::array Changed = {
        TerminalID,  ItemType,   ItemRect_X,   ItemRect_Y,       ItemRect_CX,
        ItemRect_CY, NumberKind, TargetNumber, MultiStepPattern, MultiStepCondition,
        StringID1,   String1,    StringID2,    String2,          Notes};
    // Every column, in the file's order.
    static constexpr std::array Columns = {
        ItemID,     TerminalID,   ItemType,         ItemRect_X,         ItemRect_Y, ItemRect_CX, ItemRect_CY,
        NumberKind, TargetNumber, MultiStepPattern, MultiStepCondition, StringID1,  String1,     StringID2,
        String2,    Notes};
};

struct Terminal
{
    // TerminalName is a base column, listed in both Changed and Added, unlike the derived name
    // columns of Parameter and Monitor. Keys and Changed together cover all 5 columns.
    static constexpr const char* Kind = "Terminal";
    static constexpr const char* TerminalID = "TerminalID";
    static constexpr const char* TerminalNameID = "TerminalNameID";
    static constexpr const char* TerminalName = "TerminalName";
    static constexpr const char* ParameterNumber = "ParameterNumber";
    static constexpr const char* MonitorNumber = "MonitorNumber";
    static constexpr const char* ChangeTable = "FirmTerminal";
    static constexpr std::array Keys = {TerminalID};
    static constexpr std::array Changed = {TerminalNameID, TerminalName, ParameterNumber, MonitorNumber};
    // An added terminal carries no monitor number.
    static constexpr std::array Added = {TerminalID, TerminalNameID, TerminalName, ParameterNumber};
    // Every column, in the file's order.
    static constexpr std::array Columns = {TerminalID, TerminalNameID, TerminalName, ParameterNumber,
                                           MonitorNumber};
};

struct MultiStepInfo
{
    // The smallest change-bearing series table: one key, two changed columns and no derived
    // columns.
    static constexpr const char* Kind = "MultiStepInfo";
    static constexpr const char* MultiStepInfoID = "MultiStepInfoID";
    static constexpr const char* MultiStepKind = "MultiStepKind";
    static constexpr const char* MultiStepValue = "MultiStepValue";
    static constexpr const char* ChangeTable = "FirmMultiStepInfo";
    static constexpr std::array Keys = {MultiStepInfoID};
    static constexpr std::array Changed = {MultiStepKind, MultiStepValue};
    // Every column, in the file's order.
    static constexpr std::array Columns = {MultiStepInfoID, MultiStepKind, MultiStepValue};
};

// The twelve tables a series needs; a series is listed only when all of them exist.
inline constexpr std::array SeriesTableKinds = {
    Alarm::Kind,       ChangeParamVal::Kind, Func::Kind,           InvForm::Kind,
    Monitor::Kind,     MultiStepInfo::Kind,  ParamEditCheck::Kind, Parameter::Kind,
    ParamSelect::Kind, Terminal::Kind,       Versions::Kind,       VisualMonItem::Kind};

} // namespace Schema
