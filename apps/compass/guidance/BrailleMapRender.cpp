// The braille map's render: the ground of each cell, what lies in it, and the character that
// draws it.
#include "BrailleMap.h"

#include "CityLocationTable.h"
#include "NarrowText.h"
#include "NavEngine.h"
#include "Vocabulary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace map_render {

constexpr double kPoleLimit = 80.0;
constexpr char16_t kBlank = u' ';
// Matches no row of kShapeChars, so ShapeChar falls back to kOtherShapeChars for it.
constexpr int kOtherShape = -1;

const char16_t* const kEightPointNames[8]
    = { u"北", u"北東", u"東", u"南東", u"南", u"南西", u"西", u"北西" };

// A shape code with two characters, one for the marker's column and one for the others, so the
// marker can still be told apart on a road.
struct ShapeChars {
    int code;
    char16_t marker;
    char16_t elsewhere;
};

// Codes 0 to 3 are the straight axes that RoadCourse gets from a direction modulo 4; 10 to 13 are
// the corners of the two tables below.
constexpr ShapeChars kShapeChars[] = {
    { 0, u'\uFF8B', u'\uFF72' },
    { 1, u'\uFF8E', u'\uFF75' },
    { 2, u'\uFF8C', u'\uFF73' },
    { 3, u'\uFF8F', u'\uFF97' },
    { 10, u'\uFF8D', u'\uFF74' },
    { 11, u'\uFF91', u'\uFF99' },
    { 12, u'\uFF93', u'\uFF9B' },
    { 13, u'\uFF90', u'\uFF98' },
};
constexpr ShapeChars kOtherShapeChars { kOtherShape, u'\uFF92', u'\uFF9A' };

// A corner: the first and last of the four main directions (0 north, 2 east, 4 south, 6 west).
struct Corner {
    int first;
    int last;
    int code;
    const char16_t* phrase;
};

// A road has no direction of travel, so each corner stands twice, once for each order of its
// points. North then east (0, 2) read backwards is west then south (6, 4); both rows carry code 10
// and the same phrase.
constexpr Corner kRoadCorners[] = {
    { 0, 2, 10, u"北へ伸びてから右折し東へ伸びる道" },
    { 6, 4, 10, u"北へ伸びてから右折し東へ伸びる道" },
    { 0, 6, 11, u"北へ伸びてから左折し西へ伸びる道" },
    { 2, 4, 11, u"北へ伸びてから左折し西へ伸びる道" },
    { 2, 0, 12, u"南へ伸びてから右折し西へ伸びる道" },
    { 4, 6, 12, u"南へ伸びてから右折し西へ伸びる道" },
    { 4, 2, 13, u"南へ伸びてから左折し東へ伸びる道" },
    { 6, 0, 13, u"南へ伸びてから左折し東へ伸びる道" },
};

// A route is travelled one way, so the two orders of a corner have their own phrases but share the
// code of kRoadCorners.
constexpr Corner kRouteCorners[] = {
    { 0, 2, 10, u"北へ向かい、右折し東へ向かう" },
    { 0, 6, 11, u"北へ向かい、左折し西へ向かう" },
    { 2, 4, 11, u"東へ向かい、右折し南へ向かう" },
    { 2, 0, 12, u"東へ向かい、左折し北へ向かう" },
    { 4, 2, 13, u"南へ向かい、左折し東へ向かう" },
    { 4, 6, 12, u"南へ向かい、右折し西へ向かう" },
    { 6, 4, 10, u"西へ向かい、左折し南へ向かう" },
    { 6, 0, 13, u"西へ向かい、右折し北へ向かう" },
};

// Kinds named by their kind text alone.
constexpr int kKindTextOnly[] = { 10002, 10004, 10005, 10010, 10100, 10200, 10300, 10400 };

const char16_t* const kRoadKindTexts[6]
    = { u"高速道路", u"都市高速", u"国道", u"主要県道", u"県道", u"一般道" };

