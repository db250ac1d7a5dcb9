// Searches by position over small built indexes: the windows and their bounds, ties,
// the cosine factor, and the range search's limit and band.
#include "PositionSearch.h"
#include "Distance.h"
#include "IndexFixture.h"
#include "IndexSession.h"
#include "LevelSearch.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace geodex {
namespace {

using test::Address;
using test::Deg;
using test::Estab;
using test::kLat;
using test::kLon;

// A place relative to the query point; one micro-degree north is about 0.11 m.
struct Offset {
    std::int32_t north; // micro-degrees
    std::int32_t east;
};

// An entry's index is also written into its address and establishment name, so the text of an
// answer tells which entry was found.
struct NearestCase {
    const char* what;
    std::int32_t baseLat;
    std::vector<Offset> entries;
    int expected; // index into entries; -1 for the bare 1
};

// Here w is 40, the reach of the first window on each side. An entry in a smaller window wins even
// when a wider one holds something nearer: 40 north is 4.45 m, while 41 east is 3.71 m at this
// latitude but outside. Within a window metres decide: 200 north (22.3 m) beats 300 east (27.2 m).
// Below latitude 0 the east part counts as 0, so 30 east beats 10 north. At 0 it counts in full,
// so 20 north (2.2 m) beats 30 east (3.3 m).
const NearestCase kNearestCases[] = {
    { "30 east: the first window", kLat, { { 0, 30 } }, 0 },
    { "exactly w east is inside", kLat, { { 0, 40 } }, 0 },
    { "exactly w north is inside", kLat, { { 40, 0 } }, 0 },
    { "exactly w south-west is inside", kLat, { { -40, -40 } }, 0 },
    { "1000 away: the 4000 window", kLat, { { 0, 1000 } }, 0 },
    { "40000 away: the largest window's edge", kLat, { { 0, 40000 } }, 0 },
    { "40001 east is beyond every window", kLat, { { 0, 40001 } }, -1 },
    { "50000 east is not found", kLat, { { 0, 50000 } }, -1 },
    { "50000 west is not found", kLat, { { 0, -50000 } }, -1 },
    { "50000 north is not found", kLat, { { 50000, 0 } }, -1 },
    { "the first window wins over a nearer entry outside it", kLat, { { 40, 0 }, { 0, 41 } }, 0 },
    { "the nearest within a window", kLat, { { 0, 300 }, { 200, 0 } }, 1 },
    { "a tie: the lower index position (west)", kLat, { { 0, 30 }, { 0, -30 } }, 1 },
    { "a tie at one place: the lower record", kLat, { { 0, 20 }, { 0, 20 } }, 0 },
    { "a negative mean latitude counts north-south only", -1000000, { { 0, 30 }, { 10, 0 } }, 0 },
    { "a mean latitude of 0 takes the factor of 0 degrees", 0, { { 0, 30 }, { 20, 0 } }, 1 },
};

// Addresses and establishments get the same positions, so one table serves both searches; estabs
// chooses only the folder name.
std::u16string BuildNearest(const NearestCase& c, bool estabs)
{
    std::vector<geodexbuild::AddressRow> addresses;
    std::vector<geodexbuild::EstabRow> establishments;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        std::int32_t lat = c.baseLat + c.entries[i].north;
        std::int32_t lon = kLon + c.entries[i].east;
        addresses.push_back(
            Address({ "東京都", "霞ヶ丘区", "本町", "１丁目", "１", std::to_string(i) }, lat, lon));
        establishments.push_back(Estab("店" + std::to_string(i), lat, lon));
    }
    return test::BuildIndex(estabs ? "nearest_estab" : "nearest", addresses, establishments);
}

TEST(NearestAddress, Windows)
{
    for (const NearestCase& c : kNearestCases) {
        SCOPED_TRACE(c.what);
        SetIndexFolder(BuildNearest(c, false).c_str());
        GeodexResult result;
        Code code = AddressSearch(Deg(c.baseLat), Deg(kLon), &result);
        // With nothing in the widest window the search gives the bare kNotFound, and the address
        // must be empty.
        if (c.expected < 0) {
            EXPECT_EQ(code, kNotFound);
            EXPECT_EQ(result.address[0], '\0');
            continue;
        }
        ASSERT_EQ(code, kSuccess);
        const Offset& e = c.entries[c.expected];
        EXPECT_EQ(
            test::FromSjis(result.address), "東京都,霞ヶ丘区,本町,１丁目,１," + std::to_string(c.expected));
        EXPECT_EQ(result.latitude, (c.baseLat + e.north) * 0.000001);
        EXPECT_EQ(result.longitude, (kLon + e.east) * 0.000001);
        // The square is cut to a whole number before the root is taken. For 30 east it is 7.37,
        // cut to 7, and the distance is 2.6458 * 0.1 = 0.26458.
        std::uint32_t squared = SquaredDistance(c.baseLat, kLon, c.baseLat + e.north, kLon + e.east);
        EXPECT_EQ(result.distance, std::sqrt(static_cast<double>(squared)) * 0.1);
    }
}

