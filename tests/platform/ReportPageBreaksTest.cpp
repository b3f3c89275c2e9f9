#include "platform/ReportPageBreaks.h"

#include <gtest/gtest.h>

namespace {

// Pieces one after another without gaps, each as tall as given; 'h' marks a heading, 't' a header
// row of table 0, 'r' a row of table 0, '-' a line of text.
std::vector<ReportBodyPiece> Pieces(const std::vector<std::pair<char, double>>& kinds)
{
    std::vector<ReportBodyPiece> out;
    double y = 0;
    for (const auto& [kind, height] : kinds) {
        ReportBodyPiece p;
        p.top = y;
        p.bottom = y + height;
        p.keepWithNext = kind == 'h' || kind == 't';
        p.table = kind == '-' ? -1 : 0;
        p.tableHeader = kind == 't';
        out.push_back(p);
        y += height;
    }
    return out;
}

// Each page as "top-bottom", with "+header" when it repeats the header rows.
std::vector<std::string> Describe(const std::vector<ReportPageSlice>& pages)
{
    std::vector<std::string> out;
    for (const ReportPageSlice& p : pages)
        out.push_back(std::to_string(int(p.top)) + '-' + std::to_string(int(p.bottom)) +
                      (p.repeatsHeader ? "+header" : ""));
    return out;
}

} // namespace

TEST(ReportPageBreaks, RowsStayWholeAndHeadingsGoWithTheRowAfterThem)
{
    using Pages = std::vector<std::string>;
    const struct
    {
        const char* name;
        std::vector<std::pair<char, double>> pieces;
        Pages pages;
    } cases[] = {
        {"all on one page", {{'-', 30}, {'-', 30}, {'-', 40}}, {"0-100"}},
        {"a row that just fits stays", {{'-', 60}, {'-', 40}, {'-', 10}}, {"0-100", "100-110"}},
        {"a row one unit too tall for the rest moves whole", {{'-', 60}, {'r', 41}}, {"0-60", "60-101"}},
        {"a heading at the foot moves with its row", {{'-', 80}, {'h', 10}, {'r', 20}}, {"0-80", "80-110"}},
        {"two headings at the foot move together",
         {{'-', 70}, {'h', 10}, {'h', 10}, {'r', 20}},
         {"0-70", "70-110"}},
        {"a heading last in the document stays", {{'-', 50}, {'h', 10}}, {"0-60"}},
        {"headings filling a page are broken after all",
         {{'h', 60}, {'h', 60}, {'r', 10}},
         {"0-60", "60-130"}},
        {"the column headings repeat where the table continues",
         {{'-', 20}, {'t', 10}, {'r', 30}, {'r', 30}, {'r', 30}, {'r', 30}},
         {"0-90", "90-150+header"}},
        {"column headings at the foot move with the first row",
         {{'-', 85}, {'t', 10}, {'r', 20}},
         {"0-85", "85-115"}},
        // A continued page has the room of its repeated headings (10) the less: 90 here.
        {"rows filling a continued page up to its repeated headings stay",
         {{'-', 20}, {'t', 10}, {'r', 35}, {'r', 35}, {'r', 35}, {'r', 35}, {'r', 20}},
         {"0-100", "100-190+header"}},
        {"a row one unit into the repeated headings' room moves on",
         {{'-', 20}, {'t', 10}, {'r', 35}, {'r', 35}, {'r', 35}, {'r', 35}, {'r', 21}},
         {"0-100", "100-170+header", "170-191+header"}},
    };
    for (const auto& c : cases) {
        const std::vector<ReportBodyPiece> pieces = Pieces(c.pieces);
        EXPECT_EQ(Describe(BreakReportPages(pieces, 100, pieces.back().bottom)), c.pages) << c.name;
    }
}

TEST(ReportPageBreaks, BreaksFallHalfwayBetweenRowsAndTheLastPageReachesTheEnd)
{
    // Rows with 4 units of padding between their contents.
    std::vector<ReportBodyPiece> pieces;
    for (int i = 0; i < 5; ++i) {
        ReportBodyPiece p;
        p.top = i * 30 + 2;
        p.bottom = i * 30 + 28;
        pieces.push_back(p);
    }
    const auto pages = BreakReportPages(pieces, 100, 155);
    EXPECT_EQ(Describe(pages), (std::vector<std::string>{"0-90", "90-155"}));
    EXPECT_EQ(ReportPageAt(pages, 0), 0);
    EXPECT_EQ(ReportPageAt(pages, 89), 0);
    EXPECT_EQ(ReportPageAt(pages, 92), 1);
    EXPECT_EQ(ReportPageAt(pages, 1000), 1);
}

TEST(ReportPageBreaks, OnlyARowTallerThanAPageIsBrokenAtItsLines)
{
    std::vector<ReportBodyPiece> pieces = Pieces({{'-', 20}, {'r', 250}, {'-', 10}});
    pieces[1].innerBreaks = {40, 70, 115, 190, 230, 270};
    EXPECT_EQ(Describe(BreakReportPages(pieces, 100, 280)),
              (std::vector<std::string>{"0-20", "20-115", "115-190", "190-280"}));
    // Without lines to break at, at the page's foot.
    pieces[1].innerBreaks.clear();
    EXPECT_EQ(Describe(BreakReportPages(pieces, 100, 280)),
              (std::vector<std::string>{"0-20", "20-120", "120-220", "220-280"}));
    // Nothing to lay out is one empty page.
    EXPECT_EQ(Describe(BreakReportPages({}, 100, 0)), (std::vector<std::string>{"0-0"}));
}
