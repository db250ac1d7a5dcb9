// The braille map's render: the ground of the cells across the meridian, the order of a cell's
// points, the cell strings, the course and naming rules, the moves, and the roads of a small
// town drawn from the engine's lists.
#include "CompassTestSupport.h"

#include "TownMaps.h"
#include "tivtest.h"

#include <cmath>
#include <numbers>

namespace compass::test {

namespace {

// Degrees for one metre, so that offsets in metres can be added to a position: 250 m east is 250 /
// 90100, about 0.00277 degrees. The eastward factor shrinks with the cosine of the latitude and
// fits just the positions near 35.7 degrees.
constexpr double kNorthPerMetre = 1 / 110946.0;
constexpr double kEastPerMetre = 1 / 90100.0; // at 35.7 degrees north

// Starts the frame for the tests that render through the engine. The cell strings are tested
// without this fixture, since a BrailleMapRow can be filled and built by itself.
class MapRenderTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
    }

    // A 31-cell map of scale metres a cell centred on the position, the marker there too.
    static void Centre(CBrailleMap& map, double latitude, double longitude, int scale, int layers)
    {
        // With 31 columns the middle one is 15, where the marker falls in these tests. The cell's
        // width and height are not set here: Render works out the width, and the tests of the
        // moves set the sizes by hand.
        map.CellCount = BrailleMapRow::kColumns;
        map.Scale = scale;
        map.LayerBits = layers;
        map.CentreLatitude = map.MarkerLatitude = latitude;
        map.CentreLongitude = map.MarkerLongitude = longitude;
    }
};

TEST_F(MapRenderTest, TheCellsAcrossTheMeridian)
{
    // The latitude where 100 m is 0.001 degrees of longitude.
    const double latitude
        = std::acos(100 / (6378140.0 * 0.001 * std::numbers::pi / 180)) * 180 / std::numbers::pi;
    CBrailleMap map;
    Centre(map, latitude, 0.0001, 100, CBrailleMap::kResults);
    // Column 15 reaches from 359.9996 over the meridian to 0.0006. The first two values are the
    // same longitude written in two ways, and 0.0002 lies east of it in the same cell; 0.0007 is
    // already past the edge, in column 16.
    for (double longitude : { 359.9999, -0.0001, 0.0002, 0.0007 })
        map.AddResultPoint(u"点", latitude, longitude);
    ASSERT_EQ(map.Render(), 0);
    EXPECT_NEAR(map.CellWidth, 0.001, 1e-9);
    // The west edge lies 15.5 cells from the centre: 0.0001 - 0.0155 = -0.0154, stored as
    // 359.9846. Edges are kept from 0 to 360, so they do not rise steadily along the row.
    EXPECT_NEAR(map.ColumnEdges[0], 359.9846, 1e-7);
    EXPECT_NEAR(map.ColumnEdges[15], 359.9996, 1e-7);
    EXPECT_NEAR(map.ColumnEdges[16], 0.0006, 1e-7);
    EXPECT_NEAR(map.Row.cellCentres[15].longitude, 0.0001, 1e-12);
    EXPECT_EQ(map.Row.results[15].GetSize(), 3) << "both sides of the meridian";
    EXPECT_EQ(map.Row.results[16].GetSize(), 1);
    EXPECT_EQ(map.Row.markerColumn, 15);
    EXPECT_EQ(map.GetCellString(4)[15], u'\uFF8D') << "three results on the marker";
}