// A row found by its names only (a whole 丁目) has its position there, but no position is
// answered with it, even standing on it.
TEST(NearestAddress, ARowFoundByItsNamesOnlyIsNoAddressOfAPosition)
{
    // positionEntry is cleared after Address has filled the row: the record stays reachable by its
    // names but gets no entry in the position index.
    geodexbuild::AddressRow whole = Address({ "東京都", "霞ヶ丘区", "本町", "１丁目", "＊", "" }, kLat, kLon);
    whole.positionEntry = false;
    // 300 north is outside the first window, so if the whole 丁目 had an entry at the query point it
    // would win with distance 0.
    const auto lot = Address({ "東京都", "霞ヶ丘区", "本町", "１丁目", "１", "１" }, kLat + 300, kLon);
    SetIndexFolder(test::BuildIndex("names_only", { whole, lot }, {}).c_str());
    GeodexResult result;
    ASSERT_EQ(AddressSearch(Deg(kLat), Deg(kLon), &result), kSuccess);
    EXPECT_EQ(test::FromSjis(result.address), "東京都,霞ヶ丘区,本町,１丁目,１,１");

    // The names are in CP932 already, and the pointers stay good because whole outlives the
    // search.
    const char* const names[6] = { whole.names[0].c_str(), whole.names[1].c_str(), whole.names[2].c_str(),
        whole.names[3].c_str(), whole.names[4].c_str(), whole.names[5].c_str() };
    GeodexResult found {};
    ASSERT_EQ(PosByLevelAddr(names, &found), kSuccess);
    EXPECT_EQ(found.latitude, kLat * 0.000001);
    EXPECT_EQ(found.longitude, kLon * 0.000001);
}

// Runs the same table through EstabByPos, whose windows, ties and cosine factor must behave as for
// addresses.
TEST(NearestEstablishment, Windows)
{
    for (const NearestCase& c : kNearestCases) {
        SCOPED_TRACE(c.what);
        SetIndexFolder(BuildNearest(c, true).c_str());
        GeodexResult result;
        Code code = EstabByPos(Deg(c.baseLat), Deg(kLon), &result);
        if (c.expected < 0) {
            EXPECT_EQ(code, kNotFound);
            continue;
        }
        ASSERT_EQ(code, kSuccess);
        EXPECT_EQ(test::FromSjis(result.name), "店" + std::to_string(c.expected));
        // An establishment answer carries its name and position only; id and distance are 0 and
        // the address is empty.
        EXPECT_EQ(result.id, 0);
        EXPECT_EQ(result.distance, 0);
        EXPECT_EQ(result.address[0], '\0');
        EXPECT_EQ(result.latitude, (c.baseLat + c.entries[c.expected].north) * 0.000001);
    }
}

TEST(Distance, ThirtyMicroDegreesEastInMetres)
{
    // 30 micro-degrees of longitude at 35.6 degrees (the table's step below 35.689).
    double metres = 30e-6 * (3.14159265359 / 180) * std::cos(356 * 3.14159265359 / 1800) * 6377397;
    // metres is about 2.715, so the square 7.37 is cut to 7 and the distance to 2.
    EXPECT_EQ(SquaredDistance(kLat, kLon, kLat, kLon + 30), static_cast<std::uint32_t>(metres * metres));
    EXPECT_EQ(Distance(kLat, kLon, kLat, kLon + 30), static_cast<std::uint32_t>(metres));
    EXPECT_EQ(CosineTableEntry(0), 1.0);
    // The argument is in radians. The factor is 0 for negative values and from half pi on, and
    // still above 0 just below half pi.
    EXPECT_EQ(CosineFactor(-0.001), 0);
    EXPECT_EQ(CosineFactor(1.570796326795), 0);
    EXPECT_GT(CosineFactor(1.5707963267), 0);
}

// Fills rows of 20, one micro-degree apart: establishment 25 is 1 north and 5 east of the corner.
std::vector<geodexbuild::EstabRow> Grid(int count)
{
    std::vector<geodexbuild::EstabRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(Estab("店" + std::to_string(i), kLat + i / 20, kLon + i % 20));
    return rows;
}

