#include "app/ParameterReport.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/SeriesCatalogue.h"

#include <gtest/gtest.h>

namespace {

// One parameter of the fixture: its sub-group, how it is loaded and shown, and its access text.
struct Param
{
    int subGroup;
    int dispflg = 1;
    int disp = 1;
    QString access = QStringLiteral("1");
};

// A drive with sub-groups "G1".."Gn" and the parameters in order; control method 1, no access
// level parameter, so an access character '1'..'9' is accessible.
void Build(Drive_Prm_Array& drive, const std::vector<Param>& params, int groups = 3)
{
    drive.Control_Method_Index = 1;
    for (int g = 1; g <= groups; ++g)
        drive.Groups.add()->Name = QStringLiteral("G%1").arg(g);
    int n = 0;
    for (const Param& p : params) {
        PRM_Rec* r = drive.Parameters.add();
        ++n;
        r->Constant = QStringLiteral("P%1").arg(n);
        r->ParamName = QStringLiteral("Name %1").arg(n);
        r->In_Groups = true;
        r->TreeSubGroupIndex = p.subGroup;
        r->Dispflg = p.dispflg;
        r->DISP.Initialise(p.disp);
        r->ControlDisp = p.access;
        r->VAL.Initialise(n);
        r->UnitDigit.Initialise(0);
        r->UnitCoef.Initialise(1.0);
    }
}

// The rows as compact texts: "#G1" for a heading, "P1" for a parameter.
std::vector<QString> Compact(const std::vector<ReportRow>& rows)
{
    std::vector<QString> out;
    for (const ReportRow& r : rows)
        out.push_back(r.heading ? QLatin1Char('#') + r.cells.value(0)
                                : r.cells.value(0).section(QLatin1Char(' '), 0, 0));
    return out;
}

} // namespace

TEST(ParameterReport, HeadingsAtEverySubGroupChangeAndOnlyPrintableParameters)
{
    struct Case
    {
        const char* what;
        std::vector<Param> params;
        std::vector<QString> rows;
    };
    const Case cases[] = {
        {"one sub-group: one heading", {{1}, {1}, {1}}, {"#G1", "P1", "P2", "P3"}},
        {"a sub-group that returns gets its heading again",
         {{1}, {2}, {1}},
         {"#G1", "P1", "#G2", "P2", "#G1", "P3"}},
        {"hidden, not loaded for display, not accessible",
         {{1, 1, 0}, {1, 0, 1}, {1, 2, 1}, {1, 1, 1, "0"}, {1, 1, 1, ""}, {1, 1, 2}},
         {"#G1", "P6"}},
        {"a skipped parameter does not end a sub-group", {{1}, {2, 1, 0}, {1}}, {"#G1", "P1", "P3"}},
        {"no printable parameter: no rows", {{1, 1, 0}, {2, 0, 1}}, {}},
        {"a parameter outside the groups' list gets an empty heading", {{7}, {7}}, {"#", "P1", "P2"}},
    };
    for (const Case& c : cases) {
        Drive_Prm_Array drive;
        Build(drive, c.params);
        EXPECT_EQ(Compact(Initialize_Print_Overview(drive, false)), c.rows) << c.what;
    }
}

TEST(ParameterReport, TwoThousandParametersInThreeHundredSubGroupsAllFit)
{
    Drive_Prm_Array drive;
    std::vector<Param> params;
    for (int i = 0; i < Drive_Prm_Array::MaxParameters; ++i)
        params.push_back({i * Drive_Prm_Array::MaxGroups / Drive_Prm_Array::MaxParameters + 1});
    Build(drive, params, Drive_Prm_Array::MaxGroups);
    const std::vector<ReportRow> rows = Initialize_Print_Overview(drive, false);
    // More rows than the 2000 a fixed table held: nothing is cut off.
    ASSERT_EQ(rows.size(), 2300u);
    EXPECT_EQ(rows.back().cells.value(0), QStringLiteral("P2000 Name 2000"));
    int headings = 0;
    for (const ReportRow& r : rows)
        headings += r.heading;
    EXPECT_EQ(headings, 300);
}

TEST(ParameterReport, FieldsHiddenObjectsAndRows)
{
    Drive_Prm_Array drive;
    Build(drive, {{1}});
    drive.Parameters[1].UnitName.Initialise(QStringLiteral("Hz"));
    Drive_Series_Rec series;
    series.SeriesName = QStringLiteral("TVC");
    series.Models.add()->Model_Text = QStringLiteral("0.75kW, 400V, IP20");
    series.Versions.add()->Version_Text = QStringLiteral("1.02");
    drive.Model_Index = 1;
    drive.Version_Index = 1;

    const ReportDocument doc = PrmReportBeforePrint(
        {drive, &series, QStringLiteral("Pump"), QStringLiteral("Ann"), QStringLiteral("<p>i</p>")});
    EXPECT_EQ(doc.templateName(), QStringLiteral("PRMREPORT_VEX"));
    EXPECT_EQ(*doc.field(QStringLiteral("ModelNumber")), QStringLiteral("TVC 0.75kW, 400V, IP20"));
    EXPECT_EQ(*doc.field(QStringLiteral("SoftwareVersion")), QStringLiteral("1.02"));
    EXPECT_EQ(*doc.field(QStringLiteral("ReportTitle")), QStringLiteral("Parameter Settings (Program)"));
    // The footers match in any letter case, the other names exactly.
    EXPECT_NE(doc.field(QStringLiteral("PrintFooter3")), nullptr);
    EXPECT_EQ(doc.field(QStringLiteral("projectname")), nullptr);
    EXPECT_EQ(doc.hidden(QStringLiteral("Value2Field")), true);
    EXPECT_EQ(doc.hidden(QStringLiteral("value2field")), std::nullopt);
    // The information is the project's own text; plain text that looks like markup stays text.
    EXPECT_TRUE(doc.richBlock(QStringLiteral("UserInfo"))->contains(QLatin1String("&lt;p&gt;i&lt;/p&gt;")))
        << doc.richBlock(QStringLiteral("UserInfo"))->toStdString();
    ASSERT_EQ(doc.rows().size(), 2u);
    EXPECT_EQ(doc.rows()[1].cells, (QStringList{"P1 Name 1", "1 Hz", "", "", ""}));
    EXPECT_EQ(doc.columnIndex(QStringLiteral("INFO2")), 4);

    // An unknown series or model leaves the identity empty rather than failing.
    Drive_Series_Rec empty;
    empty.SeriesName = QStringLiteral("TVX");
    const ReportDocument partial = PrmReportBeforePrint({drive, &empty, {}, {}, {}});
    EXPECT_EQ(*partial.field(QStringLiteral("ModelNumber")), QStringLiteral("TVX"));
    EXPECT_EQ(*partial.field(QStringLiteral("SoftwareVersion")), QString());
}
