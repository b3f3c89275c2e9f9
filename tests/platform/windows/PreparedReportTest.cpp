/*
 * Tests PreparedReport. A ReportDocument with fields, a fill, a picture and headed rows is merged
 * into an HTML layout, split into pages, and written as PDF, JPEG, GIF and other formats. Each
 * test writes the layout into a temporary folder and prepares the report from that folder. The
 * output is then read by outside readers: PdfText for PDF text, DecodedImage for image files, and
 * a Python imaging script for GIF colours. The checks cover repeated headers and page numbers,
 * rows kept whole across page breaks, where pictures and fills land, and failed writes that leave
 * an old file intact.
 */
#include "platform/windows/PreparedReport.h"

#include "platform/windows/ReportPages.h"
#include "support/ExternalTool.h"
#include "support/TempFolder.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

// The layout has a header and a footer block marked data-page, {{Name}}-style fields, and id
// targets for the picture and the fill. It also has data-repeat rows for headings and for data
// rows, whose fields are the column names the document sets. The data-paged span carries "Page
// {{Page}} of {{Pages}}".
const QByteArray Layout = R"(<html><head><style>td { padding: 1px; }</style></head><body>
<div data-page="header"><p>{{Title}}</p></div>
<div id="Chart">no chart</div>
<table width="100%"><tr><td id="Lamp">lamp</td><td>{{Name}}</td></tr></table>
<table width="100%">
<tr data-repeat="heading"><td colspan="2"><b>{{title}}</b></td></tr>
<tr data-repeat="row"><td>{{title}}</td><td>{{value}}</td></tr>
</table>
<div data-page="footer"><p>Footer <span data-paged="">Page {{Page}} of {{Pages}}</span></p></div>
</body></html>)";

// A report of the rows, with a red picture of 40 x 20 mm and a filled cell.
ReportDocument sample(int rows)
{
    // The name SAMPLE pairs the document with the SAMPLE.html layout that prepared writes into the
    // folder passed to prepare.
    ReportDocument doc(QStringLiteral("SAMPLE"));
    doc.setField(QStringLiteral("Title"), QStringLiteral("Sample Title"));
    // The angle brackets in this value let the PDF check confirm that field text comes out as
    // text, not as markup.
    doc.setField(QStringLiteral("Name"), QStringLiteral("Name <text>"));
    doc.setFillColour(QStringLiteral("Lamp"), {0, 255, 0});
    doc.setPicture(QStringLiteral("Chart"),
                   {QSizeF(40, 20), [](QPainter& p, const QRectF& r) { p.fillRect(r, QColor(255, 0, 0)); }});
    doc.setColumns({QStringLiteral("title"), QStringLiteral("value")});
    for (int i = 1; i <= rows; ++i) {
        // A heading comes before rows 1, 21, 41 and so on. i / 20 + 1 numbers it, so row 21 starts
        // "Group 2".
        if (i % 20 == 1)
            doc.addHeading(QStringLiteral("Group %1").arg(i / 20 + 1));
        doc.addRow({QStringLiteral("Row %1").arg(i), QStringLiteral("%1.00 Hz").arg(i)});
    }
    return doc;
}

// A failed prepare is recorded with its error, but the null pointer is still returned, so each
// caller's ASSERT_TRUE stops the test.
std::unique_ptr<PreparedReport> prepared(const TempFolder& folder, const ReportDocument& doc)
{
    folder.write(QStringLiteral("SAMPLE.html"), Layout);
    QString error;
    auto report = PreparedReport::prepare(folder.path(), doc, &error);
    EXPECT_TRUE(report) << error.toStdString();
    return report;
}

int redPixels(const QImage& image)
{
    int count = 0;
    // Sampling every second pixel both ways counts about a quarter of a red area. A pixel counts
    // when red is strong and green and blue are weak, rather than only on an exact match.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return count;
}

} // namespace

