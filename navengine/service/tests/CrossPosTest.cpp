// The crossing query on the sample town: ahead and behind along 中央通り, through the park's
// path to the next real crossing, to a dead end, the caller's room for links, and the
// answer kept for the starting link.
#include "RouteTestSupport.h"

#include "CallerText.h"
#include "Geodesy.h"
#include "tivtest.h"

#include "codepage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace nve::test {

namespace {

class CrossPos : public RouteTest { };

// The starting values are ones a good answer does not give, such as result -1, so an output the
// engine never set is noticed.
struct Answer {
    int result = -1;
    double startLatitude = 0, startLongitude = 0, crossLatitude = 0, crossLongitude = 0, distance = 0;
    int arrival = -1;
    std::string name;
    int linkCount = 0;
    std::array<int, 64> azimuths {}, kinds {}, attributes {}, oneWays {};
    std::vector<std::string> linkNames;
};

// Makes one crossing query and gathers its many outputs. The link count goes in as the room in the
// arrays and comes back as the number of links at the crossing, which may be larger than the room.
Answer Ask(CNavEngineApp& e, TownPoint at, int heading, int behind, int room = 64)
{
    Answer a;
    char name[kNameBytes];
    // Filled with a letter so that an empty name in the answer means the engine wrote one.
    std::memset(name, 'x', sizeof name);
    std::array<std::array<char, kNameBytes>, 64> names {};
    std::array<char*, 64> namePointers {};
    for (std::size_t i = 0; i < names.size(); ++i)
        namePointers[i] = names[i].data();
    // -7 is no azimuth, so an entry that still holds it was not written by the query.
    a.azimuths.fill(-7);
    a.linkCount = room;
    a.result = e.GetCrossPos(at.latitude, at.longitude, heading, behind, &a.startLatitude, &a.startLongitude,
        &a.crossLatitude, &a.crossLongitude, &a.distance, &a.arrival, name, &a.linkCount, a.azimuths.data(),
        a.kinds.data(), a.attributes.data(), a.oneWays.data(), namePointers.data());
    a.name = tiv::test::Utf8(MbToWide(name));
    // Reads no more names than there was room for: with room 2 and four links, linkCount is 4 but
    // only two names are looked at.
    for (int i = 0; i < std::min(a.linkCount, room); ++i)
        a.linkNames.push_back(tiv::test::Utf8(MbToWide(names[static_cast<std::size_t>(i)].data())));
    // Sorted so that the tests do not depend on the order in which the engine lists the links.
    // Expected lists must therefore be written in the byte order of their UTF-8 text.
    std::sort(a.linkNames.begin(), a.linkNames.end());
    return a;
}

double MetresBetween(double latitude, double longitude, TownPoint p)
{
    return GeoDistance(latitude, longitude, p.latitude, p.longitude);
}

// Headings are in hundredths of a degree clockwise from north, so 9000 is east and 27000 is west.
// links holds the sorted names, with an empty string for a link that has no name.
struct CrossCase {
    const char* what;
    TownPoint at;
    int heading;
    int behind;
    TownPoint crossing;
    double distance;
    const char* name;
    std::vector<std::string> links;
};

TEST_F(CrossPos, FindsTheNextRealCrossing)
{
    CNavEngineApp& e = StartOnTown();
    // The distance is measured along the road, not straight. In the park case the straight line
    // from (225, 10) to (200, 150) is about 142 m, while the way through the park is 376.3 m. The
    // dead end still answers with its end point, but with no name and no links.
    const CrossCase cases[] = {
        { "ahead along 中央通り", Town(-50, 0), 9000, 0, Town(0, 0), 50, "駅前",
            { "中央通り", "駅への通路", "駅前大通り", "駅前大通り" } },
        { "behind", Town(-50, 0), 9000, 1, Town(-100, 0), 50, "商店街入口", { "中央通り", "駅前商店街" } },
        { "the heading chooses the way", Town(-50, 0), 27000, 0, Town(-100, 0), 50, "商店街入口",
            { "中央通り", "駅前商店街" } },
        { "through the park's nodes of one other link", Town(225, 10), 6800, 0, Town(200, 150), 376.3,
            "みどり野中央公園北口交差点", { "", "けやき通り", "公園通り" } },
        { "a dead end", Town(-250, -150), 27000, 0, Town(-300, -150), 50, "", {} },
    };
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = Ask(e, c.at, c.heading, c.behind);
        // The remaining outputs mean nothing after a failed query, so the case stops here.
        ASSERT_EQ(a.result, kOk);
        // Town() is a plane approximation, good to a few metres in a thousand.
        EXPECT_LT(MetresBetween(a.crossLatitude, a.crossLongitude, c.crossing), 1.5);
        EXPECT_LT(MetresBetween(a.startLatitude, a.startLongitude, c.at), 1.5);
        EXPECT_NEAR(a.distance, c.distance, 1.0);
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.linkCount, static_cast<int>(c.links.size()));
        EXPECT_EQ(a.linkNames, c.links);
    }
}

