-- Drive database schema (SQLite 3; files keep the extension PLOXDATA).
--
-- Table and column names are fixed by the database format; the program reads columns by name,
-- ignoring letter case. Every column may hold NULL: the loader reads NULL as 0, 0.0 or "".
--
-- Building a database file (the build's standard database, the test fixtures):
--   1. the statements outside the series section below run once;
--   2. the series section (between the marker lines "@series-tables-begin" and
--      "@series-tables-end" below) runs once per drive series, with every @S@ replaced by the
--      series' SeriesName;
--   3. the content files run in order.
-- A content file names the series whose tables it needs with a line of its own:
--   -- @series AX
-- (a plain comment to SQLite; the builder collects these lines before any content runs, so the
-- per-series tables exist when the content inserts into them).
--
-- Tables derived per series and software version ("AX_102_Parameter", ...) are not part of the
-- schema: the program builds them from the base tables below and the change tables ("Firm...").

-- Revision record of the file; the first row is used.
CREATE TABLE "REV" (
  "Revision_Number" TEXT,
  "DBDisplayName" TEXT,
  "Description" TEXT,
  "UpdateFileMain" TEXT,
  "UpdateFileDB" TEXT,
  "UpdateInfoFile" TEXT
);

-- One row per drive series. Drive_Image_Link is the only optional column.
CREATE TABLE "Inverters" (
  "InverterID" INTEGER,
  "SeriesName" TEXT,
  "InverterType" INTEGER,
  "InvMemoAdr" INTEGER,
  "InvMemoSize" INTEGER,
  "InvMemoKey" INTEGER,
  "InvMemoKeyCountry" INTEGER,
  "InvRamAdr" INTEGER,
  "InvRamSize" INTEGER,
  "InvRamKey" TEXT,
  "WizardKey" INTEGER,
  "Wizard" INTEGER,
  "WaitTimeInit" INTEGER,
  "WaitTimeEtc" INTEGER,
  "EnterNonVolatile" INTEGER,
  "EnterVolatile" INTEGER,
  "FlashAdr" INTEGER,
  "UseUSB" INTEGER,
  "Func67H_Support" INTEGER,
  "serial_no" INTEGER,
  "serial_no_size" INTEGER,
  "reg_spec_ver" INTEGER,
  "softwareversion_address" INTEGER,
  "softwareversion_size" INTEGER,
  "Invmodel_address" INTEGER,
  "Invmodel_size" INTEGER,
  "ctrlmethod_address" INTEGER,
  "ctrlmethod_size" INTEGER,
  "Initmode_address" INTEGER,
  "Initmode_size" INTEGER,
  "Autodependency_address" INTEGER,
  "Autodependency_data" INTEGER,
  "Autodependency_ID" TEXT,
  "DispOrder" INTEGER,
  "NOC_InitModeScript_Status" INTEGER,
  "NOC_ControlModeScript_Status" INTEGER,
  "NOC_ModelKVAScript_Status" INTEGER,
  "Quick_Start_Guide" TEXT,
  "Technical_Manual" TEXT,
  "Drive_Image_Link" TEXT
);

-- Control methods of every series (rows selected by InverterID).
CREATE TABLE "InvControlInit" (
  "InverterID" INTEGER,
  "FlashID" INTEGER,
  "DataValue" INTEGER,
  "InitName" TEXT,
  "DefaultValue" INTEGER,
  "DefaultVisible" INTEGER
);

-- Initialization modes of every series (rows selected by InverterID).
CREATE TABLE "InvLocalInit" (
  "InverterID" INTEGER,
  "VerMin" INTEGER,
  "InitName" TEXT,
  "DefaultValue" INTEGER,
  "DefaultVisible" INTEGER
);

-- Engineering units, read ordered by UnitID.
CREATE TABLE "UNITS" (
  "UnitID" INTEGER,
  "UnitNameID" INTEGER,
  "UnitName" TEXT,
  "Unit" TEXT,
  "UnitCoef" REAL,
  "UnitDigit" INTEGER
);

-- Category names of the parameter groups.
CREATE TABLE "StrCategory" (
  "CategoryNameID" INTEGER,
  "DefLang" TEXT,
  "Lang1" TEXT
);

-- Sub-group names per series (InvID) and version; CategoryNameID is a letter-and-digit code.
CREATE TABLE "StrCategory_Main" (
  "InvID" INTEGER,
  "Version" INTEGER,
  "CategoryNameID" TEXT,
  "DefLang" TEXT,
  "Lang1" TEXT
);

-- Help paths (DefLang) by HelpID.
CREATE TABLE "StrHelp" (
  "HelpID" INTEGER,
  "DefLang" TEXT,
  "Lang1" TEXT
);

-- Shared name tables: an identifier, the name in the default language (DefLang, NULL falls back
-- to Lang1) and the name in the second language.
CREATE TABLE "StrParameter" ("ParamNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrParamSelect" ("SelectNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrAlarm" ("AlarmNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrFunc" ("FuncNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrMonitor" ("MonNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrMonBit" ("BitNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrTerminal" ("TerminalNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);
CREATE TABLE "StrVisualMonitor" ("VisualMonStringID" INTEGER, "DefLang" TEXT, "Lang1" TEXT);

-- Change tables: what each software version changes against its base version.
-- ChangeType 1 changes the row with the same key, 2 adds a row, 3 removes the rows with the key.
CREATE TABLE "FirmStrParam" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "ParamNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmStrParamSelect" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "SelectNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmParam" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "ParameterID" INTEGER,
  "Constant" TEXT COLLATE NOCASE,
  "ParamNameID" INTEGER,
  "CategoryNameID" INTEGER,
  "SelectID" INTEGER,
  "Address" INTEGER,
  "size" INTEGER,
  "MinVal" INTEGER,
  "MaxVal" INTEGER,
  "DefVal" INTEGER,
  "UnitID" INTEGER,
  "Changeflg" INTEGER,
  "Dispflg" INTEGER,
  "EditType" INTEGER,
  "DispType" INTEGER,
  "ControlDisp" TEXT,
  "PassEdit" INTEGER,
  "OffLineEdit" INTEGER,
  "UserConst" INTEGER,
  "LimitCheck" INTEGER,
  "DispMon" INTEGER,
  "DispUser" INTEGER,
  "MotorType" INTEGER,
  "DependScript" TEXT,
  "HelpID" INTEGER,
  "fixed_id" INTEGER
);
CREATE TABLE "FirmParamSelect" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "ParamSelectID" INTEGER,
  "SelectID" INTEGER,
  "SelectNameID" INTEGER,
  "DispOrder" INTEGER,
  "Val" TEXT,
  "MinVal" INTEGER,
  "MaxVal" INTEGER,
  "ActionType" INTEGER,
  "ControlDisp" TEXT,
  "OffLineEdit" INTEGER,
  "Key" INTEGER
);
CREATE TABLE "FirmParamEditCheck" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "MenuID" INTEGER, "DriveStatus" INTEGER, "ParameterID" INTEGER
);
CREATE TABLE "FirmStrAlarm" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "AlarmNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmAlarm" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "AlarmID" INTEGER,
  "AlarmNameID" INTEGER,
  "AlarmCode" TEXT,
  "AlarmType" INTEGER,
  "HelpID" INTEGER,
  "fixed_id" INTEGER
);
CREATE TABLE "FirmChangeParamVal" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "ID" INTEGER,
  "GrpVal" INTEGER,
  "SetVal" INTEGER,
  "ParameterID" INTEGER,
  "MinVal" INTEGER,
  "MaxVal" INTEGER,
  "DefVal" INTEGER
);
CREATE TABLE "FirmStrFunc" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "FuncNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmFunc" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "FuncID" INTEGER, "FuncNameID" INTEGER, "Useflg" INTEGER
);
CREATE TABLE "FirmStrMon" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "MonNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmStrMonBit" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "BitNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmStrTerminal" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "TerminalNameID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmStrVisualMonitor" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "VisualMonStringID" INTEGER, "DefLang" TEXT, "Lang1" TEXT
);
CREATE TABLE "FirmMon" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "MonitorID" INTEGER,
  "Constant" TEXT COLLATE NOCASE,
  "MonNameID" INTEGER,
  "GroupID" INTEGER,
  "OnBitNameID" INTEGER,
  "OffBitNameID" INTEGER,
  "BitPosition" INTEGER,
  "BitRange" INTEGER,
  "AdrType" INTEGER,
  "Address" INTEGER,
  "size" INTEGER,
  "UnitID" INTEGER,
  "PrmUnitID" INTEGER,
  "EditType" INTEGER,
  "DispType" INTEGER,
  "ControlDisp" TEXT,
  "Order" INTEGER,
  "Order2" INTEGER,
  "MotorType" INTEGER,
  "HelpID" INTEGER,
  "fixed_id" INTEGER
);
CREATE TABLE "FirmVisualMonItem" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "ItemID" INTEGER,
  "TerminalID" INTEGER,
  "ItemType" INTEGER,
  "ItemRect_X" INTEGER,
  "ItemRect_Y" INTEGER,
  "ItemRect_CX" INTEGER,
  "ItemRect_CY" INTEGER,
  "NumberKind" INTEGER,
  "TargetNumber" INTEGER,
  "MultiStepPattern" INTEGER,
  "MultiStepCondition" INTEGER,
  "StringID1" INTEGER,
  "String1" TEXT,
  "StringID2" INTEGER,
  "String2" TEXT,
  "Notes" TEXT
);
CREATE TABLE "FirmTerminal" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "TerminalID" INTEGER,
  "TerminalNameID" INTEGER,
  "TerminalName" TEXT,
  "ParameterNumber" INTEGER,
  "MonitorNumber" INTEGER
);
CREATE TABLE "FirmMultiStepInfo" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "MultiStepInfoID" INTEGER, "MultiStepKind" INTEGER, "MultiStepValue" INTEGER
);
CREATE TABLE "FirmInvForm" (
  "ChangeType" INTEGER, "InverterID" INTEGER, "Version" INTEGER,
  "kVAval" INTEGER, "FormName" TEXT, "Capacity" TEXT, "Voltage" INTEGER
);