int Direction(double lat0, double lon0, double lat1, double lon1)
{
    return MapDirectionIndex(NVE_GetGeoDir(lat0, lon0, lat1, lon1));
}

// The code shared by every road of a list, kOtherShape when they differ or it has no character.
int CommonShape(const CArray<MapRoadItem>& roads)
{
    // Reads the first entry unchecked, so the list must not be empty; BuildCellStrings tests that
    // before calling.
    const int code = roads[0].shapeCode;
    for (INT_PTR i = 1; i < roads.GetSize(); ++i)
        if (roads[i].shapeCode != code) return kOtherShape;
    return code;
}

char16_t ShapeChar(int code, bool markerColumn)
{
    const ShapeChars* chars = &kOtherShapeChars;
    for (const ShapeChars& row : kShapeChars)
        if (row.code == code) chars = &row;
    return markerColumn ? chars->marker : chars->elsewhere;
}

double IntoCircle(double longitude)
{
    // Corrects by one turn at most, which is enough from -360 up to but not including 720: -0.5
    // becomes 359.5 and 360.2 becomes 0.2.
    if (longitude < 0) return longitude + 360;
    if (longitude >= 360) return longitude - 360;
    return longitude;
}

// Inserts before the first entry farther away; equal distances keep their arrival order.
int InsertionIndex(const std::vector<int>& distances, int distance)
{
    // The distances must be in ascending order. For 10, 20, 20, 30 a new 20 gets index 3, behind
    // the other two.
    return static_cast<int>(
        std::upper_bound(distances.begin(), distances.end(), distance) - distances.begin());
}

CString EngineName(const char (&name)[64])
{
    // The length is bounded by the array, so a name that fills all 64 bytes without a terminator
    // is not read past its end.
    return WideOf(std::string(name, strnlen(name, sizeof name)).c_str());
}

// Deleters for std::unique_ptr: each engine list goes back through its own release call, even
// after an early continue or return.
struct RoadListRelease {
    void operator()(RoadList* list) const { NVE_ReleaseRoads(list); }
};
struct RouteRoadListRelease {
    void operator()(RouteRoadList* list) const { NVE_ReleaseRouteRoad(list); }
};
struct RoutePointListRelease {
    void operator()(RoutePointList* list) const { NVE_ReleaseRoutePoints(list); }
};

} // namespace map_render

int MapDirectionIndex(int bearing)
{
    // The bearing is in hundredths of a degree. Dividing by 1125 counts steps of 11.25 degrees,
    // and adding 2 before dividing by 4 centres each sector on its point: 2249 gives 3 / 4 = 0,
    // north, 2250 gives 4 / 4 = 1, north-east, and 33750 gives 8, which the modulo turns back to
    // north.
    const int index = ((bearing / 1125) + 2) / 4 % 8;
    return index < 0 ? index + 8 : index;
}

CString MapRoadKindText(int kind, int routeNumber)
{
    CString text;
    // A kind outside 0 to 5 leaves the text empty, but a number above 0 is still appended, so the
    // result can be the number alone.
    if (kind >= 0 && kind <= 4)
        text = RoadClassNames[kind];
    else if (kind == 5)
        text = u"一般道";
    if (routeNumber > 0) {
        CString number;
        number.Format(u"%d号", routeNumber);
        text += number;
    }
    return text;
}

CString RoadDisplayName(int kind, const CString& kindText, const CString& name)
{
    if (std::find(std::begin(map_render::kKindTextOnly), std::end(map_render::kKindTextOnly), kind)
        != std::end(map_render::kKindTextOnly))
        return kindText;
    if (name.IsEmpty()) return kindText;
    // Kind 5 goes by its bare name; a kind that passes all the tests here gets its text in
    // brackets, as in 中央通り(県道12号).
    if (kind == 5) return name;
    if (kind == 10001) return name + u"の" + kindText;
    // A kind without a text has nothing to put in brackets.
    if (kindText.IsEmpty()) return name;
    return name + u"(" + kindText + u")";
}

