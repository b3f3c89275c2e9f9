/*
 * Checks the functions that turn a panel snapshot into a ReportDocument before printing. Each test
 * builds a trend, monitor or status snapshot, passes it to the matching BeforePrint function and
 * reads back named fields, hidden flags, fill colours and rich blocks. Shared helpers supply a
 * live project identity and a trend snapshot whose live and played-back labels differ by prefix,
 * so each check shows which source the provider took. Case tables drive most tests, and
 * SCOPED_TRACE names the case that failed.
 */
#include "monitoring/MonitoringReports.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Returns the marker "<unset>" when the report has no field of that name. A test can then tell a
// field that was never written from one set to an empty string, as the SIGNAL3 check does when
// only two displays exist.
QString fieldOf(const ReportDocument& report, const char* name)
{
    const QString* text = report.field(QLatin1String(name));
    return text ? *text : QStringLiteral("<unset>");
}

// Identity of the project open in the panel; its notes text "Live notes" is what the UserInfo
// checks look for.
ReportProjectIdentity liveProject()
{
    return {QStringLiteral("VX7"),       QStringLiteral("4A0018"), QStringLiteral("1.20"),
            QStringLiteral("Pump hall"), QStringLiteral("Ann"),    QStringLiteral("Live notes")};
}

// Channel k (counting from 1) gets live labels "livek", "lvk", "lsk", played labels "playedk",
// "pvk", "psk" and a colour whose first component is 10*(k-1). Channel 6 therefore carries {50, 0,
// 0}, the colour the SIG6COLOR check expects.
TrendReportSnapshot trendSnapshot(bool projectActive, bool playback, bool fileLoaded)
{
    TrendReportSnapshot s;
    s.projectActive = projectActive;
    s.playbackMode = playback;
    // With no active project the identity stays default-constructed, so any identity text in the
    // report must come from the loaded file.
    if (projectActive)
        s.project = liveProject();
    // The loaded file's identity, notes and name. The playback and no-project cases expect these
    // in the report, and OnlineLabelAndPlaybackFile expects the name "kiln.trd".
    if (fileLoaded) {
        s.file = {QStringLiteral("Kiln"), QStringLiteral("Bob"),    QStringLiteral("VX5"),
                  QStringLiteral("2.01"), QStringLiteral("2A0010"), QString()};
        s.fileInformation = {QStringLiteral("File notes")};
        s.playbackFileName = QStringLiteral("kiln.trd");
    }
    for (size_t i = 0; i < s.channels.size(); ++i) {
        const QString n = QString::number(i + 1);
        s.channels[i] = {QStringLiteral("live") + n,      QStringLiteral("lv") + n, QStringLiteral("ls") + n,
                         QStringLiteral("played") + n,    QStringLiteral("pv") + n, QStringLiteral("ps") + n,
                         {static_cast<int>(i) * 10, 0, 0}};
    }
    return s;
}

} // namespace