-- @series-tables-begin
-- The twelve base tables of one series; a series is listed only when all twelve exist.

-- Software versions; BaseVer names the version whose tables this one is derived from
-- (0 or its own Version for a version without a base).
CREATE TABLE "@S@_Version" (
  "InverterID" INTEGER,
  "Version" INTEGER,
  "BaseVer" INTEGER,
  "Model" TEXT
);

-- Models (capacity ratings); kVAval is the value of the model parameter.
CREATE TABLE "@S@_InvForm" (
  "InverterID" INTEGER,
  "kVAval" INTEGER,
  "FormName" TEXT,
  "Capacity" TEXT,
  "Voltage" INTEGER
);

-- Parameters of the base version. The columns after fixed_id are filled while deriving.
CREATE TABLE "@S@_Parameter" (
  "ParameterID" INTEGER,
  "Constant" TEXT COLLATE NOCASE,
  "ParamNameID" INTEGER,
  "CategoryNameID" INTEGER,
  "SelectID" INTEGER,
  "Address" INTEGER,
  "NewAddress" INTEGER,
  "size" INTEGER,
  "MinVal" INTEGER,
  "MaxVal" INTEGER,
  "DefVal" INTEGER,
  "UnitID" INTEGER,
  "Changeflg" INTEGER,
  "Dispflg" INTEGER,
  "EditType" INTEGER,
  "DispType" INTEGER,
  "ControlDisp" TEXT,
  "PassEdit" INTEGER,
  "OffLineEdit" INTEGER,
  "UserConst" INTEGER,
  "LimitCheck" INTEGER,
  "DispMon" INTEGER,
  "DispUser" INTEGER,
  "MotorType" INTEGER,
  "DependScript" TEXT,
  "HelpID" INTEGER,
  "fixed_id" INTEGER,
  "CategoryName" TEXT,
  "ParamName" TEXT,
  "PName" TEXT,
  "UnitName" TEXT,
  "Unit" TEXT,
  "UnitCoef" REAL,
  "UnitDigit" INTEGER,
  "HelpPath" TEXT
);

