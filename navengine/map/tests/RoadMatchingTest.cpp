// Ordinary map matching on roads.txt in both networks, the cache of links around matched
// places, and an independent check on seeded cities: matching in mode 1, with and without
// the cache, finds what a plain scan of every segment finds.
#include "MeshCode.h"
#include "RoadTestMaps.h"

#include "tivtest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

using maptest::GeneratedMaps;
using roadtest::Source;

// Matches positions to links and checks the slot that each match fills, the cached link sets that
// serve radii up to 300 m, and the meshes kept in memory. Hand-placed points on one map cover
// single rules, such as ties, mesh borders and bad input. The last test walks through a generated
// city and compares each match with ScanEverySegment, which reads a database of its own and uses
// no cache. The radius has to be set before a match, as it decides both what is found and whether
// the cache is used.
constexpr int kMatchNorthWest = 533925, kMatchSouthWest = 533915, kMatchSouthEast = 533916;

class RoadMatchingTest : public roadtest::RoadMapsTest {
protected:
    static void SetUpTestSuite() { Generate("roads", "roads.txt"); }

    // Coordinates are written as "east,north" in tens of metres: "-45,38" lies 450 m west and 380
    // m north of the zero point.
    static mapgen::GeoPoint At(const std::string& eastNorth) { return roadtest::RoadsAt(eastNorth); }

    // The two ends of the link in the slot, "-" when nothing was found.
    std::string Matched(int slot)
    {
        // FindMatchSlot turns a slot number such as 100 into its position in the list. The slot
        // itself holds the number of a link, while the database reads end nodes by index, hence
        // the FindLink below.
        const MatchSlot& s = m_net->MatchSlots()[static_cast<std::size_t>(m_net->FindMatchSlot(slot))];
        if (!s.found) return "-";
        const int mesh = roadtest::LoadedMesh(*m_net, s.meshCode);
        const int link = m_net->Database().FindLink(mesh, s.linkNo);
        return roadtest::IdOf(Maps(), s.meshCode, m_net->Database().GetLinkStartNode(mesh, link)) + " "
            + roadtest::IdOf(Maps(), s.meshCode, m_net->Database().GetLinkEndNode(mesh, link));
    }
};

// A link may be stored from either end, so the names are put in text order: "e2 e1" becomes "e1
// e2". The "-" of a miss has no blank and comes back unchanged.
std::string Sorted(const std::string& ends)
{
    const std::size_t blank = ends.find(' ');
    if (blank == std::string::npos) return ends;
    const std::string a = ends.substr(0, blank), b = ends.substr(blank + 1);
    return a < b ? a + " " + b : b + " " + a;
}

TEST_F(RoadMatchingTest, MatchTable)
{
    for (const auto& row : maptest::ReadCases("match_cases.tsv")) {
        ASSERT_EQ(row.size(), 8u);
        SCOPED_TRACE(
            row[0] + " at " + row[1] + " heading " + row[2] + " mode " + row[3] + " radius " + row[4]);
        CRoadNetwork& net = Open(roadtest::SourceOf(row[0]));
        net.SetMatchRadius(std::stoi(row[4]));
        net.SetUseHighway(row[5] == "on" ? kVariantTrue : kVariantFalse);
        const mapgen::GeoPoint p = At(row[1]);
        EXPECT_EQ(
            net.MatchPosition(100, p.lat, p.lon, std::stod(row[2]), std::stoi(row[3])), std::stoi(row[6]));
        EXPECT_EQ(Sorted(Matched(100)), Sorted(row[7]));
        // Checked whatever the match gave: a miss within a radius of up to 300 m has to leave a
        // set behind as well.
        EXPECT_EQ(net.AreaLinkCache().empty(), std::stoi(row[4]) > 300)
            << "the cache serves radii up to 300 m";
    }
}