TEST(TrendReportProvider, SourceRulePicksIdentityAndLabels)
{
    struct Case
    {
        const char* what;
        bool project, playback, file;
        const char *model, *version, *projectName, *user, *info, *signal6, *value1, *scale3;
    };
    // The live project and live labels are used only when a project is active and playback is off.
    // Otherwise the file identity and the played labels are used. With no file the identity fields
    // come out empty, while the labels are still the played ones.
    const Case cases[] = {
        {"live", true, false, true, "VX7 4A0018", "1.20", "Pump hall", "Ann", "Live notes", "live6", "lv1",
         "ls3"},
        {"playback", true, true, true, "VX5 2A0010", "2.01", "Kiln", "Bob", "File notes", "played6", "pv1",
         "ps3"},
        {"no project", false, false, true, "VX5 2A0010", "2.01", "Kiln", "Bob", "File notes", "played6",
         "pv1", "ps3"},
        {"no project, no file", false, false, false, "", "", "", "", "", "played6", "pv1", "ps3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is left empty here; none of these checks depend on it.
        const ReportDocument r = TrendReportBeforePrint(trendSnapshot(c.project, c.playback, c.file), {});
        EXPECT_EQ(fieldOf(r, "ModelNumber"), QLatin1String(c.model));
        EXPECT_EQ(fieldOf(r, "SoftwareVersion"), QLatin1String(c.version));
        EXPECT_EQ(fieldOf(r, "ProjectName"), QLatin1String(c.projectName));
        EXPECT_EQ(fieldOf(r, "UserName"), QLatin1String(c.user));
        ASSERT_NE(r.richBlock(QStringLiteral("UserInfo")), nullptr);
        if (*c.info)
            EXPECT_TRUE(r.richBlock(QStringLiteral("UserInfo"))->contains(QLatin1String(c.info)));
        else
            EXPECT_FALSE(r.richBlock(QStringLiteral("UserInfo"))->contains(QLatin1String("notes")));
        EXPECT_EQ(fieldOf(r, "SIGNAL6"), QLatin1String(c.signal6));
        EXPECT_EQ(fieldOf(r, "SIGVAL1"), QLatin1String(c.value1));
        EXPECT_EQ(fieldOf(r, "SCALE3"), QLatin1String(c.scale3));
        // The swatches count for both sources.
        EXPECT_EQ(r.fillColour(QStringLiteral("SIG6COLOR")), (ReportColour{50, 0, 0}));
        EXPECT_FALSE(fieldOf(r, "PrintFooter").isEmpty());
    }
}

TEST(TrendReportProvider, OnlineLabelAndPlaybackFile)
{
    struct Case
    {
        bool demo, playback, online;
        const char* label;
    };
    // Demo mode wins over both playback and link state. Playback adds the link state in
    // parentheses; otherwise the label is just ONLINE or OFFLINE.
    const Case cases[] = {
        {true, false, true, "DEMO MODE"},         {true, true, false, "DEMO MODE"},
        {false, true, true, "Playback (ONLINE)"}, {false, true, false, "Playback (OFFLINE)"},
        {false, false, true, "ONLINE"},           {false, false, false, "OFFLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TrendReportSnapshot s = trendSnapshot(true, c.playback, true);
        s.demoMode = c.demo;
        s.driveOnline = c.online;
        const ReportDocument r = TrendReportBeforePrint(s, {});
        EXPECT_EQ(fieldOf(r, "ONLINE_Label"), QLatin1String(c.label));
        // Both playback items are hidden outside playback, and the file field is then empty rather
        // than keeping the loaded name.
        EXPECT_EQ(r.hidden(QStringLiteral("PlaybackFile")), !c.playback);
        EXPECT_EQ(r.hidden(QStringLiteral("PlaybackFileTitle")), !c.playback);
        EXPECT_EQ(fieldOf(r, "PlaybackFile"), c.playback ? QStringLiteral("kiln.trd") : QString());
    }
}

TEST(MonitorReportProvider, DisplayTextsIgnoreTheUsersNumberFormat)
{
    struct Case
    {
        double value;
        int precision;
        const char* units;
        const char* text;
    };
    // The expected texts join the value and units with one space, so units " A" yield two spaces.
    // Examples: 1234567.25 at precision 1 prints "1234567.3" with no grouping. -0.004 at precision
    // 2 keeps its sign as "-0.00". Empty units still leave the trailing space.
    const Case cases[] = {
        {12.5, 2, " A", "12.50  A"},
        {1500, 0, " rpm", "1500  rpm"},
        {1234567.25, 1, " Hz", "1234567.3  Hz"},
        {-0.004, 2, " %", "-0.00  %"},
        {3.14159, 15, "", "3.141590000000000 "},
        {2.4, -1, " V", "2  V"}, // a broken precision shows no decimals rather than failing
    };
    // Saves the current default locale, so the German default set next does not leak into later
    // tests.
    const QLocale before;
    // The German locale uses a comma as the decimal separator and dots for grouping. Expected
    // texts with a dot and no grouping therefore prove the formatting does not go through the
    // default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReportDisplayText({QString(), c.value, c.precision, QLatin1String(c.units)}),
                  QLatin1String(c.text));
    }
    // A blank display prints nothing rather than a zero it never showed.
    EXPECT_EQ(ReportDisplayText({QString(), 0, 2, QStringLiteral(" A"), false}), QString());
    QLocale::setDefault(before);
}

