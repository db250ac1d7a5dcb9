// The region and prefecture tables and the lookups the choice screens make on them.
#include <gtest/gtest.h>

#include <set>

#include "AreaTables.h"

namespace {

using namespace airtuner;

// Checks the prefecture table row by row, then the lookups by name, region and area number, and
// last how a chosen list position carries over when the region changes. Three numberings meet here
// and must not be mixed: the row in the table, the area number, and the position within one
// region's list. Region 0 stands for no choice and lists every row.
TEST(AreaTables, RowsGroupByRegionAndNameEveryAreaOnce)
{
    const auto table = PrefectureTable();
    ASSERT_EQ(table.size(), 47u);
    std::set<int> areas;
    for (int row = 0; row < 47; ++row) {
        SCOPED_TRACE(row);
        const PrefectureRow& p = table[row];
        EXPECT_EQ(p.nameIndex, row);
        EXPECT_GE(p.region, 1);
        EXPECT_LE(p.region, 11);
        // A region's index restarts at 0 on its first row and otherwise goes up by one, so row 14,
        // the eighth of region 3, has index 7.
        const bool startsRegion = row == 0 || table[row - 1].region != p.region;
        EXPECT_EQ(p.indexInRegion, startsRegion ? 0 : table[row - 1].indexInRegion + 1);
        if (row > 0) {
            EXPECT_GE(p.region, table[row - 1].region) << "regions are consecutive";
        }
        areas.insert(p.areaNumber);
        EXPECT_EQ(FindAreaRow(p.areaNumber), row);
        EXPECT_EQ(FindPrefectureRow(PrefectureName(row)), row);
        EXPECT_TRUE(p.latitude > 24 && p.latitude < 46 && p.longitude > 122 && p.longitude < 146);
    }
    // 47 distinct numbers with 1 as the smallest and 47 as the largest leave no gap, so each area
    // number occurs exactly once.
    EXPECT_EQ(areas.size(), 47u);
    EXPECT_EQ(*areas.begin(), 1);
    EXPECT_EQ(*areas.rbegin(), 47);
}

TEST(AreaTables, RegionListsAndLookups)
{
    EXPECT_EQ(RegionName(0), u"選択無し");
    EXPECT_EQ(RegionName(3), u"関東");
    EXPECT_EQ(RegionName(11), u"沖縄");
    EXPECT_EQ(RegionName(12), u"");

    EXPECT_EQ(PrefectureRows(4), (std::vector<int> { 15, 16 }));
    EXPECT_EQ(PrefectureName(15), u"新潟県");
    EXPECT_EQ(PrefectureName(16), u"長野県");
    // Regions 3 and 4 adjoin: rows 7 to 14, then 15 and 16. An unknown region gives an empty list,
    // unlike region 0.
    EXPECT_EQ(PrefectureRows(3).size(), 8u);
    EXPECT_EQ(PrefectureRows(0).size(), 47u);
    EXPECT_EQ(PrefectureRows(12).size(), 0u);

    const int tokyo = FindPrefectureRow(u"東京都");
    EXPECT_EQ(tokyo, 7);
    // Row and area number differ: row 7 holds area 13, and the id is built from 13, not from 7.
    EXPECT_EQ(PrefectureTable()[tokyo].areaNumber, 13);
    EXPECT_EQ(AreaIdOf(13), u"JP13");
    const int yamanashi = FindPrefectureRow(u"山梨県");
    EXPECT_EQ(PrefectureTable()[yamanashi].areaNumber, 19);
    EXPECT_EQ(PrefectureTable()[yamanashi].region, 3);
    // A name must match in full; without its last character it finds no row.
    EXPECT_EQ(FindPrefectureRow(u"東京"), -1);
    EXPECT_EQ(FindAreaRow(0), -1);
    EXPECT_EQ(FindAreaRow(48), -1);

    EXPECT_DOUBLE_EQ(PrefectureTable()[46].latitude, 26.212508554959275);
    EXPECT_DOUBLE_EQ(PrefectureTable()[46].longitude, 127.68100025372864);
}

TEST(AreaTables, PrefectureChoiceFollowsTheRegion)
{
    // A position counts within the list of region from, and kept is the position expected in the
    // list of region to. In the fourth case position 7 of region 3 is row 14, which is also
    // position 14 in the full list. A row that the new list lacks, or a position past the end of
    // the old one, gives 0.
    const struct {
        int from, to, position, kept;
    } cases[] = {
        { 0, 3, 15, 0 }, // 新潟県 is not in 関東
        { 0, 4, 15, 0 }, // 新潟県 heads 信越
        { 0, 4, 16, 1 },
        { 3, 0, 7, 14 }, // 山梨県, the eighth of 関東
        { 4, 0, 1, 16 },
        { 4, 0, 5, 0 }, // no such row
        { 3, 4, 2, 0 },
        { 3, 3, 5, 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepPrefecturePosition(c.from, c.to, c.position), c.kept)
            << c.from << " to " << c.to << " at " << c.position;

    // The same as keeping the chosen name: the new list's row of that name, else its first.
    for (int from = 0; from < kRegionCount; ++from)
        for (int to = 0; to < kRegionCount; ++to) {
            // Works the answer out the slow way for each pair of regions, so a reordered table is
            // still checked. An expected 0 means either the first row or no match.
            const std::vector<int> before = PrefectureRows(from);
            const std::vector<int> after = PrefectureRows(to);
            for (int position = 0; position < static_cast<int>(before.size()); ++position) {
                int expected = 0;
                for (int i = 0; i < static_cast<int>(after.size()); ++i)
                    if (after[i] == before[position]) expected = i;
                EXPECT_EQ(KeepPrefecturePosition(from, to, position), expected)
                    << from << " to " << to << " at " << position;
            }
        }
}

} // namespace
