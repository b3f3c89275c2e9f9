#include "app/ColumnWidths.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

int sum(const std::vector<int>& v)
{
    return std::accumulate(v.begin(), v.end(), 0);
}

// Columns: number, name (stretching), value, info, default.
TEST(ColumnWidths, FillTheWidthWithTheNameTakingOrGivingFirst)
{
    const std::vector<int> wanted{60, 300, 120, 400, 90};
    const std::vector<int> minimum{40, 150, 60, 80, 60};
    struct Case
    {
        int available;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {1200, {60, 530, 120, 400, 90}}, // room to spare: the name takes it
        {970, {60, 300, 120, 400, 90}},  // exactly what every column wants
        {820, {60, 150, 120, 400, 90}},  // the name gives down to its minimum
        {819, {60, 150, 120, 399, 90}},  // then the others, the widest rounding rest first
        {0, {40, 150, 60, 80, 60}},      // never below the minimums: the grid scrolls
    };
    for (const Case& c : cases) {
        const std::vector<int> widths = FitColumnWidths(wanted, minimum, 1, c.available);
        EXPECT_EQ(widths, c.widths) << c.available;
        if (c.available >= sum(minimum)) {
            EXPECT_EQ(sum(widths), c.available) << c.available;
        }
    }
    // Short of room, the other columns give in proportion to what they have above their minimum.
    const std::vector<int> shared = FitColumnWidths(wanted, minimum, 1, 820 - 420);
    EXPECT_EQ(sum(shared), 400);
    EXPECT_EQ(shared[1], 150);
    EXPECT_GT(wanted[3] - shared[3], wanted[2] - shared[2]) << "the widest gives most";
}

TEST(ColumnWidths, WithoutAStretchingColumnOnlyAShortWidthChangesThem)
{
    EXPECT_EQ(FitColumnWidths({100, 100}, {50, 50}, 5, 500), (std::vector<int>{100, 100}));
    EXPECT_EQ(FitColumnWidths({100, 100}, {50, 50}, 5, 150), (std::vector<int>{75, 75}));
    EXPECT_TRUE(FitColumnWidths({}, {}, 0, 100).empty());
}

} // namespace
