/*
 * Writes a paged report flow as RTF. The constructor gathers every distinct cell fill of the
 * header, body and footer, so write can emit the colour table before any content refers to it.
 * write emits the document head, the A4 page and margins, the header and footer destinations and
 * then the body. Each of these goes through flow, which hands paragraphs and tables to their
 * writers.
 */
#include "platform/ReportRtfWriter.h"

#include "platform/ReportTemplate.h"
#include "platform/RtfWriter.h"

#include <cmath>

namespace {

int twips(double mm)
{
    // Twips are twentieths of a point, 1440 per inch: 15 mm gives 850.39, rounded to 850.
    return static_cast<int>(std::lround(mm / 25.4 * 1440.0));
}

class Writer
{
public:
    explicit Writer(const PagedReportFlow& report) : pageCount_(report.pageCount)
    {
        // Fill colours go into the colour table first.
        for (const ReportFlow* flow : {&report.header, &report.body, &report.footer})
            for (const ReportFlowItem& item : *flow)
                if (item.table)
                    for (const ReportTableRow& r : item.table->rows)
                        for (const ReportCell& c : r.cells)
                            if (c.fill && colourIndex(*c.fill) == 0)
                                colours_.push_back(*c.fill);
    }

    QByteArray write(const PagedReportFlow& report)
    {
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                "Arial;}}\r\n{\\colortbl;";
        // Entry 0 is the empty default written before the loop, so the first collected colour is
        // index 1, matching colourIndex.
        for (const ReportColour& c : colours_)
            out_ += "\\red" + QByteArray::number(c.red) + "\\green" + QByteArray::number(c.green) + "\\blue" +
                    QByteArray::number(c.blue) + ';';
        // 11906 by 16838 twips is A4; the margins come to 850 twips left and right and 680 top and
        // bottom.
        out_ += "}\r\n\\paperw11906\\paperh16838\\margl" + QByteArray::number(twips(15)) + "\\margr" +
                QByteArray::number(twips(15)) + "\\margt" + QByteArray::number(twips(12)) + "\\margb" +
                QByteArray::number(twips(12)) + "\r\n";
        // The page header and footer belong to the section, ahead of its text.
        out_ += "\\sectd\\headery" + QByteArray::number(twips(6)) + "\\footery" +
                QByteArray::number(twips(6)) + "\r\n";
        pageBlock("header", report.header);
        pageBlock("footer", report.footer);
        flow(report.body);
        out_ += "}\r\n";
        return out_;
    }

private:
    int colourIndex(const ReportColour& c) const
    {
        for (size_t i = 0; i < colours_.size(); ++i)
            if (colours_[i] == c)
                return static_cast<int>(i) + 1;
        return 0;
    }

    void flow(const ReportFlow& items)
    {
        for (const ReportFlowItem& item : items) {
            if (item.paragraph)
                paragraph(*item.paragraph, false);
            else if (item.table)
                table(*item.table);
        }
    }

    // An empty flow writes no destination, so the page then has no header or footer.
    void pageBlock(const char* destination, const ReportFlow& items)
    {
        if (items.empty())
            return;
        out_ += QByteArray("{\\") + destination + "\r\n";
        flow(items);
        out_ += "}\r\n";
    }

    // A run's text, with the page number as the current page and the page count as a field whose
    // result is the count of the laid-out report (a word processor updates it).
    void text(const QString& t)
    {
        qsizetype from = 0;
        // The loop runs to one past the end so the text after the last token is flushed; "p. X",
        // with X the number token, writes "p. " and then \chpgn.
        for (qsizetype i = 0; i <= t.size(); ++i) {
            if (i < t.size() && t[i] != ReportPageNumberToken && t[i] != ReportPageCountToken)
                continue;
            out_ += RtfEscapeText(QStringView(t).mid(from, i - from));
            if (i < t.size())
                out_ += t[i] == ReportPageNumberToken ? QByteArray("\\chpgn ")
                                                      : "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt " +
                                                            QByteArray::number(pageCount_) + "}}";
            from = i + 1;
        }
    }

