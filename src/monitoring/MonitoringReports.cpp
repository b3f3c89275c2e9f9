/*
 * Fills the print templates of the trend, monitor and status reports from snapshots of the
 * windows. Each BeforePrint function loads its template into a ReportDocument and sets the
 * identity fields, the footer and the online label. It then sets the report's own signals, lamps,
 * I/O rows and fault rows, using numbered field names such as SIGNAL1 or IO3. The identity comes
 * from the open project through ProjectReportIdentity; the trend report instead takes it from the
 * trend file when playing back or when no project is open.
 */
#include "monitoring/MonitoringReports.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/SeriesCatalogue.h"
#include "monitoring/ShownDrive.h"
#include "platform/RichTextHtml.h"

#include <algorithm>

namespace {

// Builds numbered field names: ("SIGNAL", 3) gives "SIGNAL3". Callers pass numbers that start at
// 1.
QString numbered(const char* prefix, size_t n)
{
    return QLatin1String(prefix) + QString::number(n);
}

// The blank goes in only when both parts are present, so a missing series or model leaves no stray
// space, and both empty give an empty text.
QString modelNumber(const QString& series, const QString& model)
{
    if (series.isEmpty())
        return model;
    if (model.isEmpty())
        return series;
    return series + QLatin1Char(' ') + model;
}

// The fields every report takes from the open project; all empty without one.
void putProject(ReportDocument& report, const ReportProjectIdentity* project)
{
    // A default identity stands in for a missing project, so every field is still set, only to its
    // empty value.
    const ReportProjectIdentity none;
    const ReportProjectIdentity& p = project ? *project : none;
    report.setField(QStringLiteral("ModelNumber"), modelNumber(p.seriesName, p.modelText));
    report.setField(QStringLiteral("SoftwareVersion"), p.versionText);
    report.setField(QStringLiteral("ProjectName"), p.projectName);
    report.setField(QStringLiteral("UserName"), p.userName);
    // The information goes through RtfTextToHtml into a rich block, not into a plain field.
    report.setRichBlock(QStringLiteral("UserInfo"), RtfTextToHtml(p.information));
}

QString onlineText(bool online)
{
    return online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE");
}

void putDisplays(ReportDocument& report, const std::vector<ReportDisplay>& displays)
{
    // There is one SIGNAL/VAL pair per display, numbered from 1 in vector order, so the vector's
    // length decides how many fields are written.
    for (size_t i = 0; i < displays.size(); ++i) {
        report.setField(numbered("SIGNAL", i + 1), displays[i].signal);
        report.setField(numbered("VAL", i + 1), ReportDisplayText(displays[i]));
    }
}

// Takes one member of every fault row through a pointer to member, one row per line, so line k of
// each column belongs to fault k.
QString lines(const std::vector<ReportFaultRow>& faults, QString ReportFaultRow::*part)
{
    QStringList out;
    for (const ReportFaultRow& f : faults)
        out << f.*part;
    return out.join(QLatin1Char('\n'));
}

constexpr ReportColour Green{0, 255, 0};
constexpr ReportColour Red{255, 0, 0};
constexpr ReportColour White{255, 255, 255};
constexpr ReportColour Grey{192, 192, 192};

// A lamp's shape: its colour when on, white when off; grey with a "?" when its state is unknown.
void putLamp(ReportDocument& report, const QString& name, ReportLamp lamp, ReportColour on)
{
    switch (lamp) {
    case ReportLamp::On:
        report.setFillColour(name, on);
        break;
    case ReportLamp::Off:
        report.setFillColour(name, White);
        break;
    case ReportLamp::Unknown:
        report.setFillColour(name, Grey);
        report.setRichBlock(name, QStringLiteral("<b>?</b>"));
        break;
    }
}

QString lampWord(ReportLamp lamp)
{
    switch (lamp) {
    case ReportLamp::On:
        return QStringLiteral("on");
    case ReportLamp::Off:
        return QStringLiteral("off");
    case ReportLamp::Unknown:
        break;
    }
    // Unknown falls out of the switch to "?", and so does any value outside the three enumerators.
    return QStringLiteral("?");
}

} // namespace