TEST_F(MapRenderTest, PointsOfACellByDistanceFromTheMarker)
{
    const double lat = 35.7, lon = 139.75;
    CBrailleMap map;
    Centre(map, lat, lon, 50, CBrailleMap::kPlacesAndFacilities);
    // Cell 20 is 250 m east; the first two lie as far from the marker, the third nearer.
    map.AddFacilityPoint(u"北の点", lat + 10 * kNorthPerMetre, lon + 250 * kEastPerMetre);
    map.AddFacilityPoint(u"南の点", lat - 10 * kNorthPerMetre, lon + 250 * kEastPerMetre);
    // Added last but expected first, which shows that the distance decides and not the order of
    // adding. At 235 m it is still in cell 20, which reaches from 225 to 275 m.
    map.AddFacilityPoint(u"近い点", lat, lon + 235 * kEastPerMetre);
    // The row is one cell of 50 m high, 25 m to each side of the centre, so a point 40 m north is
    // left out.
    map.AddFacilityPoint(u"行の外", lat + 40 * kNorthPerMetre, lon + 250 * kEastPerMetre);
    map.Render();
    const CArray<NamedPoint>& cell = map.Row.facilities[20];
    ASSERT_EQ(cell.GetSize(), 3);
    EXPECT_EQ(cell[0].name, CString(u"近い点"));
    EXPECT_EQ(cell[1].name, CString(u"北の点"));
    EXPECT_EQ(cell[2].name, CString(u"南の点"));
    EXPECT_EQ(map.GetCellString(1)[20], u'\uFF91');
    // Mask 0 shows no layer, which leaves blanks and the marker's own sign in column 15.
    EXPECT_EQ(map.GetCellString(0), CString(u"               -               "));
}

TEST(MapCellStrings, WhatACellDraws)
{
    struct Case {
        const char* name;
        void (*fill)(BrailleMapRow& row, int column);
        // The sum of the layers shown: 1 for places and facilities, 2 for roads, 4 for results, 8
        // for the route. There is a string for each mask tried here, so one built row serves
        // several choices of layers.
        int mask;
        char16_t elsewhere;
        char16_t onMarker;
    };
    // All kinds of content in one cell. Mask 15 draws the destination; mask 7 lacks the route's
    // bit, and the cell then looks like the one with a result and a landmark, the road giving way
    // to the points.
    const auto destinationOverAll = [](BrailleMapRow& row, int c) {
        row.destinations[c].Add(NamedPoint { u"目的地" });
        row.results[c].Add(NamedPoint { u"結果" });
        row.facilities[c].Add(NamedPoint { u"施設" });
        row.roads[c].Add(MapRoadItem { u"道", u"", 0 });
    };
    const auto resultAndLandmark = [](BrailleMapRow& row, int c) {
        row.results[c].Add(NamedPoint { u"結果" });
        row.facilities[c].Add(NamedPoint { u"施設" });
    };
    const auto twoShapes = [](BrailleMapRow& row, int c) {
        row.roads[c].Add(MapRoadItem { u"東西の道", u"", 2 });
        row.roads[c].Add(MapRoadItem { u"南北の道", u"", 0 });
    };
    // Two names of one spot, a city and its country, must not draw the sign for several items.
    const auto onePlace = [](BrailleMapRow& row, int c) {
        row.places[c].Add(NamedPoint { u"みどり野市" });
        row.places[c].Add(NamedPoint { u"日本" });
    };
    // The shapes differ, 13 on the route and 1 on the road, so the sign tells which list was used:
    // the route's with mask 10, which is 8 + 2, the road's with mask 2.
    const auto routeCorner = [](BrailleMapRow& row, int c) {
        row.routeRoads[c].Add(MapRoadItem { u"道", u"", 13 });
        row.roads[c].Add(MapRoadItem { u"道", u"", 1 });
    };
    const Case cases[] = {
        { "a destination over anything", destinationOverAll, 15, u'\uFF93', u'\uFF93' },
        { "a destination without the route layer", destinationOverAll, 7, u'\uFF91', u'\uFF8D' },
        { "nothing shown by mask 0", destinationOverAll, 0, u' ', u'-' },
        { "a result and a landmark", resultAndLandmark, 5, u'\uFF91', u'\uFF8D' },
        { "the result alone", resultAndLandmark, 4, u'\uFF8F', u'\uFF7E' },
        { "the landmark alone", resultAndLandmark, 1, u'\uFF8F', u'\uFF7E' },
        { "a place is one item", onePlace, 1, u'\uFF8F', u'\uFF7E' },
        { "two shapes in a cell", twoShapes, 2, u'\uFF9A', u'\uFF92' },
        { "the route's shape first", routeCorner, 10, u'\uFF98', u'\uFF90' },
        { "the road under the route layer off", routeCorner, 2, u'\uFF75', u'\uFF8E' },
    };
    for (const Case& c : cases) {
        BrailleMapRow row;
        row.markerColumn = 3;
        // The same content goes into the marker's column and into one far from it, because a cell
        // under the marker has signs of its own.
        c.fill(row, 3);
        c.fill(row, 20);
        row.BuildCellStrings(31);
        EXPECT_EQ(row.cellStrings[c.mask][20], c.elsewhere) << c.name;
        EXPECT_EQ(row.cellStrings[c.mask][3], c.onMarker) << c.name;
        EXPECT_EQ(row.cellStrings[c.mask][4], u' ') << c.name;
        // The string ends after its 31 cells, so the buffer needs room for a 32nd character.
        EXPECT_EQ(row.cellStrings[c.mask][31], 0) << c.name;
    }
}

