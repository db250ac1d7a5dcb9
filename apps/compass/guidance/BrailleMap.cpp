// The braille map's model: its layers, its row, the items of a cell and the geodesy it uses.
#include "BrailleMap.h"

#include "ArcUnits.h"
#include "NavEngine.h"
#include "UserPoiList.h"
#include "Vocabulary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// About 1/111133 degree for a metre. It is not derived from kEarthRadius, which would give
// 8.983e-06, so changing one does not change the other.
constexpr double kDegreesPerMetreOfLatitude = 8.998200466551273e-06;
constexpr double kEarthRadius = 6378140.0;

// One list of a cell as DescribeCellItem walks them.
enum class CellList {
    Destination,
    RouteStart,
    ViaPoint,
    Marker,
    RouteNode,
    RouteRoad,
    Result,
    Place,
    Facility,
    Road
};

struct CellListRow {
    CellList list;
    int layer; // 0: counted whatever the bits
};

// The order is the reading order: an item's index counts through these lists from the top. With
// mask 9, a destination, the marker and one place with its region are items 0, 1, 2 and 3.
constexpr CellListRow kCellLists[] = {
    { CellList::Destination, CBrailleMap::kRoute },
    { CellList::RouteStart, CBrailleMap::kRoute },
    { CellList::ViaPoint, CBrailleMap::kRoute },
    { CellList::Marker, 0 },
    { CellList::RouteNode, CBrailleMap::kRoute },
    { CellList::RouteRoad, CBrailleMap::kRoute },
    { CellList::Result, CBrailleMap::kResults },
    { CellList::Place, CBrailleMap::kPlacesAndFacilities },
    { CellList::Facility, CBrailleMap::kPlacesAndFacilities },
    { CellList::Road, CBrailleMap::kRoads },
};

} // namespace

// Turns the clockwise bearing from north into a counterclockwise angle from east. North, 0,
// becomes 9000 and moves the latitude only; east, 9000, becomes 0 and moves the longitude only.
void MovePositionByBearing(double latitude, double, int bearing, double distance, double& dlat, double& dlon)
{
    // The remainder of a signed division: a bearing above 45000 gives a negative angle.
    const double angle = ((45000 - bearing) % 36000) * std::numbers::pi / 18000.0;
    dlat = std::sin(angle) * distance * kDegreesPerMetreOfLatitude;
    // The distance is divided by the radius of the parallel, which shrinks with the cosine of the
    // latitude: at 60 degrees a metre east is twice as many degrees as at the equator. The result
    // is turned from radians into degrees.
    dlon = std::cos(angle) / (std::cos(latitude * std::numbers::pi / 180.0) * kEarthRadius) * distance * 180.0
        / std::numbers::pi;
}

CString KilometresAndMetres(int metres)
{
    CString kilometres, rest, phrase;
    // A part that is zero is left out, but the closing メートル always stays. For 0 metres nothing
    // else would remain, so the caller below handles that case first.
    if (metres / 1000 != 0) kilometres.Format(u"%dキロ", metres / 1000);
    if (metres % 1000 != 0) rest.Format(u"%d", metres % 1000);
    phrase.Format(u"%s%sメートル", kilometres, rest);
    return phrase;
}

CString DirectionDistancePhrase(int metres, int bearing)
{
    if (metres <= 0) return u"現在地";
    // Counts steps of 11.25 degrees and groups them by four, so that each of the eight directions
    // is centred on its bearing. 2249 gives (1 + 2) / 4 = 0, north; 2250 gives (2 + 2) / 4 = 1,
    // northeast; 33750 gives 8, which wraps to north.
    const int main = ((bearing / 1125 + 2) / 4) % 8;
    // The doubled index takes every second name of the table, the eight main directions.
    return CString(CompassPointNames[2 * (main < 0 ? main + 8 : main)]) + KilometresAndMetres(metres);
}

CString DirectionDistancePhrase(
    double fromLatitude, double fromLongitude, double toLatitude, double toLongitude)
{
    const int metres = WholeMetres(NVE_GetGeoDistance(fromLatitude, fromLongitude, toLatitude, toLongitude));
    // The direction is that of the second position seen from the first; swapping the two would
    // turn it round.
    return DirectionDistancePhrase(
        metres, NVE_GetGeoDir(fromLatitude, fromLongitude, toLatitude, toLongitude));
}

void BrailleMapRow::Clear()
{
    for (int c = 0; c < kColumns; ++c) {
        places[c].RemoveAll();
        results[c].RemoveAll();
        facilities[c].RemoveAll();
        roads[c].RemoveAll();
        routeStarts[c].RemoveAll();
        destinations[c].RemoveAll();
        viaPoints[c].RemoveAll();
        routeNodes[c].RemoveAll();
        routeRoads[c].RemoveAll();
        cellCentres[c] = NamedPoint();
    }
    // All characters become terminators, not just the first, so a string later written for fewer
    // than kColumns cells still ends after its last cell.
    for (auto& cells : cellStrings)
        std::fill(std::begin(cells), std::end(cells), u'\0');
    // Column 0 is a real cell, so -1 has to stand for no marker.
    markerColumn = -1;
    markerLatitude = markerLongitude = 0;
    selectedPoint = NamedPoint();
}

CBrailleMap::CBrailleMap()
{
    Row.Clear();
}

void CBrailleMap::AddFacilityPoint(const CString& name, double latitude, double longitude)
{
    // Only the layer grows here. The row's cells and strings stay as they are until the next
    // Render.
    FacilityLayer.Add(NamedPoint { name, latitude, longitude });
}

