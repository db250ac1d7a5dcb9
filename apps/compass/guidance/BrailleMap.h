// The braille map: one east-west row of a grid laid over the ground, one braille cell a square
// whose side is the map's scale, drawn from the city table's places, the walker's landmarks,
// search results, the route and the roads. The frame keeps three of them (the current-position
// map, the point map, the route map); Render fills the row, the screens show one of its sixteen
// cell strings and read a cell's items aloud.
#pragma once

#include "NamedPoint.h"

#include "afx.h"

#include <cstdint>

class CCityLocationTable;
class CUserPoiList;

// Metres per cell by scale index, ended by -1.
inline constexpr int MapScaleTable[]
    = { 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, -1 };
inline constexpr int kMapScaleCount = 13;

// The latitude and longitude offsets in degrees of a move of distance metres along a bearing in
// 1/100 degree clockwise from north (north 0, east 9000). The start longitude is not used.
void MovePositionByBearing(
    double latitude, double longitude, int bearing, double distance, double& dlat, double& dlon);

// A distance of more than 0 whole metres in kilometres and metres: "1キロ500メートル",
// "2キロメートル", "500メートル".
CString KilometresAndMetres(int metres);

// "現在地", or the main direction and the distance in kilometres and metres ("北東1キロ500メートル")
// of a point whole metres away along a bearing in 1/100 degree.
CString DirectionDistancePhrase(int metres, int bearing);
// The same from one position to another, as the engine measures them.
CString DirectionDistancePhrase(
    double fromLatitude, double fromLongitude, double toLatitude, double toLongitude);

// A road of a cell.
struct MapRoadItem {
    CString name;
    CString shapePhrase; // the road's course, such as "北へ伸びる道"
    // 0 north-south, 1 northeast-southwest, 2 east-west, 3 southeast-northwest; corners joining
    // 10 south and east, 11 south and west, 12 north and west, 13 north and east
    int shapeCode = 0;
};

// The rendered row: per column what lies in its square, the cell strings of every layer mask,
// and the marker.
struct BrailleMapRow {
    static constexpr int kColumns = 31;

    CArray<NamedPoint> places[kColumns]; // name then region of each place, nearest to the marker first
    CArray<NamedPoint> results[kColumns];
    CArray<NamedPoint> facilities[kColumns]; // nearest to the marker first
    CArray<MapRoadItem> roads[kColumns];
    CArray<NamedPoint> routeStarts[kColumns];
    CArray<NamedPoint> destinations[kColumns];
    CArray<NamedPoint> viaPoints[kColumns];
    CArray<NamedPoint> routeNodes[kColumns];
    CArray<MapRoadItem> routeRoads[kColumns];
    char16_t cellStrings[16][kColumns + 1] = {}; // by layer mask, one character a cell
    int8_t markerColumn = -1; // -1: the marker lies outside the row
    double markerLatitude = 0;
    double markerLongitude = 0;
    NamedPoint cellCentres[kColumns];
    NamedPoint selectedPoint; // the last item read out of a cell

    void Clear();
    // Writes the sixteen cell strings of the first cells columns from the lists.
    void BuildCellStrings(int cells);
};

// The direction of a bearing in 1/100 degree among the eight: 0 north, 1 northeast, ... 7
// northwest.
int MapDirectionIndex(int bearing);
// A road's kind text: "国道", "県道" and so on by kind, with "%d号" when the route number is above 0.
CString MapRoadKindText(int kind, int routeNumber);
// The name a cell tells for a road of a kind with its kind text and own name.
CString RoadDisplayName(int kind, const CString& kindText, const CString& name);
// The shape of a road through its points, undirected ("北へ伸びる道") or along the route
// ("北へ向かう"); false for fewer than two points.
bool RoadCourse(
    const double* latitudes, const double* longitudes, int count, bool directed, MapRoadItem& item);

