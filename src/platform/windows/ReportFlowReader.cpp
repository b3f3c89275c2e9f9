/*
 * Turns the laid-out report into a PagedReportFlow of paragraphs made of styled runs, pictures
 * drawn as PNG, and tables with column widths. ReadReportFlow runs one Reader over the body and
 * one over each page header and footer. Only the body reader asks ReportPages which page a block
 * or table row lands on; header and footer items keep page 0. Reader::frame walks a frame's
 * children in order, block splits a text block into paragraphs around pictures, and table builds
 * the rows by reading each cell back through frame and block, so a table inside a cell is
 * flattened into that cell's paragraphs.
 */
#include "platform/windows/ReportFlowReader.h"

#include "platform/windows/ReportPages.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <memory>

namespace {

// One reading pass. body_ decides whether pages and keep-with-next marks are looked up, because
// header and footer blocks live in their own documents that the pages do not lay out.
class Reader
{
public:
    // Pages are told only for the body.
    Reader(const ReportPages& pages, int dpi, bool body) : pages_(pages), dpi_(dpi), body_(body) {}

    // Appends to flow, or, when cellParagraphs is given (inside a table cell), to that list
    // instead, where no table item can be placed.
    void frame(const QTextFrame* f, std::vector<ReportParagraph>* cellParagraphs, ReportFlow& flow)
    {
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* t = qobject_cast<const QTextTable*>(child); t && !cellParagraphs)
                    flow.push_back({std::nullopt, table(*t)});
                else
                    frame(child, cellParagraphs, flow); // nested tables read as their text
                continue;
            }
            // A block can yield several paragraphs when pictures split it, so they are gathered
            // before being routed.
            std::vector<ReportParagraph> out;
            block(it.currentBlock(), out);
            for (ReportParagraph& p : out) {
                if (cellParagraphs)
                    cellParagraphs->push_back(std::move(p));
                else
                    flow.push_back({std::move(p), std::nullopt});
            }
        }
    }

private:
    void block(const QTextBlock& b, std::vector<ReportParagraph>& out)
    {
        ReportParagraph p;
        p.page = body_ ? pages_.pageOf(b) : 0;
        const Qt::Alignment a = b.blockFormat().alignment();
        // Centre is tested before right, and anything else, such as justified, becomes Left.
        p.align = a & Qt::AlignHCenter ? ReportParagraph::Align::Center
                  : a & Qt::AlignRight ? ReportParagraph::Align::Right
                                       : ReportParagraph::Align::Left;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // A picture ends the paragraph so far, becomes a paragraph of its own with the same
            // alignment and page, and the text after it starts afresh; "A [picture] B" gives three
            // paragraphs.
            if (const ReportPicture* picture = pages_.pictureOf(format)) {
                if (!p.runs.empty())
                    out.push_back(p);
                ReportParagraph image;
                image.align = p.align;
                image.page = p.page;
                image.png = ReportPages::picturePng(*picture, dpi_);
                image.pictureMm = picture->sizeMm;
                out.push_back(std::move(image));
                p.runs.clear();
                continue;
            }
            ReportRun run;
            run.text = fragment.text();
            // Soft line breaks become newlines; the object replacement character left by inline
            // objects is dropped.
            run.text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            run.text.remove(QChar::ObjectReplacementCharacter);
            run.bold = format.fontWeight() >= QFont::DemiBold;
            run.italic = format.fontItalic();
            run.underline = format.fontUnderline();
            // Checked after the removal, since a fragment of only replacement characters ends up
            // empty.
            if (run.text.isEmpty())
                continue;
            // The text layout keeps some runs apart that look the same (the first letter of a block).
            if (!p.runs.empty() && p.runs.back().bold == run.bold && p.runs.back().italic == run.italic &&
                p.runs.back().underline == run.underline)
                p.runs.back().text += run.text;
            else
                p.runs.push_back(std::move(run));
        }
        // Pushed even without runs, so an empty block stays an empty paragraph.
        out.push_back(std::move(p));
    }

    ReportTable table(const QTextTable& t)
    {
        ReportTable result;
        result.headerRows = t.format().headerRowCount();
        // Every column starts at 4 characters, so a column of short or empty cells still gets some
        // width.
        std::vector<double> longest(static_cast<size_t>(t.columns()), 4.0);
        for (int r = 0; r < t.rows(); ++r) {
            ReportTableRow row;
            if (body_) {
                row.page = pages_.pageOf(t.cellAt(r, 0).firstCursorPosition().block());
                row.keepWithNext = pages_.keptWithNext(t, r);
            }
            for (int c = 0; c < t.columns(); ++c) {
                const QTextTableCell cell = t.cellAt(r, c);
                // cellAt returns a spanning cell at every position it covers; it is read only at
                // its top-left position, so each cell appears once.
                if (!cell.isValid() || cell.row() != r || cell.column() != c)
                    continue; // covered by a spanning cell
                ReportCell out;
                out.columnSpan = cell.columnSpan();
                const QBrush background = cell.format().background();
                if (background.style() != Qt::NoBrush) {
                    const QColor colour = background.color();
                    out.fill = ReportColour{colour.red(), colour.green(), colour.blue()};
                }
                // A frame inside a cell always gets the cell's paragraph list, so nothing reaches
                // this flow.
                ReportFlow ignored;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (const QTextFrame* inner = it.currentFrame())
                        frame(inner, &out.paragraphs, ignored);
                    else
                        block(it.currentBlock(), out.paragraphs);
                }
                // Only single-column cells count, so a spanning cell does not widen the column it
                // starts in.
                if (out.columnSpan == 1)
                    longest[static_cast<size_t>(c)] =
                        std::max(longest[static_cast<size_t>(c)], static_cast<double>(out.text().size()));
                row.cells.push_back(std::move(out));
            }
            result.rows.push_back(std::move(row));
        }
        // Columns share the page's width by their longest text, within bounds.
        double sum = 0;
        for (double& l : longest) {
            // Capped at 60 characters so one long cell cannot take the whole width.
            l = std::min(l, 60.0);
            sum += l;
        }
        const double widthMm = ReportPages::pageSizeMm().width() - 30.0;
        // Longest 4, 20 and 100 are capped to 4, 20 and 60, sum 84; with widthMm 180 the columns
        // get about 8.6, 42.9 and 128.6 mm.
        for (double l : longest)
            result.columnWidthsMm.push_back(sum > 0 ? widthMm * l / sum : widthMm);
        return result;
    }

    const ReportPages& pages_;
    int dpi_;
    bool body_;
};

} // namespace

// The header and footer are read from documents made with the page-number tokens kept, and only
// when the template has non-blank ones.
PagedReportFlow ReadReportFlow(const ReportPages& pages, int pictureDotsPerInch)
{
    PagedReportFlow flow;
    flow.pageCount = pages.pageCount();
    Reader(pages, pictureDotsPerInch, true).frame(pages.body().rootFrame(), nullptr, flow.body);
    if (const auto header = pages.pageBlock(false))
        Reader(pages, pictureDotsPerInch, false).frame(header->rootFrame(), nullptr, flow.header);
    if (const auto footer = pages.pageBlock(true))
        Reader(pages, pictureDotsPerInch, false).frame(footer->rootFrame(), nullptr, flow.footer);
    return flow;
}