TEST_F(RoadMatchingTest, TieGoesToTheLinkMetFirst)
{
    for (Source source : { Source::Base, Source::Walker }) {
        SCOPED_TRACE(roadtest::Name(source));
        CRoadNetwork& net = Open(source);
        const int mesh = roadtest::LoadedMesh(net, kMatchNorthWest);
        const int first = net.Database().FindLink(mesh, roadtest::LinkBetween(net, Maps(), "t1", "t2"));
        const int second = net.Database().FindLink(mesh, roadtest::LinkBetween(net, Maps(), "t3", "t4"));
        // The lower index is the link met first in a scan. It is worked out for each source, since
        // the two need not store the links in the same order, and turned back into a link number
        // because that is what the slot holds.
        const int expected = net.Database().GetLinkId(mesh, std::min(first, second));
        const mapgen::GeoPoint p = At("-50,41");
        ASSERT_EQ(net.MatchPosition(100, p.lat, p.lon, 0, 1), 0);
        EXPECT_EQ(net.MatchSlots()[0].linkNo, expected);
        // With the same distance the heading decides nothing either way.
        ASSERT_EQ(net.MatchPosition(100, p.lat, p.lon, 90, 2), 0);
        EXPECT_EQ(net.MatchSlots()[0].linkNo, expected);
    }
}

// The longitude is the mesh rectangle's own east value, so the point lies exactly on the border.
// The road e1 e2 is 5 m away on the west side and has to be found whichever mesh the point itself
// is counted to.
TEST_F(RoadMatchingTest, PointOnTheEastEdgeOfAMesh)
{
    for (Source source : { Source::Base, Source::Walker }) {
        SCOPED_TRACE(roadtest::Name(source));
        CRoadNetwork& net = Open(source);
        const int mesh = roadtest::LoadedMesh(net, kMatchNorthWest);
        double east = 0;
        ASSERT_TRUE(net.Database().Queries().GetMeshRect(mesh, nullptr, &east, nullptr, nullptr));
        const double lat = At("0,60").lat;
        net.SetMatchRadius(30);
        ASSERT_EQ(net.MatchPosition(100, lat, east, 0, 1), 0);
        EXPECT_EQ(net.MatchSlots()[0].meshCode, kMatchNorthWest) << "the mesh west of the edge is scanned";
        EXPECT_EQ(Sorted(Matched(100)), "e1 e2");
        EXPECT_NEAR(roadtest::Metres(lat, east, net.MatchSlots()[0].lat, net.MatchSlots()[0].lon), 5, 1.5);
    }
}

TEST_F(RoadMatchingTest, NewSlotsAndBadPositions)
{
    CRoadNetwork& net = Open(Source::Walker);
    const mapgen::GeoPoint on = At("-41,19.6"), far = At("-200,-100");
    ASSERT_EQ(net.MatchPosition(100, on.lat, on.lon, 0, 1), 0);
    // A miss returns 1, which is no error. It still makes the slot, which then holds the place
    // asked for and -1 in place of a mesh and link.
    EXPECT_EQ(net.MatchPosition(42, far.lat, far.lon, 0, 1), 1);
    ASSERT_EQ(net.MatchSlots().size(), 2u);
    const MatchSlot& s = net.MatchSlots()[1];
    EXPECT_EQ(s.slot, 42) << "a new slot goes at the end";
    EXPECT_EQ(s.found, 0);
    EXPECT_EQ(s.lat, far.lat);
    EXPECT_EQ(s.lon, far.lon);
    EXPECT_EQ(s.meshCode, -1);
    EXPECT_EQ(s.linkNo, -1);
    EXPECT_EQ(s.routeIndex, -1);
    EXPECT_EQ(s.matchCount, 0);
    // The miss in slot 42 does not touch slot 100, which keeps its one match.
    EXPECT_EQ(net.MatchSlots()[0].matchCount, 1);
    // A position that is no position: the slot is made and keeps its contents.
    EXPECT_EQ(net.MatchPosition(100, std::nan(""), on.lon, 0, 1), mapresult::kFail);
    // Slot 7 is new here, so the list grows to three although the call fails.
    EXPECT_EQ(net.MatchPosition(7, on.lat, INFINITY, 0, 2), mapresult::kFail);
    EXPECT_EQ(net.MatchSlots().size(), 3u);
    EXPECT_EQ(net.MatchSlots()[0].found, 1);
    const mapgen::GeoPoint besideB = At("-29.5,28");
    // Mode 2 is the one that weighs the heading, so the bad value really enters the comparison.
    EXPECT_EQ(net.MatchPosition(100, besideB.lat, besideB.lon, std::nan(""), 2), 0)
        << "a heading of no value is north";
}

