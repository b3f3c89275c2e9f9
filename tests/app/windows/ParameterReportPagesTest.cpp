// The parameter report of a full drive record laid out on pages, read back from its PDF page by
// page: every row once, whole on one page, and no group heading last on a page.
#include "app/ParameterReport.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/windows/PreparedReport.h"
#include "support/ExternalTool.h"
#include "support/TempFolder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// 2000 parameters in 300 sub-groups; every seventh name is long enough to wrap in its column.
struct FullDrive
{
    Drive_Prm_Array drive;
    Drive_Series_Rec series;

    FullDrive()
    {
        drive.Control_Method_Index = 1;
        drive.Model_Index = 1;
        drive.Version_Index = 1;
        for (int g = 1; g <= Drive_Prm_Array::MaxGroups; ++g)
            drive.Groups.add()->Name = QStringLiteral("Group%1 heading").arg(g);
        for (int i = 1; i <= Drive_Prm_Array::MaxParameters; ++i) {
            PRM_Rec* p = drive.Parameters.add();
            p->Constant = QStringLiteral("N%1").arg(i);
            p->ParamName = i % 7 == 0 ? QStringLiteral("Wrapped w%1a w%1b w%1c w%1d w%1e w%1f w%1g w%1h w%1i "
                                                       "w%1j w%1k w%1l w%1m")
                                            .arg(i)
                                      : QStringLiteral("Name %1").arg(i);
            p->In_Groups = true;
            p->TreeSubGroupIndex = (i - 1) * Drive_Prm_Array::MaxGroups / Drive_Prm_Array::MaxParameters + 1;
            p->Dispflg = 1;
            p->DISP.Initialise(1);
            p->ControlDisp = QStringLiteral("1");
            p->VAL.Initialise(i);
            p->UnitDigit.Initialise(0);
            p->UnitCoef.Initialise(1.0);
        }
        series.SeriesName = QStringLiteral("TVC");
        series.Models.add()->Model_Text = QStringLiteral("7.5kW, 400V, IP20");
        series.Versions.add()->Version_Text = QStringLiteral("1.02");
    }
};

// The first row word (parameter number or heading) of each page of the PDF, after the column
// headings repeated atop it.
QStringList FirstRowOfEachPage(const QString& pdf)
{
    static const QRegularExpression row(QStringLiteral("\\b(N\\d+|Group\\d+)\\b"));
    QStringList out;
    for (const QString& page : PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts))
        out << row.match(page).captured(1);
    return out;
}

// Runs Python on a script with the file as its argument and gives what it printed.
QString Python(const QString& script, const QString& file)
{
    const ToolResult r = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    return r.output.trimmed();
}

} // namespace

// The full drive's report, prepared for each test, and a folder for its files.
class ParameterReportPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ReportDocument doc = PrmReportBeforePrint(
            {full.drive, &full.series, QStringLiteral("Line 4"), QStringLiteral("Ann Smith"), QString()});
        QString error;
        report = PreparedReport::prepare(QStringLiteral(CORVANEL_PROGRAM_DIR), doc, &error);
        ASSERT_TRUE(report) << error.toStdString();
    }

    // Writes the report in the format to the path; a failure says why.
    ::testing::AssertionResult written(ReportFormat format, const QString& path) const
    {
        QString error;
        if (report->write(format, path, &error))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error.toStdString();
    }

    const FullDrive full;
    std::unique_ptr<PreparedReport> report;
    TempFolder folder;
};

TEST_F(ParameterReportPages, TwoThousandParametersEachRowWholeOnOnePageAndNoHeadingLast)
{
    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    ASSERT_TRUE(written(ReportFormat::Pdf, pdf));
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), report->pageCount());
    ASSERT_GT(pages.size(), 40);

    // Where each word of a row stands: every word once, all words of a row on one page.
    static const QRegularExpression word(QStringLiteral("\\b(N\\d+|w\\d+[a-m]|Group\\d+)\\b"));
    std::map<QString, int> pageOfWord;
    for (int page = 0; page < pages.size(); ++page) {
        QString last;
        for (auto it = word.globalMatch(pages[page]); it.hasNext();) {
            const QString w = it.next().captured(1);
            EXPECT_TRUE(pageOfWord.emplace(w, page).second) << w.toStdString() << " twice";
            last = w;
        }
        EXPECT_FALSE(last.startsWith(QLatin1String("Group"))) << "a heading ends page " << page + 1;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
        EXPECT_EQ(pages[page].count(ReportFooterLine()), 1) << "the footer line on page " << page + 1;
        if (page > 0) { // the column headings again atop each page of the table
            const QString firstLine = pages[page].trimmed().section(QLatin1Char('\n'), 0, 0);
            EXPECT_TRUE(firstLine.startsWith(QLatin1String("Parameter"))) << firstLine.toStdString();
        }
    }
    for (int i = 1; i <= Drive_Prm_Array::MaxParameters; ++i) {
        const auto number = pageOfWord.find(QStringLiteral("N%1").arg(i));
        ASSERT_NE(number, pageOfWord.end()) << i;
        if (i % 7 == 0) {
            for (char c = 'a'; c <= 'm'; ++c)
                EXPECT_EQ(pageOfWord[QStringLiteral("w%1%2").arg(i).arg(QLatin1Char(c))], number->second)
                    << "N" << i << " is split";
        }
    }
    for (int g = 1; g <= Drive_Prm_Array::MaxGroups; ++g)
        EXPECT_TRUE(pageOfWord.contains(QStringLiteral("Group%1").arg(g))) << g;
    EXPECT_EQ(pageOfWord.size(), size_t(2000 + 300 + 2000 / 7 * 13));
}