TEST_F(MapRenderTest, CoursesAndNames)
{
    const double lat = 35.7, lon = 139.75;
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> metres; // east, north
        bool directed;
        int code;
        const char16_t* phrase;
    };
    // An undirected road reads the same from both ends, so one sense is picked: east then south
    // becomes, from its other end, north and then left to the west. A directed one keeps the sense
    // of travel in its phrase, but its code is still that of the undirected shape: west then south
    // has code 10, like north then east.
    const Case cases[] = {
        { "due south", { { 0, 0 }, { 0, -100 } }, false, 0, u"北へ伸びる道" },
        { "north then east", { { 0, 0 }, { 0, 100 }, { 100, 100 } }, false, 10,
            u"北へ伸びてから右折し東へ伸びる道" },
        { "east then south", { { 0, 0 }, { 100, 0 }, { 100, -100 } }, false, 11,
            u"北へ伸びてから左折し西へ伸びる道" },
        { "two turns fold to the whole line", { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 200 } }, false, 1,
            u"北東へ伸びる道" },
        { "west then south on the route", { { 0, 0 }, { -100, 0 }, { -100, -100 } }, true, 10,
            u"西へ向かい、左折し南へ向かう" },
        { "south on the route", { { 0, 0 }, { 0, -100 } }, true, 0, u"南へ向かう" },
        { "southwest on the route", { { 0, 0 }, { -100, -100 } }, true, 1, u"南西へ向かう" },
    };
    for (const Case& c : cases) {
        std::vector<double> latitudes, longitudes;
        for (auto [east, north] : c.metres) {
            latitudes.push_back(lat + north * kNorthPerMetre);
            longitudes.push_back(lon + east * kEastPerMetre);
        }
        MapRoadItem item;
        ASSERT_TRUE(RoadCourse(
            latitudes.data(), longitudes.data(), static_cast<int>(latitudes.size()), c.directed, item))
            << c.name;
        EXPECT_EQ(item.shapeCode, c.code) << c.name;
        EXPECT_EQ(item.shapePhrase, CString(c.phrase)) << c.name;
    }
    MapRoadItem item;
    // A direction needs two points. The result is false, and the item is not to be used.
    EXPECT_FALSE(RoadCourse(&lat, &lon, 1, false, item)) << "one point gives no course";

    struct Name {
        int kind, routeNumber;
        const char16_t* own;
        const char16_t* shown;
    };
    // A numbered road shows its own name with the number in brackets, or the number alone when it
    // has no name. An unnumbered one falls back to its kind just when the name is empty. Kind
    // 10001 adds a particle to the name, and 10002 gives no text even with a name.
    const Name names[] = {
        { 2, 246, u"", u"国道246号" },
        { 2, 246, u"本町通り", u"本町通り(国道246号)" },
        { 5, 0, u"本町通り", u"本町通り" },
        { 5, 0, u"", u"一般道" },
        { 10001, 0, u"駅前", u"駅前の" },
        { 10002, 0, u"駅前", u"" },
        { 4, 11, u"中央通り", u"中央通り(県道11号)" },
    };
    for (const Name& n : names)
        EXPECT_EQ(RoadDisplayName(n.kind, MapRoadKindText(n.kind, n.routeNumber), n.own), CString(n.shown))
            << n.kind;
}