    // Every paragraph starts from \pard\plain, so no formatting carries over, and \fs20 gives
    // 10-point text. Outside a table it closes with \par; inside one, table() places the \par and
    // \cell marks.
    void paragraph(const ReportParagraph& p, bool inTable)
    {
        // \intbl after \plain: some readers let \plain reset the paragraph's table membership
        // too, and then read every row nested in the one before.
        out_ += inTable ? "\\pard\\plain\\intbl\\f0\\fs20" : "\\pard\\plain\\f0\\fs20";
        out_ += p.align == ReportParagraph::Align::Center  ? "\\qc "
                : p.align == ReportParagraph::Align::Right ? "\\qr "
                                                           : "\\ql ";
        if (!p.png.isEmpty()) {
            out_ += "{\\pict\\pngblip\\picwgoal" + QByteArray::number(twips(p.pictureMm.width())) +
                    "\\pichgoal" + QByteArray::number(twips(p.pictureMm.height())) + "\r\n";
            const QByteArray hex = p.png.toHex();
            // The PNG is written as hex in 128-character lines, two characters per byte, which
            // keeps the output ASCII.
            for (qsizetype i = 0; i < hex.size(); i += 128)
                out_ += hex.mid(i, 128) + "\r\n";
            out_ += '}';
        }
        for (const ReportRun& r : p.runs) {
            // Each run is its own group, so its bold, italic and underline end with it.
            out_ += '{';
            if (r.bold)
                out_ += "\\b";
            if (r.italic)
                out_ += "\\i";
            if (r.underline)
                out_ += "\\ul";
            if (r.bold || r.italic || r.underline)
                out_ += ' '; // ends the control word; anywhere else a blank would be text
            text(r.text);
            out_ += '}';
        }
        out_ += inTable ? "" : "\\par\r\n";
    }

    void table(const ReportTable& t)
    {
        for (const ReportTableRow& r : t.rows) {
            // A row stays whole on one page, a heading with the row after it, as in the other outputs.
            out_ += "\\trowd\\trgaph60\\trleft0\\trkeep";
            // The row's index comes from its address in the vector; the first headerRows rows
            // repeat on each page.
            if (&r - t.rows.data() < t.headerRows)
                out_ += "\\trhdr";
            if (r.keepWithNext)
                out_ += "\\trkeepfollow";
            double right = 0;
            size_t column = 0;
            for (const ReportCell& c : r.cells) {
                // A cell's right edge adds the widths of the columns it spans (at least one) and
                // stops at the last column. Widths of 30, 40 and 50 mm with spans 2 and 1 give
                // edges at 70 mm (3969 twips) and 120 mm (6803).
                for (int span = 0; span < std::max(1, c.columnSpan) && column < t.columnWidthsMm.size();
                     ++span)
                    right += t.columnWidthsMm[column++];
                // Every fill has a table entry, because the constructor collected the fills of the
                // same report.
                if (c.fill)
                    out_ += "\\clcbpat" + QByteArray::number(colourIndex(*c.fill));
                out_ += "\\cellx" + QByteArray::number(twips(right));
            }
            out_ += "\r\n";
            for (const ReportCell& c : r.cells) {
                // An empty cell still gets a paragraph start inside the table before \cell.
                if (c.paragraphs.empty())
                    out_ += "\\pard\\plain\\intbl\\f0\\fs20 ";
                for (size_t i = 0; i < c.paragraphs.size(); ++i) {
                    paragraph(c.paragraphs[i], true);
                    if (i + 1 < c.paragraphs.size())
                        out_ += "\\par ";
                }
                out_ += "\\cell\r\n";
            }
            out_ += "\\row\r\n";
        }
        // Leaves table mode, so the next paragraph is not read as part of the last row.
        out_ += "\\pard\r\n";
    }

    int pageCount_;
    std::vector<ReportColour> colours_;
    QByteArray out_;
};

} // namespace

QByteArray ReportRtfBytes(const PagedReportFlow& report)
{
    return Writer(report).write(report);
}