ReportProjectIdentity ProjectReportIdentity(const Drive_network& network, const Drive_Prm_Array& drive,
                                            const RecordList<Drive_Series_Rec>* seriesList)
{
    // Without a series list the series, model and version stay empty, while the name, user and
    // information still come from the network.
    ReportProjectIdentity identity;
    if (seriesList) {
        const ShownDrive shown = ShownDriveOf(drive, *seriesList);
        identity.seriesName = shown.series;
        identity.modelText = shown.model;
        identity.versionText = shown.version;
    }
    identity.projectName = network.Project_Name;
    identity.userName = network.User_Name;
    identity.information = network.Project_Info;
    return identity;
}

bool TrendReportUsesFile(const TrendReportSnapshot& snapshot)
{
    // The file's identity is used in playback, and also outside playback whenever no project is
    // open.
    return snapshot.playbackMode || !snapshot.projectActive;
}

ReportDocument TrendReportBeforePrint(const TrendReportSnapshot& snapshot, const ReportPicture& chart)
{
    ReportDocument report(QString::fromLatin1(TrendReportTemplate));
    const bool fromFile = TrendReportUsesFile(snapshot);
    if (fromFile) {
        const TrendIdentity& f = snapshot.file;
        report.setField(QStringLiteral("ModelNumber"), modelNumber(f.File_Drive_Series, f.File_Drive_Model));
        report.setField(QStringLiteral("SoftwareVersion"), f.File_Software_Version);
        report.setField(QStringLiteral("ProjectName"), f.File_Project_Name);
        report.setField(QStringLiteral("UserName"), f.File_User_Name);
        report.setRichBlock(QStringLiteral("UserInfo"),
                            RtfTextToHtml(snapshot.fileInformation.join(QLatin1Char('\n'))));
    } else {
        putProject(report, &snapshot.project);
    }
    report.setField(QStringLiteral("PrintFooter"), ReportFooterLine());

    // Each channel sets SIGNALn, SIGVALn, SCALEn and the SIGnCOLOR fill. The playback texts are
    // picked under the same condition as the file identity, so the header and the channels
    // describe the same source.
    for (size_t i = 0; i < snapshot.channels.size(); ++i) {
        const TrendReportChannel& c = snapshot.channels[i];
        report.setField(numbered("SIGNAL", i + 1), fromFile ? c.playbackSignal : c.signal);
        report.setField(numbered("SIGVAL", i + 1), fromFile ? c.playbackValue : c.value);
        report.setField(numbered("SCALE", i + 1), fromFile ? c.playbackScale : c.scale);
        report.setFillColour(QStringLiteral("SIG%1COLOR").arg(i + 1), c.colour);
    }
    report.setPicture(QLatin1String(TrendChartObject), chart);

    // Outside playback, both the title and the file field are hidden and the file name is emptied.
    report.setHidden(QStringLiteral("PlaybackFileTitle"), !snapshot.playbackMode);
    report.setHidden(QStringLiteral("PlaybackFile"), !snapshot.playbackMode);
    report.setField(QStringLiteral("PlaybackFile"),
                    snapshot.playbackMode ? snapshot.playbackFileName : QString());

    QString online;
    // Demo mode takes precedence over playback. Playback adds the drive's state in brackets, so
    // playback with the drive online gives "Playback (ONLINE)".
    if (snapshot.demoMode)
        online = QStringLiteral("DEMO MODE");
    else if (snapshot.playbackMode)
        online =
            snapshot.driveOnline ? QStringLiteral("Playback (ONLINE)") : QStringLiteral("Playback (OFFLINE)");
    else
        online = onlineText(snapshot.driveOnline);
    report.setField(QStringLiteral("ONLINE_Label"), online);
    return report;
}

