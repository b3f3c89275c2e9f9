#pragma once

#include "datamodel/OneBasedList.h"
#include "monitoring/TrendLineParser.h"
#include "platform/ReportDocument.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// The layouts in the program folder, the names exports propose and the attachments' names.
inline constexpr const char* TrendReportTemplate = "TRENDREPORT_VEX";
inline constexpr const char* MonitorReportTemplate = "MONREPORT_VEX";
inline constexpr const char* StatusReportTemplate = "STATUSREPORT_VEX";
inline constexpr const char* TrendReportFileName = "PLOX Project Trend";
inline constexpr const char* MonitorReportFileName = "PLOX Project Monitor";
inline constexpr const char* StatusReportFileName = "PLOX Project Status";

// The picture object the trend chart is drawn into.
inline constexpr const char* TrendChartObject = "CHART01";
// The I/O rows a status layout has room for; rows beyond it are listed in "IO_MORE".
inline constexpr int StatusReportIoRows = 16;

// The open project and its current drive as the reports name them.
struct ReportProjectIdentity
{
    QString seriesName;  // the series' name in the catalogue
    QString modelText;   // the display text of the drive's model entry
    QString versionText; // the text of the drive's software version entry
    QString projectName;
    QString userName;
    QString information; // the project's information as stored (RTF or plain text)
};

struct Drive_network;
struct Drive_Prm_Array;
struct Drive_Series_Rec;

// The project's names and information with the drive's series, model and version texts from the
// catalogue (empty where the catalogue does not know them).
ReportProjectIdentity ProjectReportIdentity(const Drive_network& network, const Drive_Prm_Array& drive,
                                            const RecordList<Drive_Series_Rec>* seriesList);

// One channel of the trend recorder as its labels show it, live and in playback.
struct TrendReportChannel
{
    QString signal; // chooser text
    QString value;  // value label
    QString scale;  // scale label
    QString playbackSignal;
    QString playbackValue;
    QString playbackScale;
    ReportColour colour; // the channel's swatch
};

// What the trend recorder shows at the moment of the report.
struct TrendReportSnapshot
{
    bool projectActive = false;
    bool playbackMode = false;
    bool demoMode = false;
    bool driveOnline = false;
    ReportProjectIdentity project;
    TrendIdentity file;          // the loaded trend file's identity; empty when none is loaded
    QStringList fileInformation; // the loaded file's project information, line by line
    QString playbackFileName;
    std::array<TrendReportChannel, 6> channels;
};

// The loaded file is the source while playing back and whenever no project is open.
bool TrendReportUsesFile(const TrendReportSnapshot& snapshot);

// The trend report's fields; the chart is drawn only where the layout has a "CHART01" object.
ReportDocument TrendReportBeforePrint(const TrendReportSnapshot& snapshot, const ReportPicture& chart);

// A digital display of the monitor or status panel.
struct ReportDisplay
{
    QString signal; // what its chooser shows
    double value = 0;
    int precision = 0;    // decimals shown
    QString units;        // starts with a blank, like " A"
    bool hasValue = true; // false: the display is blank
    bool stale = false;   // its latest read failed: the value is the last one read, if any
};

// The display's value with "." and exactly its precision in decimals, a blank, then the units;
// empty for a blank display. A stale display's text is marked, so that a printed report never
// passes an old reading off as current: "12.50  A (not current)", or "---  A (not read)" when it
// never had a reading.
QString ReportDisplayText(const ReportDisplay& display);
inline constexpr const char* NotCurrentMark = " (not current)";
inline constexpr const char* NotReadMark = " (not read)";

// What the monitor panel shows at the moment of the report (four displays).
struct MonitorReportSnapshot
{
    bool projectActive = false;
    bool demoMode = false;
    bool driveOnline = false;
    ReportProjectIdentity project;
    std::vector<ReportDisplay> displays;
};

ReportDocument MonitorReportBeforePrint(const MonitorReportSnapshot& snapshot);

// A lamp as the status panel shows it; Unknown when its state could not be read.
enum class ReportLamp
{
    Off,
    On,
    Unknown,
};

struct ReportIoRow
{
    QString label;
    ReportLamp lamp = ReportLamp::Off;
};

struct ReportFaultRow
{
    QString name; // number and monitor name
    QString code;
    QString message;
};

// What the status panel shows at the moment of the report (eight displays).
struct StatusReportSnapshot
{
    bool projectActive = false;
    bool driveOnline = false;
    ReportProjectIdentity project;
    std::vector<ReportDisplay> displays;
    std::array<ReportLamp, 4> lamps{}; // run, reverse, ready, fault
    std::vector<ReportIoRow> ioRows;
    std::vector<ReportFaultRow> faults;
};

// An unknown lamp prints grey with a "?" in it, never as off.
ReportDocument StatusReportBeforePrint(const StatusReportSnapshot& snapshot);