// Reduces a line of points to a shape code and a phrase. Exactly one change of direction that
// stands in the corner table makes a corner; any other line is described by the direction from its
// first point to its last. With fewer than two points item stays untouched.
bool RoadCourse(
    const double* latitudes, const double* longitudes, int count, bool directed, MapRoadItem& item)
{
    if (count < 2) return false;
    const int first = map_render::Direction(latitudes[0], longitudes[0], latitudes[1], longitudes[1]);
    int last = first, turns = 0;
    for (int i = 1; i + 1 < count; ++i) {
        const int d = map_render::Direction(latitudes[i], longitudes[i], latitudes[i + 1], longitudes[i + 1]);
        // Compares neighbouring segments. North, north, east has one change and is a corner;
        // north, north-east, east has two and is described by its ends alone.
        if (d != last) ++turns;
        last = d;
    }
    if (turns == 1) {
        for (const map_render::Corner& corner :
            directed ? map_render::kRouteCorners : map_render::kRoadCorners) {
            if (corner.first != first || corner.last != last) continue;
            item.shapeCode = corner.code;
            item.shapePhrase = corner.phrase;
            return true;
        }
    }
    const int whole
        = map_render::Direction(latitudes[0], longitudes[0], latitudes[count - 1], longitudes[count - 1]);
    // Opposite directions share an axis: 5, south-west, and 1, north-east, both give code 1. Only
    // a route's phrase keeps the full direction.
    item.shapeCode = whole % 4;
    item.shapePhrase.Format(directed ? u"%sへ向かう" : u"%sへ伸びる道",
        map_render::kEightPointNames[directed ? whole : whole % 4]);
    return true;
}

// Draws the row once for each of 16 layer combinations, from the lists the Add methods filled. Bit
// 8 lets in the route, 4 the results, 2 the roads and 1 the places and facilities.
void BrailleMapRow::BuildCellStrings(int cells)
{
    cells = std::clamp(cells, 0, kColumns);
    for (int j = 0; j < cells; ++j) {
        const bool marker = j == markerColumn;
        char16_t route = 0;
        // The first list that isn't empty decides the route's character: destination, start, via
        // point, node, then road. A node takes the character of mixed shapes.
        if (!destinations[j].IsEmpty())
            route = u'\uFF93';
        else if (!routeStarts[j].IsEmpty())
            route = u'\uFF7D';
        else if (!viaPoints[j].IsEmpty())
            route = u'\uFF82';
        else if (!routeNodes[j].IsEmpty())
            route = map_render::ShapeChar(map_render::kOtherShape, marker);
        else if (!routeRoads[j].IsEmpty())
            route = map_render::ShapeChar(map_render::CommonShape(routeRoads[j]), marker);
        const int resultCount = static_cast<int>(results[j].GetSize());
        // A place is two entries, its name and its region.
        const int pointCount = static_cast<int>(places[j].GetSize() / 2 + facilities[j].GetSize());
        const char16_t road
            = roads[j].IsEmpty() ? 0 : map_render::ShapeChar(map_render::CommonShape(roads[j]), marker);
        // Route, points, road and marker are tried in this order, each while the cell is still
        // blank. With two results and one place, mask 5 counts 3 and shows the character for
        // several, while mask 1 counts 1 and shows the one for a single point.
        for (int m = 0; m < 16; ++m) {
            char16_t c = map_render::kBlank;
            if ((m & 8) && route) c = route;
            if (c == map_render::kBlank && (m & 5)) {
                const int count = ((m & 4) ? resultCount : 0) + ((m & 1) ? pointCount : 0);
                if (count >= 1)
                    c = marker ? (count == 1 ? u'\uFF7E' : u'\uFF8D') : (count == 1 ? u'\uFF8F' : u'\uFF91');
            }
            if (c == map_render::kBlank && (m & 2) && road) c = road;
            if (c == map_render::kBlank && marker) c = u'-';
            cellStrings[m][j] = c;
        }
    }
    // With kColumns cells this writes index kColumns, so the strings need one character more than
    // there are columns.
    for (auto& string : cellStrings)
        string[cells] = 0;
}

