// The braille map's model: its row, its layers, the items of a cell, the direction-and-distance
// phrase and the move along a bearing (against GeographicLib's direct geodesic).
#include "CompassTestSupport.h"

#include "ToolRun.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace compass::test {

namespace {

// Fills lists, cell text, marker, centres and selection in different columns, so that a member
// left out by Clear shows up.
TEST(BrailleMapModel, AClearedRowHoldsNothing)
{
    BrailleMapRow row;
    row.places[3].Add(NamedPoint { u"駅", 35, 139 });
    row.routeRoads[30].Add(MapRoadItem { u"本町通り", u"北へ伸びる道", 0 });
    row.cellStrings[15][0] = u'⠿';
    row.markerColumn = 15;
    row.markerLatitude = 35;
    row.cellCentres[4] = NamedPoint { u"x", 1, 2 };
    row.selectedPoint = NamedPoint { u"駅", 35, 139 };
    row.Clear();
    // Checks every column, not just the filled ones.
    for (int c = 0; c < BrailleMapRow::kColumns; ++c) {
        EXPECT_TRUE(row.places[c].IsEmpty() && row.routeRoads[c].IsEmpty() && row.results[c].IsEmpty()
            && row.facilities[c].IsEmpty() && row.roads[c].IsEmpty() && row.routeStarts[c].IsEmpty()
            && row.destinations[c].IsEmpty() && row.viaPoints[c].IsEmpty() && row.routeNodes[c].IsEmpty());
        EXPECT_TRUE(row.cellCentres[c].name.IsEmpty());
        EXPECT_EQ(row.cellCentres[c].latitude, 0);
        EXPECT_EQ(row.cellCentres[c].longitude, 0);
    }
    // The cell strings are read through a map, so the cleared row is copied into one. Masks 0 to
    // 15 are all combinations of four layer bits, so a leftover character shows whichever layer
    // holds it.
    CBrailleMap map;
    map.Row = row;
    for (int mask = 0; mask < 16; ++mask)
        EXPECT_TRUE(map.GetCellString(mask).IsEmpty());
    // -1 stands for no marker, because 0 is a column of the row.
    EXPECT_EQ(row.markerColumn, -1);
    EXPECT_EQ(row.markerLatitude, 0);
    EXPECT_TRUE(row.selectedPoint.name.IsEmpty());
    EXPECT_EQ(row.selectedPoint.latitude, 0);
}

// Besides the start values, checks that landmarks are appended to the facility layer and that the
// two point layers are cleared independently.
TEST(BrailleMapModel, ANewMapAndItsLayers)
{
    CBrailleMap map;
    EXPECT_EQ(map.LayerBits, 1);
    EXPECT_EQ(map.RenderedLayerBits, 0);
    for (int flag : map.RoadKindFlags)
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(map.Row.markerColumn, -1);

    CUserPoiList landmarks;
    for (int i = 0; i < 3; ++i) {
        UserPoi landmark;
        landmark.name.Format(u"L%d", i);
        landmark.latitude = 35 + i;
        landmark.longitude = 139;
        landmarks.Records.Add(landmark);
    }
    // Put in before the landmarks, so that replacing the layer instead of appending would give 3
    // points, not 4. The last landmark, L2 at latitude 35 + 2, is then at index 3.
    map.AddFacilityPoint(u"前からの点", 1, 2);
    map.AddLandmarks(landmarks);
    ASSERT_EQ(map.FacilityLayer.GetSize(), 4) << "added after what the layer held";
    EXPECT_EQ(map.FacilityLayer[3].name, CString(u"L2"));
    EXPECT_EQ(map.FacilityLayer[3].latitude, 37);
    map.AddResultPoint(u"結果", 3, 4);
    map.ClearFacilityLayer();
    EXPECT_TRUE(map.FacilityLayer.IsEmpty());
    EXPECT_EQ(map.ResultLayer.GetSize(), 1);
    map.ClearResultLayer();
    EXPECT_TRUE(map.ResultLayer.IsEmpty());
}

// Bearings are in 1/100 degree. A distance of 0 or less gives 現在地 whatever the bearing.
TEST(BrailleMapModel, TheDirectionAndDistancePhrase)
{
    struct Case {
        int metres;
        int bearing;
        const char16_t* phrase;
    };
    // Pairs of values sit on both sides of a switch: 999 and 1000 for metres to kilometres, 2249
    // and 2250 for north to northeast. A remainder of 0 metres is not spoken, as in 2000.
    const Case cases[] = {
        { 0, 9000, u"現在地" },
        { -3, 0, u"現在地" },
        { 999, 9000, u"東999メートル" },
        { 1000, 0, u"北1キロメートル" },
        { 1500, 4500, u"北東1キロ500メートル" },
        { 2000, 27000, u"西2キロメートル" },
        { 10, 33750, u"北10メートル" },
        { 10, 2249, u"北10メートル" },
        { 10, 2250, u"北東10メートル" },
        { 10, 20250, u"南西10メートル" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionDistancePhrase(c.metres, c.bearing), CString(c.phrase))
            << c.metres << " " << c.bearing;
    EXPECT_EQ(DirectionDistancePhrase(35.0, 139.0, 35.0, 139.0), CString(u"現在地"));
    // The factor is the degrees of latitude per metre that MovePositionByBearing uses, so the
    // point lies 2000 such metres north. The measured distance comes out a little below 2000,
    // hence 1キロ; Left(4) cuts off the metres that follow.
    EXPECT_EQ(DirectionDistancePhrase(35.0, 139.0, 35.0 + 2 * 8.998200466551273e-06 * 1000, 139.0).Left(4),
        CString(u"北1キロ"))
        << "about 2 km north, as the engine measures it";
}

// DescribeCellItem returns the text of one item, sets next to the index to ask for afterwards, and
// leaves the described point in Row.selectedPoint.
TEST(BrailleMapModel, TheItemsOfACellCycle)
{
    CBrailleMap map;
    map.MarkerLatitude = map.Row.markerLatitude = 35.0;
    map.MarkerLongitude = map.Row.markerLongitude = 139.0;
    const int cell = 15;
    // The centre lies 0.0001 degrees east of the points, so the selection shows whether it came
    // from an item or from the centre.
    map.Row.cellCentres[cell] = NamedPoint { u"", 35.0, 139.0001 };
    map.Row.destinations[cell].Add(NamedPoint { u"公園", 35.0, 139.0 });
    // With the marker in this cell, 現在地 becomes an item after the destination: two items, so index
    // 2 wraps to the first.
    map.Row.markerColumn = cell;
    int next = 0;
    EXPECT_EQ(map.DescribeCellItem(8, cell, 0, next), CString(u"目的地 公園：現在地"));
    EXPECT_EQ(next, 1);
    EXPECT_EQ(map.Row.selectedPoint.name, CString(u"公園"));
    EXPECT_EQ(map.DescribeCellItem(8, cell, 1, next), CString(u"現在地"));
    EXPECT_EQ(map.Row.selectedPoint.name, CString(u"現在地"));
    EXPECT_EQ(map.DescribeCellItem(8, cell, 2, next), CString(u"目的地 公園：現在地")) << "back to the first";
    EXPECT_EQ(next, 1);
    // The destination belongs to layer bit 8. With bit 1 alone the marker is the sole item, and
    // even index 1000 ends at it.
    EXPECT_EQ(map.DescribeCellItem(1, cell, 0, next), CString(u"現在地")) << "the route's layer is off";
    EXPECT_EQ(map.DescribeCellItem(1, cell, 1000, next), CString(u"現在地"));

    // Places come as name and region: either one selects the place; a road keeps the centre.
    map.Row.markerColumn = -1;
    map.Row.places[cell].Add(NamedPoint { u"みどり野市", 35.0, 139.0 });
    map.Row.places[cell].Add(NamedPoint { u"日本", 35.0, 139.0 });
    map.Row.roads[cell].Add(MapRoadItem { u"本町通り", u"北へ伸びる道", 0 });
    map.Row.results[cell].Add(NamedPoint { u"駅", 35.0, 139.0 });
    struct Case {
        int layers;
        int index;
        const char16_t* text;
        const char16_t* selected;
    };
    // With all three layers on, the order is result (bit 4), name and region (bit 1), then road
    // (bit 2), at indexes 0 to 3. Index 2 reads out the region 日本 but selects みどり野市.
    const Case cases[] = {
        { 7, 0, u"駅：現在地 検索結果 1/1", u"駅" },
        { 7, 2, u"日本：現在地", u"みどり野市" },
        { 7, 3, u"本町通り：北へ伸びる道 1/1", u"" },
        { 3, 0, u"みどり野市：現在地", u"みどり野市" },
        { 2, 0, u"本町通り：北へ伸びる道 1/1", u"" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.DescribeCellItem(c.layers, cell, c.index, next), CString(c.text))
            << c.layers << "/" << c.index;
        EXPECT_EQ(map.Row.selectedPoint.name, CString(c.selected));
    }
    // The last case was a road, so the selection holds the centre's 139.0001 and not the points'
    // 139.0.
    EXPECT_EQ(map.Row.selectedPoint.longitude, 139.0001) << "the cell's centre";
    EXPECT_TRUE(map.DescribeCellItem(7, cell + 1, 0, next).IsEmpty()) << "an empty cell";
    EXPECT_TRUE(map.DescribeCellItem(7, 31, 0, next).IsEmpty()) << "beyond the row";
}

TEST(BrailleMapModel, MovesAlongABearing)
{
    double dlat = 0, dlon = 0;
    MovePositionByBearing(35.0, 139.0, 0, 50, dlat, dlon);
    // Due north the offset is a fixed number of degrees per metre, independent of the latitude.
    EXPECT_DOUBLE_EQ(dlat, 50 * 8.998200466551273e-06);
    EXPECT_NEAR(dlat, 0.00044991, 1e-10);
    EXPECT_NEAR(dlon, 0, 1e-15);
    MovePositionByBearing(35.0, 139.0, 9000, 50, dlat, dlon);
    EXPECT_NEAR(dlat, 0, 1e-15);
    // Due east the distance is measured along the circle of latitude, whose radius is 6378140 m
    // times cos 35°. 50 m there make about 0.000548 degrees, more than the 0.00045 northwards.
    EXPECT_NEAR(dlon, 50 / (6378140 * std::cos(35 * std::numbers::pi / 180)) * 180 / std::numbers::pi, 1e-15);
    EXPECT_NEAR(dlon, 0.00054833, 2e-8);
    // A bearing of 45000 or more gives the offsets of the bearing reduced by 36000.
    for (int bearing : { 45000, 50000, 71999 }) {
        // The three bearings reduce to 9000, 14000 and 35999.
        double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
        MovePositionByBearing(35.0, 139.0, bearing, 120, lat1, lon1);
        MovePositionByBearing(35.0, 139.0, bearing - 36000, 120, lat2, lon2);
        EXPECT_NEAR(lat1, lat2, 1e-12) << bearing;
        EXPECT_NEAR(lon1, lon2, 1e-12) << bearing;
    }
}

// Within 0.5 % of the direct geodesic on the WGS 84 ellipsoid, at Japanese latitudes.
TEST(BrailleMapModel, MovesAgreeWithTheDirectGeodesic)
{
    // Fails instead of skipping, so a machine without the tool cannot report the comparison as
    // passed.
    if (!ToolExists("GeodSolve"))
        FAIL() << "GeodSolve not found: install the Debian package geographiclib-tools";
    struct Move {
        double latitude;
        int bearing;
        double distance;
    };
    std::vector<Move> moves;
    // 4 latitudes, 16 bearings 22.5 degrees apart and 3 distances give 192 moves.
    for (double latitude : { 24.3, 35.0, 43.1, 45.5 })
        for (int bearing = 0; bearing < 36000; bearing += 2250)
            for (double distance : { 10.0, 500.0, 5000.0 })
                moves.push_back({ latitude, bearing, distance });
    std::ostringstream input;
    input.precision(12);
    // One line per move in the tool's order: latitude, longitude, azimuth in degrees, distance in
    // metres. The bearing 2250 becomes 22.5.
    for (const Move& m : moves)
        input << m.latitude << " 139.0 " << m.bearing / 100.0 << " " << m.distance << "\n";
    // A single run answers all moves, in input order, which is why the next loop can read the
    // output alongside the list.
    std::istringstream output(RunTool("GeodSolve -p 9", input.str(), "compass_moves"));
    for (const Move& m : moves) {
        double lat2 = 0, lon2 = 0, azimuth = 0;
        // The azimuth is read just to get past it. The assertion ends the test at the first
        // missing answer, as later ones could not be matched.
        ASSERT_TRUE(output >> lat2 >> lon2 >> azimuth) << "GeodSolve gave no answer";
        double dlat = 0, dlon = 0;
        MovePositionByBearing(m.latitude, 139.0, m.bearing, m.distance, dlat, dlon);
        // The difference as metres on the ground, against the distance moved.
        const double northMetres = (dlat - (lat2 - m.latitude)) * 111000.0;
        // A degree of longitude shrinks with the cosine of the latitude. The round 111000 is
        // enough, because it scales the small difference and not the move itself.
        const double eastMetres
            = (dlon - (lon2 - 139.0)) * 111000.0 * std::cos(m.latitude * std::numbers::pi / 180);
        // The allowance grows with the move: 0.05 m for 10 m, 25 m for 5000 m.
        EXPECT_LE(std::hypot(northMetres, eastMetres), 0.005 * m.distance)
            << m.latitude << " " << m.bearing << " " << m.distance;
    }
}

// Adds nothing to CompassTest; it gives the tests that need a running frame their own suite name.
class BrailleMapsOfTheFrame : public CompassTest { };

TEST_F(BrailleMapsOfTheFrame, StartValuesAtTheWindowsCreation)
{
    // Comes before Frame(), since the values checked are those set when the window is created.
    Start();
    CMainFrame& frame = Frame();
    struct Case {
        int screen;
        int layers;
    };
    // The route map's 9 is bit 8, the layer of the destinations, plus bit 1, the layer of the
    // places.
    for (const Case c :
        { Case { ScreenCurrentMap, 1 }, Case { ScreenPointMap, 4 }, Case { ScreenRouteMap, 9 } }) {
        EXPECT_EQ(frame.MapOfScreen(c.screen).CellCount, 31);
        EXPECT_EQ(frame.MapOfScreen(c.screen).LayerBits, c.layers);
        EXPECT_EQ(frame.MapStateOfScreen(c.screen).scaleIndex, 2);
        // Ties the start index to its scale, so a change in the order of MapScaleTable is noticed.
        EXPECT_EQ(MapScaleTable[frame.MapStateOfScreen(c.screen).scaleIndex], 50);
    }
    // Compares addresses: the main screen must yield the frame's own map, not a copy with equal
    // values.
    EXPECT_EQ(&frame.MapOfScreen(ScreenMain), &frame.CurrentPositionMap);
}

} // namespace

} // namespace compass::test