// All 300 lie within about 2 m of the query point, so the limit on the count, not the range,
// decides what is left out.
TEST(RangeSearch, ADenseAreaGivesExactly256InLongitudeOrder)
{
    auto rows = Grid(300);
    SetIndexFolder(test::BuildIndex("dense", {}, rows).c_str());
    GeodexResult3 list;
    ASSERT_EQ(EstabsByPosAndRange(Deg(kLat + 7), Deg(kLon + 10), 100, &list), kSuccess);
    // 300 is 15 rows of 20, so each longitude holds 15. The first 17 longitudes, 0 to 16, give
    // 255, and the 256th comes from longitude 17, the bound checked at the end.
    ASSERT_EQ(list.Count(), 256u);
    for (std::uint32_t i = 1; i < list.Count(); ++i)
        EXPECT_LE(list.At(i - 1)->longitude, list.At(i)->longitude);
    // The ones left out lie furthest east.
    EXPECT_LE(list.At(255)->longitude, (kLon + 17) * 0.000001 + 1e-9);
}

TEST(RangeSearch, AnEstablishmentAtExactlyTheRangeIsKept)
{
    std::int32_t lat = kLat + 3000;
    std::int32_t lon = kLon + 4000;
    SetIndexFolder(test::BuildIndex("exact", {}, { Estab("駅", lat, lon) }).c_str());
    // Distance gives whole metres, about 492 here. A range of 491 finds nothing and 492 finds the
    // place, so the bound is inclusive.
    std::uint32_t metres = Distance(kLat, kLon, lat, lon);
    GeodexResult3 list;
    // Nothing found is still kSuccess and leaves the list empty, so it can be used again.
    ASSERT_EQ(EstabsByPosAndRange(Deg(kLat), Deg(kLon), metres - 1, &list), kSuccess);
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(EstabsByPosAndRange(Deg(kLat), Deg(kLon), metres, &list), kSuccess);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(test::FromSjis(list.At(0)->name), "駅");
    EXPECT_EQ(list.At(0)->address, "");
    EXPECT_EQ(list.At(0)->latitude, lat * 0.000001);
    EXPECT_EQ(list.At(0)->longitude, lon * 0.000001);
}

// Both places are within 5 m of both query points, yet each search finds only the one on its own
// side of 0: a band is cut at 0 and not carried over to the other sign.
TEST(RangeSearch, TheBandStopsAtBothEndsInsteadOfWrapping)
{
    SetIndexFolder(test::BuildIndex("ends", {}, { Estab("零", 0, 0), Estab("負", -16, -16) }).c_str());
    GeodexResult3 list;
    ASSERT_EQ(EstabsByPosAndRange(Deg(10), Deg(10), 100, &list), kSuccess);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(test::FromSjis(list.At(0)->name), "零");
    ASSERT_EQ(EstabsByPosAndRange(Deg(-10), Deg(-10), 100, &list), kSuccess);
    // The list still holds 零 from the first search; the second adds 負 alone.
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(test::FromSjis(list.At(1)->name), "負");
    EXPECT_DOUBLE_EQ(list.At(1)->latitude, -0.000016);
}

TEST(RangeSearch, NothingInTheBandAppendsNothing)
{
    SetIndexFolder(test::BuildIndex("far", {}, Grid(3)).c_str());
    GeodexResult3 list;
    // Put in first to show that searches add behind what a list holds. Append keeps the bytes as
    // given, so this name is compared without conversion.
    list.Append({ "", "前から", 1, 2 });
    ASSERT_EQ(EstabsByPosAndRange(Deg(kLat + 50000), Deg(kLon), 100, &list), kSuccess);
    // With range 0 only the place at the query point is added. 店1 stays out, although Distance
    // cuts its 0.09 m to 0.
    ASSERT_EQ(EstabsByPosAndRange(Deg(kLat), Deg(kLon), 0, &list), kSuccess);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(0)->name, "前から");
    EXPECT_EQ(test::FromSjis(list.At(1)->name), "店0");
}

// With no entries the nearest searches give kNotFound, while the range search succeeds and adds
// nothing.
TEST(PositionSearch, AnEmptyIndexFindsNothing)
{
    SetIndexFolder(test::BuildIndex("empty", {}, {}).c_str());
    GeodexResult result;
    EXPECT_EQ(AddressSearch(Deg(kLat), Deg(kLon), &result), kNotFound);
    EXPECT_EQ(EstabByPos(Deg(kLat), Deg(kLon), &result), kNotFound);
    GeodexResult3 list;
    EXPECT_EQ(EstabsByPosAndRange(Deg(kLat), Deg(kLon), 1000, &list), kSuccess);
    EXPECT_EQ(list.Count(), 0u);
    // NaN has no value in micro-degrees, and C++ leaves its conversion to an integer undefined;
    // the expected answer is kNotFound as well.
    EXPECT_EQ(AddressSearch(std::nan(""), Deg(kLon), &result), kNotFound);
}

} // namespace
} // namespace geodex