TEST_F(CrossPos, RoomTooSmallGivesOnlyTheCount)
{
    CNavEngineApp& e = StartOnTown();
    // Four links meet at this crossing and there is room for two. The call still succeeds and
    // reports 4, so a caller can ask again with enough room.
    const Answer a = Ask(e, Town(-50, 0), 9000, 0, 2);
    EXPECT_EQ(a.result, kOk);
    EXPECT_EQ(a.linkCount, 4);
    EXPECT_EQ(a.azimuths[0], -7) << "the arrays are left alone";
    const Answer full = Ask(e, Town(-50, 0), 9000, 0);
    EXPECT_NEAR(full.arrival, 9000, 30);
    // North, the station path to the north-east, east and south, seen from the crossing.
    for (int expected : { 0, 5313, 9000, 18000 }) {
        // Compares directions around the circle, within 0.3 degrees. For an expected 0 and an
        // azimuth of 35990, the plain difference is 35990, but 36000 - 35990 = 10 counts as near.
        const auto near = [expected](int azimuth) {
            const int off = std::abs(azimuth - expected) % 36000;
            return std::min(off, 36000 - off) < 30;
        };
        // Exactly one link must lie in each direction, so neither a missing link nor one listed
        // twice passes.
        EXPECT_EQ(std::count_if(full.azimuths.begin(), full.azimuths.begin() + full.linkCount, near), 1)
            << expected;
    }
}

TEST_F(CrossPos, AskingAgainOnTheLinkUsesTheKeptCrossing)
{
    CNavEngineApp& e = StartOnTown();
    const Answer first = Ask(e, Town(-50, 0), 9000, 0);
    // The second point is 20 m further along the same link. The crossing has to be equal to the
    // last bit, not merely close, while the distance is worked out anew from the new point: 30 m
    // instead of 50.
    const Answer again = Ask(e, Town(-30, 0), 9000, 0);
    EXPECT_EQ(again.crossLatitude, first.crossLatitude);
    EXPECT_EQ(again.linkNames, first.linkNames);
    EXPECT_NEAR(again.distance, 30, 1.0);
    // Turning to look behind on the same link must not return the crossing kept for ahead. From
    // -30 back to the crossing at -100 is 70 m.
    const Answer back = Ask(e, Town(-30, 0), 9000, 1);
    EXPECT_EQ(back.name, "商店街入口");
    EXPECT_NEAR(back.distance, 70, 1.0);
}

TEST_F(CrossPos, NoRoadAnswers16WithZeroedOutputs)
{
    CNavEngineApp& e = StartOnTown();
    // This point is 3400 m north of the town's origin, out of reach of its roads.
    const Answer a = Ask(e, Town(0, 3400), 0, 0);
    EXPECT_EQ(a.result, kPartMissing);
    EXPECT_EQ(a.distance, 0);
    EXPECT_EQ(a.crossLatitude, 0);
    EXPECT_EQ(a.name, "");
}

} // namespace

} // namespace nve::test