TEST_F(RoadMatchingTest, CachedSetsAroundMatchedPlaces)
{
    CRoadNetwork& net = Open(Source::Walker);
    net.SetMatchRadius(30);
    const mapgen::GeoPoint a = At("-45,38"), near = At("-35,37"), far = At("60,-20");
    ASSERT_EQ(net.MatchPosition(100, a.lat, a.lon, 0, 1), 0);
    ASSERT_EQ(net.AreaLinkCache().size(), 1u);
    // Adding a set may move the others, so this reference is read only before the next match.
    const AreaLinkSet& set = net.AreaLinkCache()[0];
    EXPECT_LT(set.south, a.lat);
    EXPECT_GT(set.north, a.lat);
    EXPECT_NEAR(roadtest::Metres(set.south, a.lon, set.north, a.lon), 1000, 1);
    net.MatchPosition(100, near.lat, near.lon, 0, 1);
    EXPECT_EQ(net.AreaLinkCache().size(), 1u) << "the set covers the place nearby";
    EXPECT_EQ(net.FindAreaLinkSet(a.lat, a.lon, 300), 0);
    // A set already made also answers radii above 300 m if it reaches far enough. It is 1000 m
    // high, so around its own place 301 m fits and 501 m does not.
    EXPECT_EQ(net.FindAreaLinkSet(a.lat, a.lon, 301), 0);
    EXPECT_EQ(net.FindAreaLinkSet(a.lat, a.lon, 501), -1);
    EXPECT_EQ(net.FindAreaLinkSet(far.lat, far.lon, 301), -1);
    EXPECT_EQ(net.AreaLinkCache().size(), 1u) << "no set is made for radii above 300 m";
    // The same place as above, now with a radius small enough for a set to be made; it goes behind
    // the first.
    EXPECT_EQ(net.FindAreaLinkSet(far.lat, far.lon, 30), 1);
    ASSERT_EQ(net.AreaLinkCache().size(), 2u);
    // A set lists the meshes that have links within 600 m of its place.
    std::vector<int> codes;
    // The place is 380 m north of the mesh row border, so the southern mesh is listed too,
    // although the match looked only 30 m around.
    for (const MeshLinkList& list : net.AreaLinkCache()[0].meshes)
        codes.push_back(list.meshCode);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int> { kMatchSouthWest, kMatchNorthWest }));
    ASSERT_EQ(net.AreaLinkCache()[1].meshes.size(), 1u);
    EXPECT_EQ(net.AreaLinkCache()[1].meshes[0].meshCode, kMatchSouthEast);
    // Keeping meshes around a place keeps the sets that contain it, and the meshes within
    // 500 m (a radius of 100 counts as 500): the mesh south of the place, 380 m away, stays.
    ASSERT_EQ(net.LoadMeshesInArea(
                  0, At("2100,2100").lat, At("-100,-100").lat, At("2100,2100").lon, At("-100,-100").lon),
        0);
    const double lats[] = { a.lat }, lons[] = { a.lon };
    const int radii[] = { 100 };
    EXPECT_EQ(net.KeepMeshesAround(lats, lons, radii, 1), 0);
    // The set around the far place does not contain the kept one, so it goes.
    EXPECT_EQ(net.AreaLinkCache().size(), 1u);
    codes.clear();
    for (int i = 0; i < net.Database().GetMeshCount(); ++i)
        codes.push_back(net.Database().GetMeshCode(i));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int> { kMatchSouthWest, kMatchNorthWest }));
    EXPECT_EQ(net.KeepMeshesAround(nullptr, lons, radii, 1), mapresult::kPointer);
}