TEST_F(ParameterReportPages, TheSpreadsheetBreaksPagesWhereThePdfDoesAndRepeatsTheColumnHeadings)
{
    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    const QString xlsx = folder.file(QStringLiteral("report.xlsx"));
    ASSERT_TRUE(written(ReportFormat::Pdf, pdf));
    ASSERT_TRUE(written(ReportFormat::Xls, xlsx));
    const QStringList firstRows = FirstRowOfEachPage(pdf);
    ASSERT_EQ(firstRows.size(), report->pageCount());

    // Each manual break of the sheet, with the first cell of the row below it; and the print titles.
    const QString read = Python(
        QStringLiteral(
            "import sys, zipfile, re\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "sheet = z.read('xl/worksheets/sheet1.xml').decode()\n"
            "strings = re.findall(r'<si><t[^>]*>(.*?)</t></si>', z.read('xl/sharedStrings.xml').decode())\n"
            "cells = {}\n"
            "for r, v in re.findall(r'<c r=\"A(\\d+)\"[^>]*t=\"s\"[^>]*><v>(\\d+)</v>', sheet):\n"
            "    cells[int(r)] = strings[int(v)]\n"
            "for b in re.findall(r'<brk id=\"(\\d+)\"[^>]*man=\"1\"', sheet):\n"
            "    print(cells.get(int(b) + 1, '?').split(' ')[0])\n"
            "print(re.findall(r'<definedName name=\"_xlnm.Print_Titles\"[^>]*>([^<]*)<',"
            " z.read('xl/workbook.xml').decode()))\n"),
        xlsx);
    QStringList lines = read.split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    const QString titles = lines.takeLast();
    EXPECT_EQ(lines, firstRows.mid(1)) << read.toStdString();
    // One row: the column headings, the row after the identity lines.
    static const QRegularExpression oneRow(QStringLiteral("^\\['Report!\\$(\\d+):\\$(\\d+)'\\]$"));
    const auto m = oneRow.match(titles);
    ASSERT_TRUE(m.hasMatch()) << titles.toStdString();
    EXPECT_EQ(m.captured(1), m.captured(2));
    const QString csv = RunTool(QStringLiteral("xlsx2csv"), {xlsx}).output;
    EXPECT_TRUE(csv.split(QLatin1Char('\n'))
                    .value(m.captured(1).toInt() - 1)
                    .startsWith(QLatin1String("Parameter,Setting")))
        << csv.left(600).toStdString();
}

TEST_F(ParameterReportPages, TheRtfCarriesTheFooterWithPageNumberAndCountAndKeepsRowsWhole)
{
    const QString rtfFile = folder.file(QStringLiteral("report.rtf"));
    ASSERT_TRUE(written(ReportFormat::Rtf, rtfFile));
    QFile f(rtfFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();

    // The footer group stands before the body's first paragraph, and holds the footer line, the
    // current page number and the page count as a field.
    const qsizetype footer = rtf.indexOf("{\\footer");
    ASSERT_GE(footer, 0);
    EXPECT_LT(footer, rtf.indexOf("Parameter Settings"));
    qsizetype end = footer;
    for (int depth = 0; end < rtf.size(); ++end) {
        depth += rtf[end] == '{' && rtf[end - 1] != '\\'   ? 1
                 : rtf[end] == '}' && rtf[end - 1] != '\\' ? -1
                                                           : 0;
        if (depth == 0)
            break;
    }
    const QByteArray group = rtf.mid(footer, end - footer + 1);
    EXPECT_TRUE(group.contains("Page \\chpgn  of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt " +
                               QByteArray::number(report->pageCount()) + "}}"))
        << group.constData();
    // The footer read by itself, as an independent reader reads a document: the footer line and
    // "Page <current page> of <count>" (unrtf leaves the current page to a word processor, which
    // numbers each page).
    const QString footerFile =
        folder.write(QStringLiteral("footer.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + group.mid(8));
    const ToolResult unrtf = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), footerFile});
    EXPECT_TRUE(unrtf.output.contains(ReportFooterLine())) << unrtf.output.toStdString();
    EXPECT_TRUE(unrtf.output.contains(
        QRegularExpression(QStringLiteral("\\bPage\\s+of %1\\b").arg(report->pageCount()))))
        << unrtf.output.toStdString();

    // Word processors keep each row on one page and each heading with the row after it.
    EXPECT_EQ(rtf.count("\\trowd"), rtf.count("\\trkeep") - rtf.count("\\trkeepfollow"));
    EXPECT_EQ(rtf.count("\\trkeepfollow"), 300 + 1); // the headings and the column headings

    // pandoc reads the parameter table as flat rows: every row its own, none inside another.
    const ToolResult pandoc =
        RunTool(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                           QStringLiteral("html"), rtfFile});
    EXPECT_EQ(pandoc.exitCode, 0) << pandoc.errors.toStdString();
    const QString depth =
        Python(QStringLiteral("import sys, html.parser\n"
                              "class P(html.parser.HTMLParser):\n"
                              "    def __init__(s):\n"
                              "        super().__init__(); s.d = 0; s.most = 0; s.rows = 0\n"
                              "    def handle_starttag(s, t, a):\n"
                              "        if t == 'table': s.d += 1; s.most = max(s.most, s.d)\n"
                              "        if t == 'tr': s.rows += 1\n"
                              "    def handle_endtag(s, t):\n"
                              "        if t == 'table': s.d -= 1\n"
                              "p = P(); p.feed(open(sys.argv[1]).read())\n"
                              "print(p.most, p.rows)"),
               folder.write(QStringLiteral("pandoc.html"), pandoc.output.toUtf8()));
    // The identity lines (four), the column headings, 300 headings and 2000 parameters.
    EXPECT_EQ(depth, QStringLiteral("1 %1").arg(4 + 1 + 300 + 2000));
}