TEST_F(MapRenderTest, MovesStopAtTheLatitudeLimitAndWrapTheMeridian)
{
    CBrailleMap map;
    Centre(map, 79.99, 10, 500, 0);
    // Set by hand because nothing has been rendered yet. Ten cells would lead to 79.99 + 0.045 =
    // 80.035, so the move is cut to exactly 80 and still counts as done; just a move that starts
    // at the limit returns -1.
    map.CellHeight = 0.0045;
    EXPECT_EQ(map.MoveNorth(10), 0);
    EXPECT_EQ(map.CentreLatitude, 80.0);
    // Kept to show that the refused move leaves the edges as they were.
    const double west = map.ColumnEdges[0];
    EXPECT_EQ(map.MoveNorth(1), -1);
    EXPECT_EQ(map.CentreLatitude, 80.0);
    EXPECT_EQ(map.ColumnEdges[0], west) << "no render";

    Centre(map, -79.999, 10, 500, 0);
    map.CellHeight = 0.0045;
    EXPECT_EQ(map.MoveSouth(1), 0);
    EXPECT_EQ(map.CentreLatitude, -80.0);
    EXPECT_EQ(map.MoveSouth(1), -1);

    Centre(map, 35, 359.999, 500, 0);
    map.CellWidth = 0.005;
    // 359.999 + 0.005 = 360.004, which becomes 0.004; the move back gives -0.001, which becomes
    // 359.999.
    map.MoveEast(1);
    EXPECT_NEAR(map.CentreLongitude, 0.004, 1e-9);
    // Set again because the move rendered the map, and the render works out the width anew, about
    // 0.0055 degrees for 500 m at this latitude.
    map.CellWidth = 0.005;
    map.MoveWest(1);
    EXPECT_NEAR(map.CentreLongitude, 359.999, 1e-9);
}

// Roads of a small town: a national road north and south through the centre, a road that goes
// north and turns east inside one cell, an expressway east and west that its switch hides.
constexpr const char* kMapTown = R"(
origin 35.7 139.75 wgs84
node a @0,-200
node b @0,200
link a b kind national route 246 name "駅前通り"
node c @240,-100
node e @400,10
link c e via @240,10 kind prefectural route 8 name "角の道"
node f @-500,-5
node g @-200,-5
link f g kind expressway name "裏通り"
)";

TEST_F(MapRenderTest, RoadsOfATownFromTheEngine)
{
    // The maps must be written before the engine is pointed at their folder.
    WriteTownMaps(kMapTown, u"\\flashdisk\\maptown");
    ASSERT_EQ(NVE_SetMapsFolder("\\flashdisk\\maptown"), 0);
    ASSERT_EQ(NVE_SetWalkerMode(0), 0);

    CBrailleMap map;
    Centre(map, 35.7, 139.75, 50, CBrailleMap::kRoads);
    ASSERT_EQ(map.Render(), 0);
    ASSERT_EQ(map.Row.roads[15].GetSize(), 1);
    EXPECT_EQ(map.Row.roads[15][0].name, CString(u"駅前通り(国道246号)"));
    EXPECT_EQ(map.Row.roads[15][0].shapePhrase, CString(u"北へ伸びる道"));
    ASSERT_EQ(map.Row.roads[20].GetSize(), 1);
    EXPECT_EQ(map.Row.roads[20][0].name, CString(u"角の道(県道8号)"));
    // Cell 20 covers 225 to 275 m east and 25 m to each side of the centre line. The road enters
    // from the south at 240 m, turns at 10 m north and leaves eastward, so the part inside has the
    // shape north then east.
    EXPECT_EQ(map.Row.roads[20][0].shapeCode, 10);
    // Column 7 is eight cells west of the centre, around -400 m, where of the three roads just the
    // expressway runs, from -500 to -200 m.
    EXPECT_FALSE(map.Row.roads[7].IsEmpty()) << "the expressway while its switch is on";
    EXPECT_EQ(map.GetCellString(2)[15], u'\uFF8B');
    EXPECT_EQ(map.GetCellString(2)[20], u'\uFF74');

    map.RoadKindFlags[0] = 0;
    // The switch takes effect with the next render, which fills the row's lists again. The
    // national road in column 15 has to stay.
    map.Render();
    EXPECT_TRUE(map.Row.roads[7].IsEmpty()) << "expressways hidden";
    EXPECT_EQ(map.Row.roads[15].GetSize(), 1);

    // No route: nothing of the route is drawn.
    map.LayerBits = CBrailleMap::kRoute | CBrailleMap::kRoads;
    map.Render();
    for (int c = 0; c < BrailleMapRow::kColumns; ++c)
        EXPECT_TRUE(map.Row.routeRoads[c].IsEmpty() && map.Row.destinations[c].IsEmpty());
}

} // namespace

} // namespace compass::test