TEST(PreparedReport, LongReportsBreakIntoNumberedPagesAndOneImagePerPage)
{
    TempFolder folder;
    const ReportDocument doc = sample(300);
    auto report = prepared(folder, doc);
    ASSERT_TRUE(report);
    const int pages = report->pageCount();
    ASSERT_GE(pages, 3);

    const QString pdf = folder.file(QStringLiteral("out.pdf"));
    QString error;
    ASSERT_TRUE(report->write(ReportFormat::Pdf, pdf, &error)) << error.toStdString();
    const QString text = PdfText(pdf);
    // The title occurring once per page shows that the header block is repeated on each page.
    EXPECT_EQ(text.count(QLatin1String("Sample Title")), pages); // the header on every page
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_TRUE(text.contains(QLatin1String("Name <text>")));
    // The trailing space stops "Row 1" from also matching "Row 10" to "Row 199".
    for (const char* row : {"Row 1 ", "Row 150 ", "Row 300 "})
        EXPECT_EQ(text.count(QLatin1String(row)), 1) << row; // no row lost or doubled at a page break

    const QString jpg = folder.file(QStringLiteral("out.jpg"));
    ASSERT_TRUE(report->write(ReportFormat::Jpeg, jpg, &error)) << error.toStdString();
    const QStringList files = report->outputFiles(ReportFormat::Jpeg, jpg);
    ASSERT_EQ(files.size(), pages);
    // Each page is written to its own file with a "-N" suffix, so the second file is out-2.jpg.
    EXPECT_EQ(QFileInfo(files[1]).fileName(), QStringLiteral("out-2.jpg"));
    EXPECT_EQ(QFileInfo(files.last()).fileName(), QStringLiteral("out-%1.jpg").arg(pages));
    for (const QString& f : files)
        EXPECT_EQ(DecodedImage(f), QStringLiteral("JPEG 1240 1754")) << f.toStdString(); // A4 at 150 dpi
    // No file is written past the last page.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("out-%1.jpg").arg(pages + 1))));
}

TEST(PreparedReport, RowsOfSeveralLinesStayWholeWhereverThePageFootFalls)
{
    // The first row's height moves every later row down by a line at a time, so that the page
    // foot falls on each line of the three-line rows and on the headings.
    TempFolder folder;
    folder.write(QStringLiteral("SAMPLE.html"), Layout);
    // Matches whole tokens a1, b1, c1 and so on, one per line of a data row, plus the heading
    // tokens G1 to G32.
    static const QRegularExpression word(QStringLiteral("\\b([a-c]\\d+|G\\d+)\\b"));
    for (int lines = 1; lines <= 6; ++lines) {
        SCOPED_TRACE(lines);
        ReportDocument doc(QStringLiteral("SAMPLE"));
        doc.setColumns({QStringLiteral("title"), QStringLiteral("value")});
        // This first row grows from one line to six, shifting every later row so that a page foot
        // lands on each line of the three-line rows.
        doc.addRow({QStringLiteral("first"), QStringLiteral("x\n").repeated(lines)});
        for (int i = 1; i <= 160; ++i) {
            if (i % 5 == 1)
                doc.addHeading(QStringLiteral("G%1").arg(i / 5 + 1));
            doc.addRow({QStringLiteral("a%1\nb%1\nc%1").arg(i), QString::number(i)});
        }
        QString error;
        auto report = PreparedReport::prepare(folder.path(), doc, &error);
        ASSERT_TRUE(report) << error.toStdString();
        const QString pdf = folder.file(QStringLiteral("rows.pdf"));
        ASSERT_TRUE(report->write(ReportFormat::Pdf, pdf, &error)) << error.toStdString();
        // PdfText separates pages with form feeds.
        const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), report->pageCount());
        ASSERT_GE(pages.size(), 3);
        std::map<QString, int> pageOf;
        for (int page = 0; page < pages.size(); ++page) {
            QString last;
            for (auto it = word.globalMatch(pages[page]); it.hasNext();) {
                last = it.next().captured(1);
                // emplace fails when a token already has a page, which catches a line printed
                // twice across a break.
                EXPECT_TRUE(pageOf.emplace(last, page).second) << last.toStdString() << " twice";
            }
            // A heading as the last token on a page would stand apart from its rows.
            EXPECT_FALSE(last.startsWith(QLatin1Char('G'))) << "a heading ends page " << page + 1;
        }
        // 160 rows of three lines give 480 tokens. Headings fall at i = 1, 6, …, 156, which makes
        // 32 more.
        EXPECT_EQ(pageOf.size(), size_t(3 * 160 + 32));
        for (int i = 1; i <= 160; ++i) {
            const int page = pageOf[QStringLiteral("a%1").arg(i)];
            EXPECT_EQ(pageOf[QStringLiteral("b%1").arg(i)], page) << "row " << i << " is split";
            EXPECT_EQ(pageOf[QStringLiteral("c%1").arg(i)], page) << "row " << i << " is split";
        }
    }
}