// Rebuilds the whole row from the centre, scale and layer bits. The edges and cell centres come
// first because the Add methods sort by them, and the strings last because they read the filled
// lists.
int CBrailleMap::Render()
{
    const int n = std::clamp(CellCount, 0, BrailleMapRow::kColumns);
    double unused = 0;
    // One step of Scale north and one east (bearing 9000) give the cell's size in degrees. The
    // width changes with the latitude, so both are taken anew at each render.
    MovePositionByBearing(CentreLatitude, CentreLongitude, 0, Scale, CellHeight, unused);
    MovePositionByBearing(CentreLatitude, CentreLongitude, 9000, Scale, unused, CellWidth);
    RowSouth = CentreLatitude - CellHeight * 0.5;
    RowNorth = RowSouth + CellHeight;
    ColumnEdges[0] = CentreLongitude - n * CellWidth * 0.5;
    // The edges stay within the circle, so one can be smaller than the edge to its west. With
    // centre 0, width 1 and 4 cells they are 358, 359, 0, 1 and 2.
    if (ColumnEdges[0] < 0) ColumnEdges[0] += 360;
    for (int i = 0; i < n; ++i) {
        ColumnEdges[i + 1] = ColumnEdges[i] + CellWidth;
        if (ColumnEdges[i + 1] >= 360) ColumnEdges[i + 1] -= 360;
    }
    Row.Clear();
    for (int i = 0; i < n; ++i)
        Row.cellCentres[i] = NamedPoint { CString(), CentreLatitude,
            map_render::IntoCircle((i - n / 2) * CellWidth + CentreLongitude) };

    // Runs whatever the layer bits are, because it also finds the marker's column.
    AddPlacesToRow();
    if (LayerBits & kRoute) AddRouteToRow();
    if (LayerBits & kResults) AddResultsToRow();
    if (LayerBits & kPlacesAndFacilities) AddFacilitiesToRow();
    if (LayerBits & kRoads) AddRoadsToRow();
    RenderedLayerBits = LayerBits;
    Row.markerLatitude = MarkerLatitude;
    Row.markerLongitude = MarkerLongitude;
    Row.BuildCellStrings(n);
    return 0;
}

// The step uses CellHeight from the last Render, so the map must have been rendered once before a
// move.
int CBrailleMap::MoveNorth(unsigned cells)
{
    // At the limit nothing is rendered. Short of it the step is cut: from 79.5, two cells of 0.5
    // reach 80, not 80.5.
    if (CentreLatitude == map_render::kPoleLimit) return -1;
    CentreLatitude = std::min(CentreLatitude + cells * CellHeight, map_render::kPoleLimit);
    return Render();
}

int CBrailleMap::MoveSouth(unsigned cells)
{
    if (CentreLatitude == -map_render::kPoleLimit) return -1;
    CentreLatitude = std::max(CentreLatitude - cells * CellHeight, -map_render::kPoleLimit);
    return Render();
}

int CBrailleMap::MoveEast(unsigned cells)
{
    CentreLongitude += cells * CellWidth;
    if (CentreLongitude >= 360) CentreLongitude -= 360;
    return Render();
}

int CBrailleMap::MoveWest(unsigned cells)
{
    CentreLongitude -= cells * CellWidth;
    if (CentreLongitude < 0) CentreLongitude += 360;
    return Render();
}

namespace map_render {

// The first of cells columns whose edges hold the longitude, the one across the meridian
// taking both sides; -1 for none.
int ColumnHolding(const double* edges, int cells, double longitude)
{
    for (int i = 0; i < cells; ++i) {
        const double west = edges[i], east = edges[i + 1];
        // A column holds its west edge but not its east one, so a longitude on a shared edge
        // belongs to one column. From 359.5 to 0.5 west is greater than east, and then 359.8 and
        // 0.2 both match.
        if (west <= east ? (west <= longitude && longitude < east) : (longitude >= west || longitude < east))
            return i;
    }
    return -1;
}

} // namespace map_render