QString ReportDisplayText(const ReportDisplay& display)
{
    if (!display.hasValue) {
        // A blank display has no value to print, not zero; one whose reads fail says so.
        return display.stale ? QStringLiteral("--- ") + display.units + QLatin1String(NotReadMark)
                             : QString();
    }
    // Always a point and no grouping, whatever the user's number format.
    const int decimals = std::clamp(display.precision, 0, 15);
    const QString text = QString::number(display.value, 'f', decimals) + QLatin1Char(' ') + display.units;
    return display.stale ? text + QLatin1String(NotCurrentMark) : text;
}

ReportDocument MonitorReportBeforePrint(const MonitorReportSnapshot& snapshot)
{
    ReportDocument report(QString::fromLatin1(MonitorReportTemplate));
    putProject(report, snapshot.projectActive ? &snapshot.project : nullptr);
    report.setField(QStringLiteral("PrintFooter"), ReportFooterLine());
    putDisplays(report, snapshot.displays);
    report.setField(QStringLiteral("ONLINE_Label"),
                    snapshot.demoMode ? QStringLiteral("DEMO MODE") : onlineText(snapshot.driveOnline));
    return report;
}

ReportDocument StatusReportBeforePrint(const StatusReportSnapshot& snapshot)
{
    ReportDocument report(QString::fromLatin1(StatusReportTemplate));
    putProject(report, snapshot.projectActive ? &snapshot.project : nullptr);
    report.setField(QStringLiteral("PrintFooter"), ReportFooterLine());
    // The status report has a second footer field, which gets the same line.
    report.setField(QStringLiteral("PrintFooter2"), ReportFooterLine());
    putDisplays(report, snapshot.displays);
    report.setField(QStringLiteral("ONLINE_Label"), onlineText(snapshot.driveOnline));

    // The lamp in slot n lights in lampOn[n-1]: green for IS1 to IS3 and red for IS4.
    const ReportColour lampOn[] = {Green, Green, Green, Red};
    for (size_t i = 0; i < snapshot.lamps.size(); ++i)
        putLamp(report, numbered("IS", i + 1), snapshot.lamps[i], lampOn[i]);

    const size_t rows = snapshot.ioRows.size();
    // Every slot the layout has is visited, so slots without a row are hidden and the used ones
    // are shown and filled.
    for (size_t k = 1; k <= StatusReportIoRows; ++k) {
        const bool used = k <= rows;
        report.setHidden(numbered("IO_POINT", k), !used);
        report.setHidden(numbered("IO", k), !used);
        if (used) {
            report.setField(numbered("IO_POINT", k), snapshot.ioRows[k - 1].label);
            putLamp(report, numbered("IO", k), snapshot.ioRows[k - 1].lamp, Green);
        }
    }
    // Rows the layout has no room for are listed, so that none goes missing from the report.
    QStringList more;
    // Rows from index StatusReportIoRows on are written as "label: on", "off" or "?" and joined by
    // commas into IO_MORE, which stays hidden when there are none.
    for (size_t k = StatusReportIoRows; k < rows; ++k)
        more << snapshot.ioRows[k].label + QStringLiteral(": ") + lampWord(snapshot.ioRows[k].lamp);
    report.setHidden(QStringLiteral("IO_MORE"), more.isEmpty());
    report.setField(QStringLiteral("IO_MORE"), more.join(QStringLiteral(", ")));

    // The three fault fields are parallel multi-line columns built from the same rows in the same
    // order.
    report.setField(QStringLiteral("FaultMonitor"), lines(snapshot.faults, &ReportFaultRow::name));
    report.setField(QStringLiteral("FaultCode"), lines(snapshot.faults, &ReportFaultRow::code));
    report.setField(QStringLiteral("FaultDescription"), lines(snapshot.faults, &ReportFaultRow::message));
    return report;
}
