/*
 * Builds the printable parameter report from a template-based ReportDocument. PrmReportBeforePrint
 * fills in the project's identity fields and its information as HTML. It writes the same footer
 * line into three footer fields and hides the drive-comparison objects. It then sets five columns
 * and takes its rows from Initialize_Print_Overview. That function walks the drive's parameters in
 * index order and emits a heading row whenever the tree sub-group changes, followed by one row per
 * printable parameter.
 */
#include "app/ParameterReport.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/RichTextHtml.h"

std::vector<ReportRow> Initialize_Print_Overview(const Drive_Prm_Array& drive, bool factoryModeAccess)
{
    std::vector<ReportRow> rows;
    // Starting at -1 gives the first printed parameter a heading, unless its sub-group index is
    // itself -1.
    int lastSubGroup = -1;
    for (int i = 1; i <= drive.Parameter_Count(); ++i) {
        const PRM_Rec& p = drive.Parameters[i];
        // A skipped parameter leaves lastSubGroup untouched, so the next heading is judged against
        // the last printed parameter, not the last visited one.
        if (!IsParameterAccessible(drive, i, factoryModeAccess) || p.Dispflg != 1 || p.DISP.Get(1) <= 0)
            continue;
        // A sub-group that reappears after another one gets a second heading. For example, printed
        // sub-groups 3, 3, 5, 3 give headings before the first, third and fourth parameter rows.
        if (p.TreeSubGroupIndex != lastSubGroup) {
            // An index outside Groups still yields a heading row, with an empty name.
            const QString name = drive.Groups.inRange(p.TreeSubGroupIndex)
                                     ? drive.Groups[p.TreeSubGroupIndex].Name
                                     : QString();
            rows.push_back({true, {name}});
        }
        const parameter_info info = GetParameterInfo(drive, p, InfoValue, 0, 1);
        // The five cells follow the column order set in PrmReportBeforePrint: title, value, an
        // empty value2, info, an empty info2.
        rows.push_back({false,
                        {p.Constant + QLatin1Char(' ') + p.ParamName, info.Value_Text + info.Unit_Suffix,
                         QString(), info.Info_Text, QString()}});
        lastSubGroup = p.TreeSubGroupIndex;
    }
    return rows;
}

ReportDocument PrmReportBeforePrint(const ParameterReportSource& source)
{
    ReportDocument report(QString::fromLatin1(ParameterReportTemplate));
    report.setField(QStringLiteral("ProjectName"), source.projectName);
    report.setField(QStringLiteral("UserName"), source.userName);
    report.setRichBlock(QStringLiteral("UserInfo"), RtfTextToHtml(source.projectInfo));
    // Each footer field gets the same line, and its name is matched ignoring case.
    for (const char* footer : {"PRINTFOOTER", "PRINTFOOTER2", "PRINTFOOTER3"})
        report.setField(QLatin1String(footer), ReportFooterLine(), ReportNameMatch::IgnoreCase);
    report.setField(QStringLiteral("ReportTitle"), QStringLiteral("Parameter Settings (Program)"));

    QString model;
    QString version;
    // Without a series, both ModelNumber and SoftwareVersion are written empty.
    if (const Drive_Series_Rec* s = source.series) {
        model = s->SeriesName;
        // An out-of-range model index leaves just the series name; an out-of-range version index
        // leaves the version empty.
        if (s->Models.inRange(source.drive.Model_Index))
            model += QLatin1Char(' ') + s->Models[source.drive.Model_Index].Model_Text;
        if (s->Versions.inRange(source.drive.Version_Index))
            version = s->Versions[source.drive.Version_Index].Version_Text;
    }
    report.setField(QStringLiteral("ModelNumber"), model);
    report.setField(QStringLiteral("SoftwareVersion"), version);
    // The drive comparison has no place in this report.
    for (const char* hidden :
         {"DRIVECOMPARELABEL", "ModelNumber2", "SoftwareVersion2", "ModelNumber2Label",
          "SoftwareVersion2Label", "Info2Field", "Value2Field", "Info2Label", "Value2Label"})
        report.setHidden(QLatin1String(hidden));

    report.setColumns({QStringLiteral("title"), QStringLiteral("value"), QStringLiteral("value2"),
                       QStringLiteral("info"), QStringLiteral("info2")});
    // Any rows the template already held are replaced as a whole.
    report.rows() = Initialize_Print_Overview(source.drive, source.factoryModeAccess);
    return report;
}