TEST(MonitorReportProvider, ProjectFieldsAndOnlineLabel)
{
    struct Case
    {
        bool project, demo, online;
        const char* label;
    };
    const Case cases[] = {
        {true, true, true, "DEMO MODE"},
        {true, false, true, "ONLINE"},
        {false, false, false, "OFFLINE"},
    };
    // In each case s.project holds data, so a blank identity when no project is active shows the
    // provider checks projectActive. With only two displays, SIGNAL3 is never written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MonitorReportSnapshot s;
        s.projectActive = c.project;
        s.demoMode = c.demo;
        s.driveOnline = c.online;
        s.project = liveProject(); // left over from an earlier project: must not show without one
        s.displays = {{QStringLiteral("No Project Active"), 0, 1, QString()},
                      {QStringLiteral("Motor Current"), 12.5, 2, QStringLiteral(" A")}};
        const ReportDocument r = MonitorReportBeforePrint(s);
        EXPECT_EQ(fieldOf(r, "ONLINE_Label"), QLatin1String(c.label));
        EXPECT_EQ(fieldOf(r, "ProjectName"), c.project ? QStringLiteral("Pump hall") : QString());
        EXPECT_EQ(fieldOf(r, "ModelNumber"), c.project ? QStringLiteral("VX7 4A0018") : QString());
        EXPECT_EQ(fieldOf(r, "UserName"), c.project ? QStringLiteral("Ann") : QString());
        EXPECT_EQ(fieldOf(r, "SoftwareVersion"), c.project ? QStringLiteral("1.20") : QString());
        EXPECT_EQ(r.richBlock(QStringLiteral("UserInfo"))->contains(QLatin1String("Live notes")), c.project);
        EXPECT_EQ(fieldOf(r, "SIGNAL1"), QStringLiteral("No Project Active"));
        EXPECT_EQ(fieldOf(r, "VAL2"), QStringLiteral("12.50  A"));
        EXPECT_EQ(fieldOf(r, "SIGNAL3"), QStringLiteral("<unset>"));
    }
}

TEST(StatusReportProvider, IoRowsFillTheLayoutAndListTheRest)
{
    // The counts reach below, at and above the layout's row count. The checks show that row k
    // fills IO_POINTk and IOk only while k <= rows. DI16 never reaches IO_MORE, and DI17 does once
    // there are 17 rows.
    for (const int rows : {0, 3, 16, 17, 20}) {
        SCOPED_TRACE(rows);
        StatusReportSnapshot s;
        for (int k = 1; k <= rows; ++k)
            s.ioRows.push_back(
                {QStringLiteral("DI%1").arg(k), k % 2 == 1 ? ReportLamp::On : ReportLamp::Off});
        const ReportDocument r = StatusReportBeforePrint(s);
        for (int k = 1; k <= StatusReportIoRows; ++k) {
            const QString point = QStringLiteral("IO_POINT%1").arg(k);
            const QString lamp = QStringLiteral("IO%1").arg(k);
            EXPECT_EQ(r.hidden(point), k > rows) << k;
            EXPECT_EQ(r.hidden(lamp), k > rows) << k;
            if (k <= rows) {
                EXPECT_EQ(*r.field(point), QStringLiteral("DI%1").arg(k));
                EXPECT_EQ(r.fillColour(lamp),
                          k % 2 == 1 ? (ReportColour{0, 255, 0}) : (ReportColour{255, 255, 255}));
            }
        }
        // The overflow list is hidden unless there are more rows than the layout holds, and each
        // listed row reads "name: on" or "name: off".
        EXPECT_EQ(r.hidden(QStringLiteral("IO_MORE")), rows <= StatusReportIoRows);
        const QString more = fieldOf(r, "IO_MORE");
        EXPECT_EQ(more.contains(QLatin1String("DI17: on")), rows >= 17);
        EXPECT_EQ(more.contains(QLatin1String("DI20: off")), rows >= 20);
        EXPECT_FALSE(more.contains(QLatin1String("DI16")));
    }
}