void CBrailleMap::AddLandmarks(const CUserPoiList& landmarks)
{
    for (const UserPoi& landmark : landmarks.Records)
        AddFacilityPoint(landmark.name, landmark.latitude, landmark.longitude);
}

void CBrailleMap::AddResultPoint(const CString& name, double latitude, double longitude)
{
    ResultLayer.Add(NamedPoint { name, latitude, longitude });
}

CString CBrailleMap::GetCellString(int mask) const
{
    if (mask < 0 || mask > 15) return CString();
    // The index is the sum of the layer bits: 9 is places and facilities together with the route.
    return CString(Row.cellStrings[mask]);
}

CString CBrailleMap::PhraseFromMarker(double latitude, double longitude) const
{
    // Measures from the map's own marker position, not the copy in Row, so a marker moved since
    // the last render already counts here.
    return DirectionDistancePhrase(MarkerLatitude, MarkerLongitude, latitude, longitude);
}

CString CBrailleMap::DescribeCellItem(int layers, int column, int index, int& nextIndex)
{
    // Set before the column check, so the caller gets a usable index even when nothing is read.
    nextIndex = std::max(index, 0) + 1;
    if (column < 0 || column >= BrailleMapRow::kColumns) return CString();
    BrailleMapRow& row = Row;
    auto count = [&](CellList list) -> int {
        switch (list) {
        case CellList::Destination:
            return static_cast<int>(row.destinations[column].GetSize());
        case CellList::RouteStart:
            return static_cast<int>(row.routeStarts[column].GetSize());
        case CellList::ViaPoint:
            return static_cast<int>(row.viaPoints[column].GetSize());
        case CellList::Marker:
            return row.markerColumn == column ? 1 : 0;
        case CellList::RouteNode:
            return static_cast<int>(row.routeNodes[column].GetSize());
        case CellList::RouteRoad:
            return static_cast<int>(row.routeRoads[column].GetSize());
        case CellList::Result:
            return static_cast<int>(row.results[column].GetSize());
        case CellList::Place:
            return static_cast<int>(row.places[column].GetSize());
        case CellList::Facility:
            return static_cast<int>(row.facilities[column].GetSize());
        case CellList::Road:
            return static_cast<int>(row.roads[column].GetSize());
        }
        return 0;
    };
    int total = 0;
    // The first pass only counts, with the same layer test as the second; the two must agree for
    // the index to land on the right item.
    for (const CellListRow& list : kCellLists)
        if (list.layer == 0 || (layers & list.layer)) total += count(list.list);
    // An index past the end starts again: with three items, reading item 2 hands back 3, and the
    // next call reads item 0. The 1000 of a fresh MapScreenState works the same way.
    if (index >= total || index < 0) index = 0;
    // Fixed now, because the loop below uses index up.
    nextIndex = index + 1;

    // The cell centre stands unless an item with a position replaces it, so it remains for roads
    // and for an empty column.
    row.selectedPoint = row.cellCentres[column];
    for (const CellListRow& list : kCellLists) {
        if (list.layer != 0 && !(layers & list.layer)) continue;
        const int n = count(list.list);
        // Lists that end before the wanted item are skipped and their sizes taken off. With one
        // destination and the marker ahead, index 2 becomes 1, then 0, the first item of the next
        // list.
        if (index >= n) {
            index -= n;
            continue;
        }
        const int i = index;
        CString text;
        // The numbers at the end count within this list, not the whole cell: i + 1 of n.
        auto point = [&](const CArray<NamedPoint>& points, const char16_t* format, bool numbered) {
            const NamedPoint& p = points[i];
            row.selectedPoint = p;
            if (numbered)
                text.Format(format, p.name, PhraseFromMarker(p.latitude, p.longitude), i + 1, n);
            else
                text.Format(format, p.name, PhraseFromMarker(p.latitude, p.longitude));
        };
        auto road = [&](const CArray<MapRoadItem>& roads, const char16_t* format) {
            text.Format(format, roads[i].name, roads[i].shapePhrase, i + 1, n);
        };
        switch (list.list) {
        case CellList::Destination:
            point(row.destinations[column], u"目的地 %s：%s", false);
            break;
        case CellList::RouteStart:
            point(row.routeStarts[column], u"出発地 %s：%s", false);
            break;
        case CellList::ViaPoint:
            point(row.viaPoints[column], u"通過地点 %s：%s %d/%d", true);
            break;
        case CellList::Marker:
            text = u"現在地";
            // Uses the position stored in the row, the one that markerColumn belongs to.
            row.selectedPoint = NamedPoint { u"現在地", row.markerLatitude, row.markerLongitude };
            break;
        case CellList::RouteNode:
            point(row.routeNodes[column], u"%s：%s ルート上の交差点 %d/%d", true);
            break;
        case CellList::RouteRoad:
            road(row.routeRoads[column], u"%s：%s ルート %d/%d");
            break;
        case CellList::Result:
            point(row.results[column], u"%s：%s 検索結果 %d/%d", true);
            break;
        case CellList::Place: {
            const NamedPoint& p = row.places[column][i];
            text.Format(u"%s：%s", p.name, PhraseFromMarker(p.latitude, p.longitude));
            // Places are stored in pairs, name then region, and each is an item of its own.
            // Clearing the lowest bit selects the name for both: 3 becomes 2.
            row.selectedPoint = row.places[column][i & ~1];
            break;
        }
        case CellList::Facility:
            point(row.facilities[column], u"%s：%s %d/%d", true);
            break;
        case CellList::Road:
            road(row.roads[column], u"%s：%s %d/%d");
            break;
        }
        return text;
    }
    // Reached only when no list counted has an item, since index is otherwise below the total.
    return CString();
}
