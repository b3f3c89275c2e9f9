/*
 * Checks that the trend, monitor and status report layouts print their snapshot fields into a real
 * PDF, and that a trend layout without the chart placeholder never calls the chart painter. It
 * also checks that the trend chart picture stays inside its rectangle at several resolutions. Each
 * report is prepared from a layout folder with PreparedReport::prepare and written as a PDF into a
 * temporary folder. Its text is then pulled back out with PdfText and searched for substrings. The
 * counting chart picture lets a test see whether the layout invoked the chart's painter at all.
 */
#include "monitoring/MonitoringReports.h"
#include "monitoring/windows/TrendChartPicture.h"
#include "platform/windows/PreparedReport.h"
#include "platform/windows/StripChart.h"
#include "support/ExternalTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Folder holding the shipped layout templates, taken from a build-time define; a test that edits a
// layout passes its own temporary folder in its place.
const QString ProgramFolder = QStringLiteral(CORVANEL_PROGRAM_DIR);

ReportProjectIdentity project()
{
    // The first test expects "VX7 4A0018" in the output, so the layouts print the first two fields
    // joined by a space.
    return {QStringLiteral("VX7"),       QStringLiteral("4A0018"), QStringLiteral("1.20"),
            QStringLiteral("Pump hall"), QStringLiteral("Ann"),    QStringLiteral("Commissioned in May")};
}

// A chart picture that counts how often it is drawn.
ReportPicture countingChart(int& paints)
{
    // paints is captured by reference, so the counter must outlive every paint of the returned
    // picture.
    return {QSizeF(180, 90), [&paints](QPainter& painter, const QRectF& rect) {
                ++paints;
                painter.fillRect(rect, Qt::yellow);
                painter.drawText(rect, Qt::AlignCenter, QStringLiteral("chart drawn"));
            }};
}

// Returns an empty string when preparing fails, so the caller's content checks fail instead of
// dereferencing a null report.
QString pdfTextOf(const ReportDocument& document, const TempFolder& out,
                  const QString& programFolder = ProgramFolder)
{
    QString error;
    auto report = PreparedReport::prepare(programFolder, document, &error);
    EXPECT_NE(report, nullptr) << error.toStdString();
    if (!report)
        return {};
    const QString path = out.file(document.templateName() + QStringLiteral(".pdf"));
    EXPECT_TRUE(report->write(ReportFormat::Pdf, path, &error)) << error.toStdString();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Reading the first four bytes confirms that a PDF file was written before its text is
    // extracted.
    EXPECT_TRUE(f.read(4) == "%PDF");
    return PdfText(path);
}

void expectAll(const QString& text, std::initializer_list<const char*> expected)
{
    // Each missing string is reported as its own failure, with the whole extracted text attached.
    for (const char* e : expected)
        EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();
}

// A report of one page with the footer line on it once.
void expectOnePageWithOneFooter(const QString& text)
{
    EXPECT_TRUE(text.contains(QLatin1String("Page 1 of 1"))) << text.toStdString();
    // Exactly one footer catches a second page or a footer band drawn twice.
    EXPECT_EQ(text.count(ReportFooterLine()), 1) << text.toStdString();
}

} // namespace