// The second place is 390 m south and 50 m east of the first, inside the reach of its set but in
// the next mesh. If the set held only links of the mesh around the first place, u1 u2 would not be
// found.
TEST_F(RoadMatchingTest, ASetCoversMeshesLoadedAfterIt)
{
    for (Source source : { Source::Base, Source::Walker }) {
        SCOPED_TRACE(roadtest::Name(source));
        CRoadNetwork& net = Open(source);
        net.SetMatchRadius(30);
        // 380 m north of the mesh row border, then 10 m south of it: the same set answers.
        const mapgen::GeoPoint north = At("-45,38"), south = At("-40,-1");
        ASSERT_EQ(net.MatchPosition(100, north.lat, north.lon, 0, 1), 0);
        ASSERT_EQ(net.MatchPosition(100, south.lat, south.lon, 0, 1), 0);
        EXPECT_EQ(net.AreaLinkCache().size(), 1u);
        EXPECT_EQ(Sorted(Matched(100)), "u1 u2");
    }
}

// --- The independent check ---

struct Nearest {
    // The score picks the segment and the distance is what a slot is compared with; without a
    // heading they are equal. The huge starting values let the first accepted segment win, and
    // they make an empty scan count as a miss, since 1e300 is within no radius.
    double score = 1e300;
    double distance = 1e300;
    int meshCode = 0;
    int link = 0;
    // Set when a different link has the same best score, so that the choice of link cannot be
    // checked.
    bool tied = false;
};

// Every segment of every mesh of the maps, plainly: the nearest (heading -1), or the best
// score of distance and angle to the heading (1/100 degree) within the radius.
Nearest ScanEverySegment(const CMeshDatabase& db, double lat, double lon, int heading = -1, double radius = 0)
{
    Nearest best;
    // Links of fewer than two points have no segment, and the innermost loop passes over them.
    for (int mesh = 0; mesh < db.GetMeshCount(); ++mesh)
        for (int link = 0; link < db.GetLinkCount(mesh); ++link)
            for (int k = 0; k + 1 < db.GetLinkPointCount(mesh, link); ++k) {
                double fLat = 0, fLon = 0;
                ProjectOnSegment(db.GetLinkPointLatitude(mesh, link, k),
                    db.GetLinkPointLongitude(mesh, link, k), db.GetLinkPointLatitude(mesh, link, k + 1),
                    db.GetLinkPointLongitude(mesh, link, k + 1), lat, lon, &fLat, &fLon);
                const double d = GeoDistance(lat, lon, fLat, fLon);
                double score = d;
                if (heading >= 0) {
                    const int azimuth = GeoDirection(db.GetLinkPointLatitude(mesh, link, k),
                        db.GetLinkPointLongitude(mesh, link, k), db.GetLinkPointLatitude(mesh, link, k + 1),
                        db.GetLinkPointLongitude(mesh, link, k + 1));
                    // Only the angle between the two lines counts, not the way along the road.
                    // Heading 35000 with azimuth 500 gives 1500, or 15 degrees; heading 9000 with
                    // azimuth 27000 gives 54000 % 18000 = 0. A gap of 17000 is then folded to
                    // 1000.
                    int gap = (36000 - heading + azimuth) % 18000;
                    if (gap > 9000) gap = 18000 - gap;
                    // Segments 45 degrees or more off the heading are out. The radius is applied
                    // here only when there is a heading; otherwise the caller compares the
                    // distance with it.
                    if (gap >= 4500 || d > radius) continue;
                    // The angle is charged in metres: 30 degrees off at a radius of 30 m adds 3000
                    // * 30 / 18000 = 5 m. As the gap stays below 4500, less than a quarter of the
                    // radius is added.
                    score += gap * radius / 18000;
                }
                const int code = db.GetMeshCode(mesh), id = db.GetLinkId(mesh, link);
                // Two segments of one link that meet at a shape point often score the same, which
                // is no tie, so the mesh or the link has to differ. The test needs the old best
                // and so comes before the update.
                if (std::fabs(score - best.score) < 1e-9 && (code != best.meshCode || id != best.link))
                    best.tied = true;
                // A better score also clears the tie, as it no longer matters that two worse links
                // were equal. The margin of 1e-9 keeps rounding from replacing the link met first.
                if (score < best.score - 1e-9) best = { score, d, code, id, false };
            }
    return best;
}