int CBrailleMap::CellOf(double latitude, double longitude) const
{
    // The south edge belongs to the row and the north one does not; a latitude that is not a
    // number is turned away too.
    if (!(RowSouth <= latitude && latitude < RowNorth)) return -1;
    return map_render::ColumnHolding(
        ColumnEdges, std::clamp(CellCount, 0, BrailleMapRow::kColumns), map_render::IntoCircle(longitude));
}

int CBrailleMap::PlainCellOf(double latitude, double longitude) const
{
    if (!(RowSouth <= latitude && latitude < RowNorth)) return -1;
    const int n = std::clamp(CellCount, 0, BrailleMapRow::kColumns);
    for (int i = 0; i < n; ++i)
        if (ColumnEdges[i] <= longitude && longitude < ColumnEdges[i + 1]) return i;
    return -1;
}

bool CBrailleMap::CrossesCentre(int cell, double lat0, double lon0, double latN, double lonN) const
{
    // An end on the line counts with the side below it: 34.9 to 35.1 crosses 35.0, 35.0 to 35.1
    // does too, and 34.9 to 35.0 does not. Swapping the ends changes nothing.
    const auto crosses
        = [](double a, double b, double line) { return (a <= line && b > line) || (a > line && b <= line); };
    // Either centre line will do, the row's latitude or the cell's longitude; a road with both
    // ends in the same quarter of the cell is left out.
    return crosses(lat0, latN, CentreLatitude) || crosses(lon0, lonN, Row.cellCentres[cell].longitude);
}

void CBrailleMap::AddPlacesToRow()
{
    const int n = std::clamp(CellCount, 0, BrailleMapRow::kColumns);
    if (CityTable) {
        // Runs parallel to Row.places with the same indexes, so the spot for a new entry can be
        // found by its distance from the marker, cut to whole metres.
        std::vector<int> distances[BrailleMapRow::kColumns];
        for (const CityLocationRow& place : CityTable->Rows) {
            const int cell = CellOf(place.latitude, place.longitude);
            if (cell < 0) continue;
            const int distance = static_cast<int>(
                NVE_GetGeoDistance(MarkerLatitude, MarkerLongitude, place.latitude, place.longitude));
            // Each place is two entries of one distance: insertion indexes stay even.
            const int at = map_render::InsertionIndex(distances[cell], distance);
            distances[cell].insert(distances[cell].begin() + at, 2, distance);
            Row.places[cell].InsertAt(at, NamedPoint { place.city, place.latitude, place.longitude });
            Row.places[cell].InsertAt(at + 1, NamedPoint { place.region, place.latitude, place.longitude });
        }
    }
    if (RowSouth <= MarkerLatitude && MarkerLatitude < RowNorth)
        Row.markerColumn = static_cast<int8_t>(map_render::ColumnHolding(ColumnEdges, n, MarkerLongitude));
}

void CBrailleMap::AddResultsToRow()
{
    for (const NamedPoint& point : ResultLayer) {
        const int cell = CellOf(point.latitude, point.longitude);
        if (cell >= 0) Row.results[cell].Add(point);
    }
}

void CBrailleMap::AddFacilitiesToRow()
{
    std::vector<int> distances[BrailleMapRow::kColumns];
    for (const NamedPoint& point : FacilityLayer) {
        const int cell = CellOf(point.latitude, point.longitude);
        if (cell < 0) continue;
        const int distance = static_cast<int>(
            NVE_GetGeoDistance(MarkerLatitude, MarkerLongitude, point.latitude, point.longitude));
        const int at = map_render::InsertionIndex(distances[cell], distance);
        distances[cell].insert(distances[cell].begin() + at, distance);
        Row.facilities[cell].InsertAt(at, point);
    }
}