TEST(MonitoringReportLayouts, EachDefaultLayoutShowsItsFields)
{
    TempFolder out;

    TrendReportSnapshot trend;
    trend.projectActive = true;
    trend.driveOnline = true;
    trend.project = project();
    trend.channels[0].signal = QStringLiteral("U1-02 Output Frequency");
    trend.channels[0].value = QStringLiteral("49.98 Hz");
    trend.channels[0].scale = QStringLiteral("0 - 60 Hz");
    trend.channels[0].colour = {255, 0, 0};
    int paints = 0;
    // The same counter is checked after the report is written, to prove the chart was drawn into
    // the page.
    const QString trendText = pdfTextOf(TrendReportBeforePrint(trend, countingChart(paints)), out);
    expectAll(trendText, {"Pump hall", "VX7 4A0018", "Commissioned in May", "U1-02 Output Frequency",
                          "49.98 Hz", "0 - 60 Hz", "ONLINE", "chart drawn"});
    expectOnePageWithOneFooter(trendText);
    EXPECT_GT(paints, 0);

    MonitorReportSnapshot monitor;
    monitor.projectActive = true;
    monitor.demoMode = true;
    monitor.project = project();
    // Value 12.5 with 2 digits is expected as "12.50", so the display is formatted with its digit
    // count.
    monitor.displays = {{QStringLiteral("U1-03 Output Current"), 12.5, 2, QStringLiteral(" A")}};
    const QString monitorText = pdfTextOf(MonitorReportBeforePrint(monitor), out);
    expectAll(monitorText, {"Monitor Report", "Pump hall", "U1-03 Output Current", "12.50", "DEMO MODE"});
    expectOnePageWithOneFooter(monitorText);

    StatusReportSnapshot status;
    status.projectActive = true;
    status.project = project();
    status.ioRows = {{QStringLiteral("S1 Forward"), ReportLamp::On},
                     {QStringLiteral("S2 Reverse"), ReportLamp::Off},
                     {QStringLiteral("S3 External Fault"), ReportLamp::Unknown}};
    status.lamps = {ReportLamp::On, ReportLamp::Off, ReportLamp::Unknown, ReportLamp::Unknown};
    // The expected "12.50 A (not current)" below shows that this row's flags make it print as
    // stale.
    status.displays = {{QStringLiteral("U1-03 Output Current"), 12.5, 2, QStringLiteral(" A"), true, true}};
    status.faults = {
        {QStringLiteral("U2-01 Current Fault"), QStringLiteral("oC"), QStringLiteral("Overcurrent")},
        {QStringLiteral("U2-02 Previous Fault"), QStringLiteral("GF"), QStringLiteral("Ground fault")}};
    // driveOnline is left unset in this snapshot, so the header is expected to say "OFFLINE".
    const QString text = pdfTextOf(StatusReportBeforePrint(status), out);
    expectAll(text, {"Status Report", "S1 Forward", "S2 Reverse", "U2-02 Previous Fault", "Ground fault",
                     "OFFLINE", "12.50 A (not current)"});
    // Two Unknown lamps plus one Unknown I/O row give three '?', and no other '?' may appear on
    // the page.
    EXPECT_EQ(text.count(QLatin1Char('?')), 3) << "each unknown lamp is marked\n" << text.toStdString();
    // A leftover "{{" would be a template placeholder that received no I/O row.
    EXPECT_FALSE(text.contains(QLatin1String("{{"))) << "an I/O point left unfilled";
    // Three I/O rows fit on the page, so no overflow line may be printed.
    EXPECT_FALSE(text.contains(QLatin1String("Further points")));
    expectOnePageWithOneFooter(text);
}

TEST(MonitoringReportLayouts, ALayoutWithoutTheChartObjectDrawsNoChart)
{
    TempFolder program;
    // Copies the real layout into a temporary program folder with only the CHART01 placeholder
    // removed.
    QFile source(ProgramFolder + QStringLiteral("/TRENDREPORT_VEX.html"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray layout = source.readAll();
    layout.replace("<div id=\"CHART01\"></div>", "");
    program.write(QStringLiteral("TRENDREPORT_VEX.html"), layout);

    TempFolder out;
    TrendReportSnapshot trend;
    int paints = 0;
    // A default snapshot with the edited layout folder; no online flag is set, so "OFFLINE" is
    // still expected.
    const QString text = pdfTextOf(TrendReportBeforePrint(trend, countingChart(paints)), out, program.path());
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(text.contains(QLatin1String("chart drawn")));
    EXPECT_TRUE(text.contains(QLatin1String("OFFLINE")));
}

TEST(TrendChartPictureTest, FillsItsRectangleAtEveryResolution)
{
    StripChart chart;
    chart.resize(600, 260);
    chart.setYRange(0, 10);
    chart.setChannelWidth(0, 3);
    for (int i = 0; i < 100; ++i)
        chart.setValue(0, chart.addTimeIndex(1.7e9 + i), i % 10);
    const ReportPicture picture = TrendChartPicture(&chart);
    for (const int dotsPerInch : {72, 96, 300, 1200}) {
        SCOPED_TRACE(dotsPerInch);
        QImage page(400, 300, QImage::Format_RGB32);
        // Dots per metre are the dpi divided by 0.0254; 96 dpi gives qRound(3779.5...) = 3780.
        page.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        page.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        page.fill(Qt::white);
        const QRect rect(100, 100, 200, 90);
        {
            QPainter painter(&page);
            picture.paint(painter, rect);
        }
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    ++(rect.adjusted(-1, -1, 1, 1).contains(x, y) ? inside : outside);
        // More than 500 coloured pixels inside shows the chart was actually drawn and not just
        // clipped away.
        EXPECT_GT(inside, 500);
        EXPECT_EQ(outside, 0);
    }
}