TEST(RoadMatchingOracleTest, TheNearestSegmentOrTheBestAlongTheHeading)
{
    const std::uint32_t seed = tiv::test::Seed();
    // A city of 12 x 12 crossings across the corner of four meshes.
    const GeneratedMaps g = maptest::Generate("oracle",
        "origin 35.496 139.745\n"
        "grid seed 1 size 12x12 spacing 80 jitter 0.3 shape 3 main 0.2 footpath 0.1 notguided 0.1\n",
        {}, seed);
    for (Source source : { Source::Base, Source::Walker }) {
        SCOPED_TRACE(roadtest::Name(source));
        CMeshDatabase all;
        const std::u16string folder = source == Source::Base ? g.Mrd() : g.Mrx();
        const MeshDataKind kind = source == Source::Base ? MeshDataKind::BaseMap : MeshDataKind::Pedestrian;
        ASSERT_EQ(all.Open(folder, kind), 1);
        // All four meshes are loaded up front, so the plain scan does not depend on which meshes
        // the network has loaded so far.
        ASSERT_EQ(all.LoadMeshesInRect(folder, kind, 35.6, 35.4, 139.9, 139.6), 1);
        ASSERT_EQ(all.GetMeshCount(), 4);
        for (const auto& [radius, mode] :
            { std::pair { 400, 1 }, { 10, 1 }, { 30, 1 }, { 400, 2 }, { 30, 2 } }) {
            SCOPED_TRACE(std::to_string(radius) + " m, mode " + std::to_string(mode));
            CRoadNetwork net;
            roadtest::OpenAsEngine(net, g, source);
            // 10 m is the radius a new network starts with, so this pair runs on the default.
            if (radius != 10) net.SetMatchRadius(radius);
            // Seeded again for each pair, so a walk does not depend on the pairs run before it.
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> step(-0.0006, 0.0006);
            double lat = 35.5, lon = 139.75;
            int found = 0;
            for (int i = 0; i < 250; ++i) {
                // A step is at most 0.0006 degrees, about 67 m northwards, so many places fall
                // within a set made for an earlier one and the cache gets reused. The clamp holds
                // the walk around the city.
                lat = std::clamp(lat + step(random), 35.495, 35.505);
                lon = std::clamp(lon + step(random), 139.744, 139.756);
                // The scan takes hundredths of a degree and the match whole degrees: 9000 here is
                // passed on as 90.0.
                const int heading = mode == 1 ? -1 : static_cast<int>(random() % 360) * 100;
                const Nearest want = ScanEverySegment(all, lat, lon, heading, radius);
                const int result = net.MatchPosition(100, lat, lon, mode == 1 ? 0 : heading / 100.0, mode);
                const MatchSlot& s = net.MatchSlots()[0];
                ASSERT_EQ(result, want.distance <= radius ? 0 : 1) << "at " << lat << "," << lon;
                if (result != 0) continue;
                ++found;
                // Links tied in mode 1 are equally far away, so the distance can be checked even
                // then. With a heading, equal scores may mix distance and angle differently, and a
                // tie says nothing about the distance.
                if (mode == 1 || !want.tied) {
                    EXPECT_NEAR(GeoDistance(lat, lon, s.lat, s.lon), want.distance, 1e-9)
                        << "at " << lat << "," << lon;
                }
                if (!want.tied) {
                    EXPECT_EQ(s.meshCode, want.meshCode);
                    EXPECT_EQ(s.linkNo, want.link);
                }
            }
            // Misses skip the checks of the slot, so a walk with hardly a match would prove
            // little.
            EXPECT_GT(found, 20);
            EXPECT_EQ(net.AreaLinkCache().empty(), radius > 300);
        }
    }
}

} // namespace
