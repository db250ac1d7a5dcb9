/*
 * Checks the limits WorkPage puts on its margins and the extra line a BraillePage keeps after its
 * own lines.
 */
#include "BraillePage.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkPage, MarginsKeepEightCellsBetweenThemInsideTheLine)
{
    struct Row {
        bool left;
        int value;
        bool taken;
        int leftAfter, rightAfter; // from margins 4 and 28 in a 32-cell page
    } const rows[] = {
        { true, 0, true, 0, 28 },
        { true, 20, true, 20, 28 },
        { true, 21, false, 4, 28 },
        { true, -1, false, 4, 28 },
        { false, 32, true, 4, 32 },
        { false, 12, true, 4, 12 },
        { false, 11, false, 4, 28 },
        { false, 33, false, 4, 28 },
    };
    // A fresh page with margins 4 and 28 per row keeps one change from affecting the next. Left 20
    // leaves 28 - 20 = 8 cells and is taken; 21 leaves 7 and is refused, with both margins as
    // before.
    for (const Row& row : rows) {
        WorkPage page(32, 22);
        ASSERT_TRUE(page.SetRight(28));
        ASSERT_TRUE(page.SetLeft(4));
        EXPECT_EQ(row.left ? page.SetLeft(row.value) : page.SetRight(row.value), row.taken) << row.value;
        EXPECT_EQ(page.Left(), row.leftAfter) << row.value;
        EXPECT_EQ(page.Right(), row.rightAfter) << row.value;
    }
}

TEST(BraillePage, HoldsASpareLineAfterItsLines)
{
    BraillePage page(10, 3);
    EXPECT_NE(page.Line(3), nullptr);
    EXPECT_EQ(page.Line(3), &page.Spare());
    EXPECT_EQ(page.Line(4), nullptr);
    EXPECT_EQ(page.Line(-1), nullptr);
    EXPECT_TRUE(page.LinesBlank(0, 4));
}

} // namespace
