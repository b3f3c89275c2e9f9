/*
 * Splits a laid-out body into page slices. Breaker first records the span of each table's header
 * rows. It then walks the pieces greedily, filling each page up to a limit that leaves room for
 * any repeated header. Trailing headings move on to the next page, and only a piece that alone
 * exceeds the page is cut. Breaks sit halfway between neighbouring pieces, and ReportPageAt maps a
 * body position back to a slice.
 */
#include "platform/ReportPageBreaks.h"

#include <algorithm>
#include <map>

namespace {

struct HeaderRows
{
    double top = 0;
    double bottom = 0;
};

class Breaker
{
public:
    Breaker(const std::vector<ReportBodyPiece>& pieces, double pageHeight, double bodyEnd)
        : pieces_(pieces), pageHeight_(pageHeight), bodyEnd_(bodyEnd)
    {
        for (size_t i = 0; i < pieces_.size(); ++i) {
            const ReportBodyPiece& p = pieces_[i];
            if (p.table < 0 || !p.tableHeader)
                continue;
            const double end = i + 1 < pieces_.size() ? after(i, 0) : p.bottom;
            // The first header row of a table sets the span's top; later header rows of the same
            // table extend its bottom.
            auto [it, added] = headers_.try_emplace(p.table, HeaderRows{before(i), end});
            if (!added)
                it->second.bottom = end;
        }
    }

    std::vector<ReportPageSlice> pages()
    {
        std::vector<ReportPageSlice> out;
        double top = 0;
        size_t i = 0;
        while (i < pieces_.size()) {
            ReportPageSlice page;
            page.top = top;
            const ReportBodyPiece& first = pieces_[i];
            // A page that starts inside a table with header rows, but not on a header row itself,
            // repeats those rows.
            if (const auto h = headers_.find(first.table); h != headers_.end() && !first.tableHeader) {
                page.repeatsHeader = true;
                page.headerTop = h->second.top;
                page.headerBottom = h->second.bottom;
            }
            // The body always keeps at least a quarter page: with a page height of 280, a 20-high
            // header gives top + 260 and a 250-high one gives top + 70.
            const double limit = top + std::max(pageHeight_ / 4, pageHeight_ - page.headerHeight());
            // The break after the first piece already lies past the limit, so it cannot share the
            // page and must be cut.
            if (after(i, limit) > limit) {
                // Taller than a page: broken at its last line that fits, or at the page's foot.
                page.bottom = innerBreak(first, top, limit);
                out.push_back(page);
                top = page.bottom;
                continue;
            }
            size_t last = i;
            while (last + 1 < pieces_.size() && after(last + 1, limit) <= limit)
                ++last;
            // A heading at the foot goes to the next page with what it heads.
            size_t kept = last;
            // Steps back over headings at the foot, except a heading that is the body's last
            // piece.
            while (kept > i && pieces_[kept].keepWithNext && kept + 1 < pieces_.size())
                --kept;
            if (kept == i && pieces_[i].keepWithNext && i + 1 < pieces_.size())
                kept = last; // headings alone fill the page: nothing better to do
            page.bottom = after(kept, limit);
            out.push_back(page);
            top = page.bottom;
            i = kept + 1;
        }
        // With no pieces there is one page, from 0 to bodyEnd.
        if (out.empty())
            out.push_back({0, bodyEnd_});
        return out;
    }

private:
    // Where a break before or after a piece falls: halfway to its neighbour; after the last piece,
    // the end of the body as far as the page reaches.
    double before(size_t i) const
    {
        // Before the first piece the break is at 0, or higher when that piece starts above 0.
        return i == 0 ? std::min(0.0, pieces_[0].top) : (pieces_[i - 1].bottom + pieces_[i].top) / 2;
    }
    double after(size_t i, double limit) const
    {
        if (i + 1 < pieces_.size())
            return (pieces_[i].bottom + pieces_[i + 1].top) / 2;
        // The last piece's page runs on to bodyEnd, but no further than the page limit and never
        // above the piece's own bottom.
        return std::max(pieces_[i].bottom, std::min(bodyEnd_, limit));
    }

    static double innerBreak(const ReportBodyPiece& piece, double top, double limit)
    {
        // Takes the last listed break within (top, limit]; with none it cuts at the page's foot.
        double best = limit;
        for (double at : piece.innerBreaks)
            if (at > top && at <= limit)
                best = at;
        return best;
    }

    const std::vector<ReportBodyPiece>& pieces_;
    double pageHeight_;
    double bodyEnd_;
    std::map<int, HeaderRows> headers_;
};

} // namespace

std::vector<ReportPageSlice> BreakReportPages(const std::vector<ReportBodyPiece>& pieces, double pageHeight,
                                              double bodyEnd)
{
    return Breaker(pieces, pageHeight, bodyEnd).pages();
}

int ReportPageAt(const std::vector<ReportPageSlice>& pages, double position)
{
    // Finds the first slice whose top lies beyond the position and steps back one. With tops 0,
    // 260 and 520, position 300 gives page 1, and positions above the first top give 0.
    const auto after = std::upper_bound(pages.begin(), pages.end(), position,
                                        [](double at, const ReportPageSlice& page) { return at < page.top; });
    return std::max(0, static_cast<int>(after - pages.begin()) - 1);
}
