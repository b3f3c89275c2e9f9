#pragma once

#include <QLatin1StringView>

// The names and fixed texts of the project file (.PLOXProj), in one place.
namespace ProjectFileFormat {

inline constexpr QLatin1StringView FileInfo{"[FILE INFO]"};
inline constexpr QLatin1StringView ProgramLine{"PROGRAM  : Corvanel"};
inline constexpr QLatin1StringView VersionLine{"VERSION  : 0.1.0.2"};
inline constexpr QLatin1StringView DatePrefix{"DATE     : "};

inline constexpr QLatin1StringView DeviceStart{"[DEVICE START]"};
inline constexpr QLatin1StringView DeviceEnd{"[DEVICE END]"};
inline constexpr QLatin1StringView DbInfo{"[DBINFO]"};
inline constexpr QLatin1StringView DbName{"[DBNAME]"};
inline constexpr QLatin1StringView DriveSeries{"[DRIVE SERIES]"};
inline constexpr QLatin1StringView SoftwareVersion{"[SOFTWARE VERSION]"};
inline constexpr QLatin1StringView DriveModel{"[DRIVE MODEL]"};
inline constexpr QLatin1StringView ControlMethod{"[CONTROL METHOD]"};
inline constexpr QLatin1StringView InitializationMode{"[INITIALIZATION MODE]"};
inline constexpr QLatin1StringView Parameters{"[PARAMETERS]"};
inline constexpr QLatin1StringView ProjectName{"[PROJECT NAME]"};
inline constexpr QLatin1StringView UserName{"[USER NAME]"};
inline constexpr QLatin1StringView ProjectInfo{"[PROJECT INFO]"};

// The eight tags of a parameter line, in the order they are written. Tag i carries the attribute
// of code i + 1 (DEF, DISP, DISPTYPE, MAX, MIN, PREVAL, SELECTID, UNITID).
inline constexpr int TagCount = 8;
inline constexpr QLatin1StringView Tags[TagCount] = {
    QLatin1StringView{"DEF:"}, QLatin1StringView{"DFL:"}, QLatin1StringView{"DTY:"},
    QLatin1StringView{"MAX:"}, QLatin1StringView{"MIN:"}, QLatin1StringView{"PRV:"},
    QLatin1StringView{"SID:"}, QLatin1StringView{"UID:"},
};

// The project information goes to the information dialog through this file in the working folder.
inline constexpr QLatin1StringView InfoTempFile{"PQZTMP_INFO.RTF"};

inline constexpr QLatin1StringView LineEnd{"\r\n"};

} // namespace ProjectFileFormat
