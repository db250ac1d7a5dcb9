/*
 * Checks a track record through its three ways of changing: a fresh start, a step by heading and
 * distance, and a move to a given point. The tests build their own states and read the fields
 * straight back, so none depends on another. Exact comparisons stand where a value must come
 * through unrounded, tolerances where it comes out of the geodesy.
 */
#include "TrackState.h"
#include "Geodesy.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// About 111,133 metres to a degree: 100 metres south of 35 gives the 34.99910017996401 expected
// below.
constexpr double kLatDegPerMetre = 8.998200359928014e-06;

TrackState StartedAt(double lat, double lon, double carry = 0)
{
    TrackState s;
    TrackState_Init(&s, lat, lon, carry);
    return s;
}

TEST(TrackStateTest, ClearAndInit)
{
    TrackState s = StartedAt(35, 139, 7);
    EXPECT_EQ(TrackState_Clear(&s), &s);
    EXPECT_EQ(s.originLat, 0);
    EXPECT_EQ(s.lon, 0);
    EXPECT_EQ(s.carry, 0);
    EXPECT_EQ(TrackState_Clear(nullptr), nullptr);

    // Longitude 181 is brought into range as 181 - 360 = -179, for the origin and the current
    // point alike.
    s = StartedAt(35.5, 181, 2.5);
    EXPECT_EQ(s.originLat, 35.5);
    EXPECT_EQ(s.originLon, -179);
    EXPECT_EQ(s.lat, 35.5);
    EXPECT_EQ(s.lon, -179);
    EXPECT_EQ(s.distance, 0);
    EXPECT_EQ(s.carry, 2.5);
}

TEST(TrackStateTest, AdvanceByHeading)
{
    // Headings count hundredths of a degree clockwise from north, so 9000 is east and 18000 south.
    // The carry is added to: 1 + 0.5 = 1.5.
    TrackState s = StartedAt(35, 139, 1);
    TrackState_Advance(&s, 9000, 50, 0.5);
    EXPECT_EQ(s.lat, 35); // due east leaves the latitude exactly
    EXPECT_GT(s.lon, 139);
    EXPECT_EQ(s.distance, 50);
    EXPECT_EQ(s.carry, 1.5);

    s = StartedAt(35, 139);
    TrackState_Advance(&s, 0, 10, 0);
    EXPECT_NEAR(s.lat, 35 + 10 * kLatDegPerMetre, 1e-12);
    EXPECT_NEAR(s.lon, 139, 1e-12);

    s = StartedAt(35, 139);
    TrackState_Advance(&s, 18000, 100, 0);
    EXPECT_NEAR(s.lat, 34.99910017996401, 1e-12);

    // The origin stays where the track began.
    EXPECT_EQ(s.originLat, 35);
    EXPECT_EQ(s.originLon, 139);
}

TEST(TrackStateTest, ZeroStepChangesOnlyCarry)
{
    TrackState s = StartedAt(35, 139, 1);
    TrackState before = s;
    TrackState_Advance(&s, 12345, 0, 0.25);
    EXPECT_EQ(s.lat, before.lat);
    EXPECT_EQ(s.lon, before.lon);
    EXPECT_EQ(s.distance, 0);
    EXPECT_EQ(s.carry, 1.25);
}

TEST(TrackStateTest, AdvanceAcrossTheDateLineAndOddHeadings)
{
    // The line is 0.0001 degrees away, about 11 metres at the equator, so a step of 100 metres
    // crosses it.
    TrackState s = StartedAt(0, 179.9999);
    double lon = TrackState_Advance(&s, 9000, 100, 0);
    EXPECT_EQ(lon, s.lon);
    EXPECT_LT(s.lon, -179.9);

    // Headings outside 0 .. 35999 stay defined; a full turn more is the same heading.
    TrackState a = StartedAt(35, 139), b = StartedAt(35, 139);
    TrackState_Advance(&a, 4500, 30, 0);
    TrackState_Advance(&b, 4500 + 36000, 30, 0);
    EXPECT_NEAR(a.lat, b.lat, 1e-12);
    EXPECT_NEAR(a.lon, b.lon, 1e-12);
    // The extreme headings only have to give a defined result; the distance still adds up to 30 +
    // 1 + 1 = 32.
    TrackState_Advance(&a, INT_MIN, 1, 0);
    TrackState_Advance(&a, INT_MAX, 1, 0);
    EXPECT_EQ(a.distance, 32);
}

TEST(TrackStateTest, MoveToAddsTheDistance)
{
    // Unlike a step, a move replaces the carry: 3 becomes 4, not 7.
    TrackState s = StartedAt(35, 139, 3);
    EXPECT_EQ(TrackState_MoveTo(&s, 35, 139, 4), 0);
    EXPECT_EQ(s.carry, 4);

    double d = TrackState_MoveTo(&s, 35, 140, 5);
    EXPECT_NEAR(d, 91287.833, 0.0005);
    EXPECT_EQ(s.lon, 140);
    EXPECT_EQ(s.carry, 5);

    TrackState_MoveTo(&s, 36, 500, 6); // 500 is 140 again
    EXPECT_EQ(s.lon, 140);
    EXPECT_NEAR(s.distance, 91287.833 + GeoDistance(35, 140, 36, 140), 0.001);
    EXPECT_EQ(s.originLat, 35);
}

TEST(TrackStateTest, DistanceAndDirectionForward)
{
    EXPECT_EQ(TrackState_Distance(35, 139, 36, 139), GeoDistance(35, 139, 36, 139));
    // The shortest way to a point on the same parallel starts a little north of east: 89.71
    // degrees, not 90.
    EXPECT_EQ(TrackState_Direction(35, 139, 35, 140), 8971);
}

} // namespace
