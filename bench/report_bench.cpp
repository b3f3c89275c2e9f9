// The parameter report of 2000 parameters (300 sub-groups) to PDF through the report engine: rows,
// template read and filled, pages laid out, PDF written. Reference, in the same run: Qt's own way
// of printing HTML, QTextDocument::setHtml of the same filled HTML and QTextDocument::print to a
// QPdfWriter. Goal: at most 1.25 times the reference.
#include "app/ParameterReport.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/ReportTemplate.h"
#include "platform/windows/PreparedReport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

// Both benchmarks look for the report template under this folder, which the build supplies; if the
// template cannot be loaded from there, each benchmark skips with the error text.
const QString ProgramFolder = QStringLiteral(CORVANEL_PROGRAM_DIR);

// A drive record with every group and every parameter filled, so that the report reaches its full
// size.
struct Project
{
    Drive_Prm_Array drive;
    Drive_Series_Rec series;

    Project()
    {
        drive.Control_Method_Index = 1;
        drive.Model_Index = 1;
        drive.Version_Index = 1;
        for (int g = 1; g <= Drive_Prm_Array::MaxGroups; ++g)
            drive.Groups.add()->Name = QStringLiteral("U%1 Sub-group %1").arg(g);
        for (int i = 0; i < Drive_Prm_Array::MaxParameters; ++i) {
            PRM_Rec* p = drive.Parameters.add();
            // Spreads the parameters evenly over groups 1 to MaxGroups; with 2000 parameters and
            // 300 groups, i = 13 gives 13 * 300 / 2000 + 1 = 2 and i = 1999 gives 299 + 1 = 300.
            const int group = i * Drive_Prm_Array::MaxGroups / Drive_Prm_Array::MaxParameters + 1;
            // Group, then i % 10 in two digits, so i = 13 gives "U2-03"; the same suffix comes
            // back within a group.
            p->Constant = QStringLiteral("U%1-%2").arg(group).arg(i % 10, 2, 10, QLatin1Char('0'));
            p->ParamName = QStringLiteral("Acceleration Time %1").arg(i);
            p->In_Groups = true;
            p->TreeSubGroupIndex = group;
            p->Dispflg = 1;
            p->DISP.Initialise(1);
            p->ControlDisp = QStringLiteral("1");
            // Each row gets its own value.
            p->VAL.Initialise(i * 7);
            p->UnitDigit.Initialise(1);
            p->UnitCoef.Initialise(0.1);
            p->UnitName.Initialise(QStringLiteral("s"));
        }
        series.SeriesName = QStringLiteral("TVC");
        series.Models.add()->Model_Text = QStringLiteral("7.5kW, 400V, IP20");
        series.Versions.add()->Version_Text = QStringLiteral("1.02");
    }

    // Builds the document again on every call, so the first benchmark times the row building
    // inside its loop, while the reference builds it once before its loop.
    ReportDocument document() const
    {
        return PrmReportBeforePrint(
            {drive, &series, QStringLiteral("Conveyor Line 4"), QStringLiteral("Ann Smith"),
             QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Commissioned after the "
                            "{\\b gearbox} change.\\par}")});
    }
};

// Built on the first call only and shared by both benchmarks.
const Project& project()
{
    static const Project p;
    return p;
}

// Each iteration prepares the report and writes its PDF; the counters keep the page count and size
// from the last iteration.
void BM_ParameterReportToPdf(benchmark::State& state)
{
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QString error;
        const auto report = PreparedReport::prepare(ProgramFolder, project().document(), &error);
        if (!report) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const QByteArray pdf = report->pdf();
        pages = report->pageCount();
        bytes = pdf.size();
        // Keeps the PDF bytes from being optimised away.
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ParameterReportToPdf)->Unit(benchmark::kMillisecond);

// The reference loads and fills the template once, outside the loop, so only setHtml and print are
// timed.
void BM_SetHtmlAndPrintToPdf(benchmark::State& state)
{
    const ReportDocument doc = project().document();
    QString error;
    const auto layout = ReportTemplate::load(ReportTemplatePath(ProgramFolder, doc.templateName()), &error);
    if (!layout) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const QString html = layout->fill(doc, ReportTemplate::Output::Paged, {}).body;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        // Both measurements write the PDF into memory, so neither includes file writing.
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(BM_SetHtmlAndPrintToPdf)->Unit(benchmark::kMillisecond);

} // namespace

// The offscreen platform has to be set before QGuiApplication is constructed, since the platform
// is chosen then; this lets the run work without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