// A printed report shows what the panel had: an unread lamp is neither on nor off, and a display
// whose reads fail says that its value is not current.
TEST(StatusReportProvider, UnknownLampsAndStaleDisplaysAreMarked)
{
    StatusReportSnapshot s;
    s.projectActive = true;
    // Unknown lamps get grey fill plus a rich block containing '?'. Known lamps get no rich block,
    // so the mark never appears on a read lamp.
    s.lamps = {ReportLamp::Unknown, ReportLamp::Off, ReportLamp::On, ReportLamp::Unknown};
    for (int k = 1; k <= 18; ++k)
        s.ioRows.push_back(
            {QStringLiteral("DI%1").arg(k), k % 3 == 0 ? ReportLamp::Unknown : ReportLamp::On});
    // After name, value, precision and units come two flags. As the expected texts show, false
    // then true prints "---" with "(not read)", true then true appends "(not current)", and true
    // then false prints the plain value.
    s.displays = {{QStringLiteral("Output Current"), 12.5, 2, QStringLiteral(" A"), true, true},
                  {QStringLiteral("DC Bus"), 0, 0, QStringLiteral(" V"), false, true},
                  {QStringLiteral("Speed"), 1500, 0, QStringLiteral(" rpm"), true, false}};
    const ReportDocument r = StatusReportBeforePrint(s);

    const ReportColour grey{192, 192, 192};
    EXPECT_EQ(r.fillColour(QStringLiteral("IS1")), grey);
    EXPECT_EQ(r.fillColour(QStringLiteral("IS4")), grey) << "an unread fault lamp is not a clear one";
    EXPECT_EQ(r.fillColour(QStringLiteral("IS2")), (ReportColour{255, 255, 255}));
    EXPECT_EQ(r.fillColour(QStringLiteral("IS3")), (ReportColour{0, 255, 0}));
    for (const char* name : {"IS1", "IS4", "IO3", "IO6"}) {
        const QString* mark = r.richBlock(QLatin1String(name));
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_TRUE(mark->contains(QLatin1Char('?'))) << name;
    }
    for (const char* name : {"IS2", "IS3", "IO1", "IO2"})
        EXPECT_EQ(r.richBlock(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(r.fillColour(QStringLiteral("IO3")), grey);
    EXPECT_TRUE(fieldOf(r, "IO_MORE").contains(QLatin1String("DI18: ?")));
    EXPECT_TRUE(fieldOf(r, "IO_MORE").contains(QLatin1String("DI17: on")));

    EXPECT_EQ(fieldOf(r, "VAL1"), QStringLiteral("12.50  A (not current)"));
    EXPECT_EQ(fieldOf(r, "VAL2"), QStringLiteral("---  V (not read)"));
    EXPECT_EQ(fieldOf(r, "VAL3"), QStringLiteral("1500  rpm"));

    // The monitor report formats displays the same way, so a stale display is marked there too.
    MonitorReportSnapshot m;
    m.displays = s.displays;
    EXPECT_EQ(fieldOf(MonitorReportBeforePrint(m), "VAL1"), QStringLiteral("12.50  A (not current)"));
}

TEST(StatusReportProvider, LampsFaultLinesAndFooters)
{
    StatusReportSnapshot s;
    s.projectActive = true;
    // The fourth lamp shows red when On, unlike the first and third lamps, which show green when
    // On.
    s.lamps = {ReportLamp::On, ReportLamp::Off, ReportLamp::On, ReportLamp::On};
    s.faults = {{QStringLiteral("U1-01 Last fault"), QStringLiteral("oC"), QStringLiteral("Overcurrent")},
                {QStringLiteral("U1-02 Fault 2"), QString(), QStringLiteral("None")},
                {QStringLiteral("U1-03 Fault 3"), QStringLiteral("GF"), QStringLiteral("Ground fault")}};
    // Resizing to eight leaves the first seven displays default-constructed; only the eighth,
    // VAL8, is checked.
    s.displays.resize(8);
    s.displays[7] = {QStringLiteral("DC Bus"), 540, 0, QStringLiteral(" V")};
    const ReportDocument r = StatusReportBeforePrint(s);

    EXPECT_EQ(r.fillColour(QStringLiteral("IS1")), (ReportColour{0, 255, 0}));
    EXPECT_EQ(r.fillColour(QStringLiteral("IS2")), (ReportColour{255, 255, 255}));
    EXPECT_EQ(r.fillColour(QStringLiteral("IS3")), (ReportColour{0, 255, 0}));
    EXPECT_EQ(r.fillColour(QStringLiteral("IS4")), (ReportColour{255, 0, 0}));

    // One line per fault row in each column, an empty code keeping its line so the rows line up.
    EXPECT_EQ(fieldOf(r, "FaultMonitor"), QStringLiteral("U1-01 Last fault\nU1-02 Fault 2\nU1-03 Fault 3"));
    EXPECT_EQ(fieldOf(r, "FaultCode"), QStringLiteral("oC\n\nGF"));
    EXPECT_EQ(fieldOf(r, "FaultDescription"), QStringLiteral("Overcurrent\nNone\nGround fault"));
    EXPECT_EQ(fieldOf(r, "VAL8"), QStringLiteral("540  V"));
    // Both footer fields carry the same non-empty text.
    EXPECT_EQ(fieldOf(r, "PrintFooter"), fieldOf(r, "PrintFooter2"));
    EXPECT_FALSE(fieldOf(r, "PrintFooter").isEmpty());
}
