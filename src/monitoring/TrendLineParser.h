#pragma once

#include <QString>
#include <QStringView>
#include <array>

// One channel as the file describes it.
struct TrendSignal
{
    QString name; // up to 40 characters
    bool recorded = false;
    int decimals = 0;
    QString unit; // up to 10 characters
    double minimum = 0.0;
    double maximum = 100.0;
    bool digital = false;
    QString onText = QStringLiteral("On");
    QString offText = QStringLiteral("Off");

    bool operator==(const TrendSignal&) const = default;
};

// The identity texts of the recording (the last non-empty line of each section).
struct TrendIdentity
{
    QString File_Project_Name;
    QString File_User_Name;
    QString File_Drive_Series;
    QString File_Software_Version;
    QString File_Drive_Model;
    QString File_Control_Method;

    bool operator==(const TrendIdentity&) const = default;
};

enum class TrendLineCode
{
    Nothing = 0,            // a header, or a line with nothing to take
    Record = 4,             // a data record, in Record_Values and the record's time
    InfoLine = 5,           // one of the first 20 lines of an "[INFO]" section
    NoData = 6,             // a line where nothing is expected, or an empty one where data is
    BadRecord = 9,          // a malformed data record
    DataBeforeSignals = 20, // the data header before any signal line
    SignalLine = 22,        // a signal or a decimals line was taken
    BadUnits = 26,
    BadMinimum = 32,
    BadMaximum = 33,
    IdentityLine = 80,
    ProjectInfoHeader = 81,
    ProjectInfoLine = 82,
};

enum class TrendSection
{
    None,
    FileInfo,
    Info,
    ProjectName,
    UserName,
    DriveSeries,
    SoftwareVersion,
    DriveModel,
    ControlMethod,
    ProjectInfo,
    Signals,
    MinScaling,
    MaxScaling,
    Units,
    Data,
};

// Reads a trend file line by line; what a line means depends on the section it is in. The V, Z and
// U fields may run on over a line end, so the parser keeps a field open until its ";".
class TrendLineParser
{
public:
    TrendLineCode Parse_Trend_Line(QStringView line);
    // No section, not inside a field.
    void Clear_Section_Flags();

    TrendSection section() const { return section_; }
    bool signalInformationSeen() const { return signalsSeen_; }

    std::array<TrendSignal, 6> File_Signals;
    TrendIdentity identity;
    // Of the last record parsed:
    std::array<double, 6> Record_Values{};
    // Its time of day in milliseconds, or -1 when no record so far carried a time; kept from the
    // record before when a record has none.
    int Record_Time_Ms = -1;
    // Set once an 88-character record (time with milliseconds) was read.
    bool Record_Has_Milliseconds = false;
    // Why the last line was refused, when there is more to say than the code.
    QString detail;

private:
    TrendLineCode parseSignalLine(QStringView t);
    TrendLineCode parseFieldLine(QStringView t, char key, int minFollowing, TrendLineCode error);
    TrendLineCode parseRecord(QStringView t);

    TrendSection section_ = TrendSection::None;
    bool inField_ = false;
    QString fieldText_;
    bool signalsSeen_ = false;
    int infoLines_ = 0;
};
