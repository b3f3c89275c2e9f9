#pragma once

#include <vector>

// A part of a laid-out report body that a page break does not cut: a line of text outside tables,
// or a table row with all its cells. Positions run down the body from its top.
struct ReportBodyPiece
{
    double top = 0;
    double bottom = 0;
    // A heading (or a table's header row): on the page of the piece after it.
    bool keepWithNext = false;
    // The table whose row this is (numbered from 0), -1 for a line of text.
    int table = -1;
    // A header row of its table: drawn again at the top of every page the table continues on.
    bool tableHeader = false;
    // For a piece taller than a page: where inside it a break may fall (between its lines).
    std::vector<double> innerBreaks;
};

// What one page shows: the body from top to bottom, and above it, when the page continues a table
// with header rows, those rows again (headerTop to headerBottom of the body).
struct ReportPageSlice
{
    double top = 0;
    double bottom = 0;
    bool repeatsHeader = false;
    double headerTop = 0;
    double headerBottom = 0;

    double headerHeight() const { return repeatsHeader ? headerBottom - headerTop : 0; }
};

// Breaks the body into pages of the height. A piece that does not fit in the rest of a page starts
// the next one; a heading goes with the piece after it; only a piece taller than a whole page is
// broken, between its lines where it has any. Breaks fall halfway between two pieces, so that the
// padding and borders of a row stay with it; the last page ends at bodyEnd where it reaches. At
// least one page.
std::vector<ReportPageSlice> BreakReportPages(const std::vector<ReportBodyPiece>& pieces, double pageHeight,
                                              double bodyEnd);

// The page (from 0) that shows the position of the body.
int ReportPageAt(const std::vector<ReportPageSlice>& pages, double position);