void CBrailleMap::AddRouteToRow()
{
    RoutePointList* pointList = nullptr;
    NVE_GetRoutePoints(&pointList);
    if (!pointList) return;
    const std::unique_ptr<RoutePointList, map_render::RoutePointListRelease> points(pointList);
    const int n = std::clamp(CellCount, 0, BrailleMapRow::kColumns);
    for (int p = 0; p < points->Count; ++p) {
        const RoutePointEntry& entry = points->Entries[p];
        if (entry.Kind == 'L') continue;
        const int cell = PlainCellOf(entry.Latitude, entry.Longitude);
        if (cell < 0) continue;
        const NamedPoint point { map_render::EngineName(entry.Name), entry.Latitude, entry.Longitude };
        switch (entry.Kind) {
        case 'S':
            Row.routeStarts[cell].Add(point);
            break;
        case 'E':
            Row.destinations[cell].Add(point);
            break;
        case 'T':
            Row.viaPoints[cell].Add(point);
            break;
        case 'N':
            // A node without a name is left out, so it can't hide a route road in its cell behind
            // the node character.
            if (!point.name.IsEmpty()) Row.routeNodes[cell].Add(point);
            break;
        default:
            break;
        }
    }
    for (int i = 0; i < n; ++i) {
        RouteRoadList* roadList = nullptr;
        NVE_GetRouteRoad(RowNorth, RowSouth, ColumnEdges[i + 1], ColumnEdges[i], &roadList);
        if (!roadList) continue;
        const std::unique_ptr<RouteRoadList, map_render::RouteRoadListRelease> roads(roadList);
        for (int r = 0; r < roads->Count; ++r) {
            const RouteRoadEntry& road = roads->Entries[r];
            const int k = road.PointCount;
            // Two points are the least RoadCourse needs, which is why its result is not tested
            // below.
            if (k < 2 || !road.Latitudes || !road.Longitudes) continue;
            if (!CrossesCentre(
                    i, road.Latitudes[0], road.Longitudes[0], road.Latitudes[k - 1], road.Longitudes[k - 1]))
                continue;
            MapRoadItem item;
            RoadCourse(road.Latitudes, road.Longitudes, k, true, item);
            item.name = RoadDisplayName(
                road.RoadKind, map_render::EngineName(road.KindText), map_render::EngineName(road.Name));
            Row.routeRoads[i].Add(item);
        }
    }
}

void CBrailleMap::AddRoadsToRow()
{
    const int n = std::clamp(CellCount, 0, BrailleMapRow::kColumns);
    NVE_LoadMeshFilesFromArea(Scale > 20 ? 1 : 0, RowNorth, RowSouth, ColumnEdges[n], ColumnEdges[0]);
    for (int i = 0; i < n; ++i) {
        RoadList* roadList = nullptr;
        NVE_GetRoadFromArea(4, RowNorth, RowSouth, ColumnEdges[i + 1], ColumnEdges[i], &roadList);
        if (!roadList) continue;
        const std::unique_ptr<RoadList, map_render::RoadListRelease> roads(roadList);
        for (int r = 0; r < roads->Count; ++r) {
            const RoadEntry& road = roads->Entries[r];
            // The flags cover kinds 0 to 5; any other kind is let through, and the range test
            // keeps the index valid.
            if (road.RoadKind >= 0 && road.RoadKind <= 5 && RoadKindFlags[road.RoadKind] == 0) continue;
            const int k = road.PointCount;
            if (k < 2 || !road.Latitudes || !road.Longitudes) continue;
            if (!CrossesCentre(
                    i, road.Latitudes[0], road.Longitudes[0], road.Latitudes[k - 1], road.Longitudes[k - 1]))
                continue;
            MapRoadItem item;
            RoadCourse(road.Latitudes, road.Longitudes, k, false, item);
            item.name = RoadDisplayName(road.RoadKind, MapRoadKindText(road.RoadKind, road.RouteNumber),
                map_render::EngineName(road.Name));
            Row.roads[i].Add(item);
        }
    }
}