TEST(PreparedReport, PicturesAndFillsAreDrawnWhereTheLayoutPutsThem)
{
    TempFolder folder;
    const ReportDocument doc = sample(3);
    auto report = prepared(folder, doc);
    ASSERT_TRUE(report);
    const QImage page = report->pages().pageImage(0, 150);
    // 40 x 20 mm at 150 dpi, sampled every second pixel.
    const int expected = (236 / 2) * (118 / 2);
    EXPECT_NEAR(redPixels(page), expected, expected / 10);
    bool green = false;
    // The fill colour must appear somewhere exactly as given, not blended.
    for (int y = 0; y < page.height() && !green; y += 2)
        for (int x = 0; x < page.width() && !green; x += 2)
            green = page.pixelColor(x, y) == QColor(0, 255, 0);
    EXPECT_TRUE(green);

    // The HTML carries the picture in itself.
    const QString html = report->html();
    // The picture is embedded as base64 PNG data in the page, and it replaces the placeholder text
    // in its target.
    EXPECT_TRUE(html.contains(QLatin1String("<img src=\"data:image/png;base64,")));
    EXPECT_FALSE(html.contains(QLatin1String("no chart")));
}

TEST(PreparedReport, AFailedExportNamesTheFileAndKeepsTheOldOne)
{
    TempFolder folder;
    auto report = prepared(folder, sample(3));
    ASSERT_TRUE(report);
    const QString locked = folder.file(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const QString old = folder.write(QStringLiteral("locked/report.pdf"), "old content");
    WriteProtection protect(locked);
    if (!protect.active())
        GTEST_SKIP() << "the folder cannot be write-protected for this user";
    // The target path ends in .pdf for every format, so the message must name the path it was
    // given whatever the format. The old bytes must survive each attempt.
    for (ReportFormat format : {ReportFormat::Pdf, ReportFormat::Xls, ReportFormat::Gif}) {
        QString error;
        EXPECT_FALSE(report->write(format, old, &error));
        EXPECT_TRUE(error.contains(QLatin1String("report.pdf"))) << error.toStdString();
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old content"));
    }
}

TEST(PreparedReport, GifPagesKeepWhiteWhiteAndTheFillColours)
{
    TempFolder folder;
    auto report = prepared(folder, sample(3));
    ASSERT_TRUE(report);
    const QString gif = folder.file(QStringLiteral("page.gif"));
    QString error;
    ASSERT_TRUE(report->write(ReportFormat::Gif, gif, &error)) << error.toStdString();
    // Colours as another decoder sees them: the paper, and whether the pure fills survived.
    const ToolResult r = RunTool(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral("import sys\nfrom PIL import Image\n"
                                                 "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                                 "colours = set(im.getdata())\n"
                                                 "print(im.getpixel((0, 0)), (0, 255, 0) in colours, "
                                                 "(255, 0, 0) in colours)"),
                                  gif});
    // The GIF must keep the paper pure white at the top-left corner, and both pure fill colours
    // must still be present exactly.
    EXPECT_EQ(r.output.trimmed(), QStringLiteral("(255, 255, 255) True True")) << r.errors.toStdString();
}