// What a map screen keeps beside its map.
struct MapScreenState {
    // What the next refresh tells: -1 only the row; -10 the display mode; -11 the scale; -12 a
    // long move; -13 and -14 the road switches; 0 to 30 the cell chosen with a routing key.
    int statusCode = -1;
    int itemIndex = 1000; // the cell's item read next; 1000 starts again with the first
    int scaleIndex = 2; // into MapScaleTable
    int displayMode = 1; // the layer mask of the string shown
    NamedPoint selectedPoint; // the last item read out of a cell
};

class CBrailleMap {
public:
    // Layer bits.
    static constexpr int kPlacesAndFacilities = 1;
    static constexpr int kRoads = 2;
    static constexpr int kResults = 4;
    static constexpr int kRoute = 8;

    CBrailleMap();
    CBrailleMap(const CBrailleMap&) = delete;
    CBrailleMap& operator=(const CBrailleMap&) = delete;

    // The table must outlive every render.
    void SetCityTable(const CCityLocationTable* table) { CityTable = table; }
    void ClearFacilityLayer() { FacilityLayer.RemoveAll(); }
    void AddFacilityPoint(const CString& name, double latitude, double longitude);
    // Every landmark of the list in list order, after what the layer holds.
    void AddLandmarks(const CUserPoiList& landmarks);
    void ClearResultLayer() { ResultLayer.RemoveAll(); }
    void AddResultPoint(const CString& name, double latitude, double longitude);

    // Fills the row from the centre, scale and layers; 0.
    int Render();
    // Shift the centre by whole cells of the last render and render; -1 without a change when
    // the centre is already at the latitude limit of 80 degrees north or south.
    int MoveNorth(unsigned cells);
    int MoveSouth(unsigned cells);
    int MoveEast(unsigned cells);
    int MoveWest(unsigned cells);

    // The row drawn for a layer mask (0 to 15); empty for another mask.
    CString GetCellString(int mask) const;
    // The text of item index of a column, counting only the lists of the layer bits (the marker
    // always); an index at or past the count reads item 0. nextIndex: the item to read next. The
    // row's selected point becomes the item's position (or the cell centre for roads). An empty
    // text when the column holds nothing or lies outside the row.
    CString DescribeCellItem(int layers, int column, int index, int& nextIndex);
    // Where a position lies from the marker.
    CString PhraseFromMarker(double latitude, double longitude) const;

    const CCityLocationTable* CityTable = nullptr; // not owned
    CArray<NamedPoint> FacilityLayer; // the walker's landmarks
    CArray<NamedPoint> ResultLayer; // search results to show
    int CellCount = 0; // at most BrailleMapRow::kColumns
    int Scale = 0; // metres per cell, a value of MapScaleTable
    double MarkerLatitude = 0; // the position the map marks
    double MarkerLongitude = 0;
    double CentreLatitude = 0;
    double CentreLongitude = 0;
    BrailleMapRow Row;
    double RowSouth = 0; // written by the render
    double RowNorth = 0;
    double ColumnEdges[BrailleMapRow::kColumns + 1] = {};
    double CellHeight = 0;
    double CellWidth = 0;
    int LayerBits = kPlacesAndFacilities;
    int RenderedLayerBits = 0;
    // 1 shows, 0 hides road kinds 0 expressway, 1 urban expressway, 2 national, 3 major
    // prefectural, 4 prefectural, 5 ordinary.
    int RoadKindFlags[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };

private:
    // The cell of a point by the layers' rule (the longitude brought into [0, 360), the cell
    // across the meridian taking both sides); -1 outside the row.
    int CellOf(double latitude, double longitude) const;
    // The cell by plain comparisons, as the route's points are placed; -1 outside.
    int PlainCellOf(double latitude, double longitude) const;
    // True when the line from the first to the last point crosses the cell's centre lines.
    bool CrossesCentre(int cell, double lat0, double lon0, double latN, double lonN) const;
    void AddPlacesToRow();
    void AddResultsToRow();
    void AddFacilitiesToRow();
    void AddRouteToRow();
    void AddRoadsToRow();
};