-- Selection lists; Val is decimal text, or hexadecimal text for hexadecimal parameters.
-- ActionType 200 or 201 marks a list that allows any value. SelectName and SName are filled.
CREATE TABLE "@S@_ParamSelect" (
  "ParamSelectID" INTEGER,
  "SelectID" INTEGER,
  "SelectNameID" INTEGER,
  "DispOrder" INTEGER,
  "Val" TEXT,
  "MinVal" INTEGER,
  "MaxVal" INTEGER,
  "ActionType" INTEGER,
  "ControlDisp" TEXT,
  "OffLineEdit" INTEGER,
  "Key" INTEGER,
  "SelectName" TEXT,
  "SName" TEXT
);

CREATE TABLE "@S@_ParamEditCheck" (
  "MenuID" INTEGER,
  "DriveStatus" INTEGER,
  "ParameterID" INTEGER
);

-- Faults and alarms; AlarmName, AName and HelpPath are filled.
CREATE TABLE "@S@_Alarm" (
  "AlarmID" INTEGER,
  "AlarmNameID" INTEGER,
  "AlarmCode" TEXT,
  "AlarmType" INTEGER,
  "HelpID" INTEGER,
  "fixed_id" INTEGER,
  "AlarmName" TEXT,
  "AName" TEXT,
  "HelpPath" TEXT
);

-- Parameter ranges that depend on another parameter's value (SetVal); NULL means "not present".
CREATE TABLE "@S@_ChangeParamVal" (
  "ID" INTEGER,
  "GrpVal" INTEGER,
  "SetVal" INTEGER,
  "ParameterID" INTEGER,
  "MinVal" INTEGER,
  "MaxVal" INTEGER,
  "DefVal" INTEGER
);

CREATE TABLE "@S@_Func" (
  "FuncID" INTEGER,
  "FuncNameID" INTEGER,
  "Useflg" INTEGER,
  "FuncName" TEXT
);

-- Monitors. The columns after MaxRange are filled while deriving.
CREATE TABLE "@S@_Monitor" (
  "MonitorID" INTEGER,
  "Constant" TEXT COLLATE NOCASE,
  "MonNameID" INTEGER,
  "GroupID" INTEGER,
  "OnBitNameID" INTEGER,
  "OffBitNameID" INTEGER,
  "BitPosition" INTEGER,
  "BitRange" INTEGER,
  "AdrType" INTEGER,
  "Address" INTEGER,
  "NewAddress" INTEGER,
  "size" INTEGER,
  "UnitID" INTEGER,
  "PrmUnitID" INTEGER,
  "EditType" INTEGER,
  "DispType" INTEGER,
  "ControlDisp" TEXT,
  "Order" INTEGER,
  "Order2" INTEGER,
  "MotorType" INTEGER,
  "HelpID" INTEGER,
  "fixed_id" INTEGER,
  "MinTag" TEXT,
  "MaxTag" TEXT,
  "MinRange" INTEGER,
  "MaxRange" INTEGER,
  "MonName" TEXT,
  "MName" TEXT,
  "OnBitName" TEXT,
  "OnBName" TEXT,
  "OffBitName" TEXT,
  "OffBName" TEXT,
  "UnitName" TEXT,
  "Unit" TEXT,
  "UnitCoef" REAL,
  "UnitDigit" INTEGER,
  "HelpPath" TEXT
);

CREATE TABLE "@S@_VisualMonItem" (
  "ItemID" INTEGER,
  "TerminalID" INTEGER,
  "ItemType" INTEGER,
  "ItemRect_X" INTEGER,
  "ItemRect_Y" INTEGER,
  "ItemRect_CX" INTEGER,
  "ItemRect_CY" INTEGER,
  "NumberKind" INTEGER,
  "TargetNumber" INTEGER,
  "MultiStepPattern" INTEGER,
  "MultiStepCondition" INTEGER,
  "StringID1" INTEGER,
  "String1" TEXT,
  "StringID2" INTEGER,
  "String2" TEXT,
  "Notes" TEXT
);

CREATE TABLE "@S@_Terminal" (
  "TerminalID" INTEGER,
  "TerminalNameID" INTEGER,
  "TerminalName" TEXT,
  "ParameterNumber" INTEGER,
  "MonitorNumber" INTEGER
);

CREATE TABLE "@S@_MultiStepInfo" (
  "MultiStepInfoID" INTEGER,
  "MultiStepKind" INTEGER,
  "MultiStepValue" INTEGER
);
-- @series-tables-end
