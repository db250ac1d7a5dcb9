// The braille map screens: their state held by the frame, the openers, the keys of screens 31
// to 33, the map view and the map following the walker.
#include "MainFrame.h"

#include "ArcUnits.h"
#include "LocalSearchJob.h"
#include "ShellRequests.h"
#include "Vocabulary.h"
#include "readoption.h"

#include <algorithm>

namespace map_screens {

constexpr int kMapCells = 31;
constexpr int kFirstScaleIndex = 2; // 50 m a cell
constexpr int kRouteMapLayers = CBrailleMap::kRoute | CBrailleMap::kPlacesAndFacilities;
constexpr int kStartAgain = 1000; // the item index that reads a cell from its first item
constexpr DWORD kFollowIntervalMs = 10000;
constexpr int kRoadMapMaxScale = 100;
constexpr int kRouteMapMaxScale = 1000;
constexpr int kLongMoveScale = 50000;
constexpr int kLongMoveCells = 10;
constexpr const char16_t* kMapCaption = u"点字マップ";

// The status code shares its int with cell columns: a value from 0 up asks ShowBrailleMapView to
// describe that column, so messages have to stay negative. StatusRow shows the row with no
// message.
enum StatusCode {
    StatusRow = -1,
    StatusMode = -10,
    StatusScale = -11,
    StatusLongMove = -12,
    StatusOrdinaryRoads = -13,
    StatusExpressways = -14
};
// The values are indexes into CompassPointNames, which has sixteen points to the circle, so a
// quarter turn is 4.
enum MoveDirection { North = 0, East = 4, South = 8, West = 12 };

struct PanRow {
    UINT key;
    MoveDirection direction;
    unsigned cells;
};

// Several keys may give the same move. OnMapKey searches this table before MapCommand, so a key
// added here would hide a command on the same code.
constexpr PanRow kPanRows[] = {
    { 0x2000, North, 1 },
    { 6, North, 1 },
    { 18, North, 1 },
    { 22, North, 1 },
    { 24, North, 1 },
    { 86, North, 1 },
    { 8208, North, 10 },
    { 132, North, 10 },
    { 134, North, 100 },
    { 0x4000, South, 1 },
    { 48, South, 1 },
    { 144, South, 1 },
    { 192, South, 1 },
    { 208, South, 1 },
    { 212, South, 1 },
    { 16400, South, 10 },
    { 66, South, 10 },
    { 194, South, 100 },
    { 8, West, 1 },
    { 4, West, 10 },
    { 2, West, 100 },
    { 32, East, 1 },
    { 64, East, 10 },
    { 128, East, 100 },
};

// The index is the sum of the layer bits: 1 for facilities, 2 for roads, 4 for search results.
// Mode 5 is therefore 4 + 1, results with facilities.
const char16_t* const kDisplayModeNames[] = {
    u"",
    u"点字マップ:施設のみ",
    u"点字マップ:道路のみ",
    u"点字マップ:施設と道路",
    u"点字マップ:検索結果のみ",
    u"点字マップ:検索結果と施設",
    u"点字マップ:検索結果と道路",
    u"点字マップ:検索結果と施設と道路",
};

// Modes 8 to 11 share one name, whatever the two low bits say. A mode outside 1 to 11 gives an
// empty text.
CString DisplayModeName(int mode)
{
    if (mode >= 8 && mode <= 11) return u"点字マップ:ルートモード";
    if (mode >= 1 && mode <= 7) return kDisplayModeNames[mode];
    return CString();
}

bool HasRoadKindSwitches(int screen)
{
    return screen == ScreenCurrentMap || screen == ScreenPointMap;
}

// What a map key does on one map: its screen, map and state.
struct MapKey {
    CMainFrame& frame;
    int screen;
    CBrailleMap& map;
    MapScreenState& state;
    UINT key;
};

// The layer bits are stored twice, in the map for drawing and in the state for naming and
// describing, and have to start equal. The map's Scale is not set here: OpenMap derives it from
// scaleIndex.
void StartMap(CBrailleMap& map, MapScreenState& state, int layers)
{
    map.CellCount = kMapCells;
    map.LayerBits = layers;
    state.scaleIndex = kFirstScaleIndex;
    state.displayMode = layers;
}

// The first option governs two road kinds, 0 and 1, the second just kind 5. Both options belong to
// the frame, so the current position map and the point map share them.
void ApplyRoadSwitches(const CMainFrame& frame, CBrailleMap& map)
{
    map.RoadKindFlags[0] = map.RoadKindFlags[1] = frame.MapRoadOptions[0];
    map.RoadKindFlags[5] = frame.MapRoadOptions[1];
}

void Pan(MapKey& k, MoveDirection direction, unsigned cells)
{
    switch (direction) {
    case North:
        k.map.MoveNorth(cells);
        break;
    case South:
        k.map.MoveSouth(cells);
        break;
    case East:
        k.map.MoveEast(cells);
        break;
    case West:
        k.map.MoveWest(cells);
        break;
    }
    // Once the map has moved, the cell read before is no longer under the same column, so the
    // pending status is dropped and reading starts again at the first item.
    k.state.statusCode = StatusRow;
    k.state.itemIndex = kStartAgain;
    // Without this, the next position update would pull the centre back to the walker.
    k.frame.MapFollowsPosition = 0;
    // A long move is announced with its distance: 10 cells at 50000 m a cell qualify, while 10
    // cells at a smaller scale or 1 cell at this one show the row alone.
    if (k.map.Scale >= kLongMoveScale && cells >= kLongMoveCells) {
        k.frame.MapLongMove.cells = static_cast<int>(cells);
        k.frame.MapLongMove.direction = direction;
        k.state.statusCode = StatusLongMove;
    }
    k.frame.RefreshScreen();
}

// The point map goes back to the screen and view that OpenPointMap saved; the other two maps go to
// the main screen.
void CloseMap(MapKey& k)
{
    CMainFrame& frame = k.frame;
    frame.Announce(u"閉じる", -1, -1, TRUE);
    // Undoes the NVE_SetAutoRelease(0) made when a map is opened or moved to a city, so each way
    // out of the maps through here restores it.
    NVE_SetAutoRelease(1);
    if (k.screen == ScreenPointMap) {
        frame.ScreenId = frame.MapReturnScreen;
        frame.ViewKind = frame.MapReturnView;
    } else {
        frame.ScreenId = ScreenMain;
        frame.ViewKind = ViewMainStatus;
    }
    frame.RefreshScreen();
}

// Zoom in (-1) or out (+1): false when refused with the beep.
bool Zoom(MapKey& k, int by)
{
    const int index = k.state.scaleIndex + by;
    if (index < 0) return false;
    const int scale = MapScaleTable[index];
    if (by > 0) {
        // The table ends with -1. As the index moves by one step at a time, stopping here keeps it
        // from ever passing the end.
        if (scale == -1) return false;
        // The limits apply to zooming out. The route map goes up to 1000 m a cell; the others stop
        // at 100 m while roads are shown, so 200 m is refused in mode 3 but allowed in mode 1.
        if (k.screen == ScreenRouteMap
                ? scale > kRouteMapMaxScale
                : (scale > kRoadMapMaxScale && (k.state.displayMode & CBrailleMap::kRoads)))
            return false;
    }
    // Index and Scale change together, because OpenMap takes the scale from the index the next
    // time this map is opened.
    k.state.scaleIndex = index;
    k.map.Scale = scale;
    k.map.Render();
    k.state.statusCode = StatusScale;
    return true;
}

// False when refused: roads at a scale above 100 m.
bool NextDisplayMode(MapKey& k)
{
    const bool point = k.screen == ScreenPointMap;
    // The point map cycles through 4 to 7, keeping the result bit set, and the current position
    // map through 1 to 3. After the last mode, or from one out of range, it starts at the first: 7
    // goes to 4, 3 to 1.
    const int first = point ? 4 : 1, last = point ? 7 : 3;
    const int mode
        = k.state.displayMode >= last || k.state.displayMode < first ? first : k.state.displayMode + 1;
    // The new mode is tested before anything is stored, so a refusal leaves the map as it was.
    // Zoom guards the same limit from the other side.
    if ((mode & CBrailleMap::kRoads) && k.map.Scale > kRoadMapMaxScale) {
        SendNullMessageBeep(32);
        k.frame.Announce(u"道路地図は1マス100メートル以下でのみの対応となります", -1, -1, TRUE);
        return false;
    }
    k.state.displayMode = k.map.LayerBits = mode;
    k.map.Render();
    k.state.statusCode = StatusMode;
    return true;
}

// Just the open map gets the new flags here; the other map that shares the switches picks them up
// from OpenMap.
void FlipRoadSwitch(MapKey& k, int which)
{
    k.frame.MapRoadOptions[which] ^= 1;
    ApplyRoadSwitches(k.frame, k.map);
    k.map.Render();
    k.state.statusCode = which == 0 ? StatusExpressways : StatusOrdinaryRoads;
}

// The position is spoken here, so the status goes back to the plain row and the refresh adds no
// message of its own.
void TellCentre(MapKey& k)
{
    CString text;
    text.Format(u"緯度%.2lf,経度%.2lf", k.map.CentreLatitude, NormalizeAngle(k.map.CentreLongitude));
    k.frame.Announce(text, -1, -1, TRUE);
    k.state.statusCode = StatusRow;
}

// Marker and centre meet again, so ScaleText stops giving a distance from HOME, and following,
// which a pan switches off, is resumed.
void Home(MapKey& k)
{
    const GeoPosition here = k.frame.WalkerMapPosition();
    k.map.MarkerLatitude = k.map.CentreLatitude = here.latitude;
    k.map.MarkerLongitude = k.map.CentreLongitude = here.longitude;
    k.map.Render();
    k.state.statusCode = StatusRow;
    k.frame.MapFollowsPosition = 1;
}

// The selected point is the one left by the last cell description or by MoveMapToCity. Following
// is switched off so that the centre stays there.
void CentreOnSelected(MapKey& k)
{
    k.map.CentreLatitude = k.state.selectedPoint.latitude;
    k.map.CentreLongitude = k.state.selectedPoint.longitude;
    k.map.Render();
    k.state.statusCode = StatusRow;
    k.frame.MapFollowsPosition = 0;
}

// Distances are measured from the map's centre, which may be far from the walker after panning.
// The origin screen records which of the three maps the list was opened from. MapCommand does the
// refresh.
void LandmarksNearCentre(MapKey& k)
{
    CMainFrame& frame = k.frame;
    frame.LandmarkReferencePosition = { k.map.CentreLatitude, k.map.CentreLongitude };
    frame.SortLandmarksByDistance(k.map.CentreLatitude, k.map.CentreLongitude);
    frame.MapLandmarkLine[0] = frame.MapLandmarkLine[1] = 0;
    frame.PreviousScreenId = frame.MapOriginScreen = k.screen;
    frame.ScreenId = ScreenMapPick;
    frame.ViewKind = ViewLandmarkPage;
}

void ChooseCity(MapKey& k)
{
    CMainFrame& frame = k.frame;
    frame.PreviousScreenId = frame.MapOriginScreen = k.screen;
    frame.ScreenId = ScreenMapMove;
    frame.ViewKind = ViewRegionList;
}

// The address of a position, and the point actions screen that shows it.
void SearchAround(MapKey& k, double latitude, double longitude)
{
    CMainFrame& frame = k.frame;
    SearchCondition condition;
    condition.latitude = latitude;
    condition.longitude = longitude;
    condition.requestCode = 126;
    condition.isVirtual = frame.VirtualMode != 0 ? 1 : 0;
    // Emptied before the search starts, so that the details of an earlier place are not left in
    // the point the next screen shows.
    frame.CurrentPoint.Clear();
    frame.StartFacilitySearch(1, kSearchAddress, condition, frame.MapsFolder);
    frame.PreviousScreenId = frame.MapOriginScreen = k.screen;
    frame.ScreenId = ScreenMapPointActions;
    frame.ViewKind = ViewChosenPoint;
}

// 1 when the key was a map command; the refresh and item index as the command asks.
int MapCommand(MapKey& k)
{
    CMainFrame& frame = k.frame;
    // Keys 42, 10 and 100 depend on this: on the route map, whose layers are fixed, they return 0
    // as not handled.
    const bool switches = HasRoadKindSwitches(k.screen);
    bool restart = false; // the item index starts again
    switch (k.key) {
    case KeyPreviousControl:
    case KeyNextControl:
        // Called while ViewKind still names the control being left. A map screen has two controls,
        // the map and the close button, so next and previous both come down to the same toggle.
        frame.StoreControlValue();
        frame.ViewKind = frame.ViewKind == ViewBrailleMap ? ViewCloseButton : ViewBrailleMap;
        break;
    case 58:
        frame.ShowMenu();
        return 1;
    case KeyBack:
    case KeyExit:
        CloseMap(k);
        return 1;
    case KeyConfirm:
        // On the map itself the confirm key does nothing, but it still counts as handled.
        if (frame.ViewKind == ViewCloseButton) CloseMap(k);
        return 1;
    case 94:
        k.state.statusCode = StatusMode;
        restart = true;
        break;
    case 110:
        TellCentre(k);
        restart = true;
        break;
    case 202:
        k.state.statusCode = StatusScale;
        restart = true;
        break;
    case 36:
    case 74:
        if (!Zoom(k, k.key == 36 ? -1 : 1)) {
            SendNullMessageBeep(32);
            return 1;
        }
        restart = true;
        break;
    case 42:
        if (!switches) return 0;
        // A refusal has said why; the row is not told again.
        if (!NextDisplayMode(k)) return 1;
        restart = true;
        break;
    case 10:
    case 100:
        if (!switches) return 0;
        FlipRoadSwitch(k, k.key == 10 ? 0 : 1);
        restart = true;
        break;
    case 76:
        Home(k);
        restart = true;
        break;
    case 78:
        CentreOnSelected(k);
        restart = true;
        break;
    case 14:
        // No landmarks, no list to pick from.
        if (frame.UserLandmarks.Records.IsEmpty()) {
            SendNullMessageBeep(32);
            return 1;
        }
        LandmarksNearCentre(k);
        break;
    case 40:
        // With no city table the key is reported as not handled, without a beep; the map menu
        // leaves out its entry in the same case.
        if (frame.CityLocations.Rows.IsEmpty()) return 0;
        ChooseCity(k);
        break;
    case 38:
        SearchAround(k, k.map.CentreLatitude, k.map.CentreLongitude);
        return 1;
    case 46: {
        const NamedPoint& selected = k.state.selectedPoint;
        // A point without a name is a bare position, so its address is searched for. A named one
        // is copied into CurrentPoint as it is and needs no search.
        if (selected.name.IsEmpty()) {
            SearchAround(k, selected.latitude, selected.longitude);
            return 1;
        }
        frame.CurrentPoint.Clear();
        frame.CurrentPoint.latitude = selected.latitude;
        frame.CurrentPoint.longitude = selected.longitude;
        frame.CurrentPoint.name = selected.name;
        frame.PreviousScreenId = frame.MapOriginScreen = k.screen;
        frame.ScreenId = ScreenMapPointActions;
        frame.ViewKind = ViewChosenPoint;
        break;
    }
    default:
        return 0;
    }
    // Commands that change or retell the map start the cell reading afresh; switching controls or
    // going to another screen keeps the place within the cell.
    if (restart) k.state.itemIndex = kStartAgain;
    frame.RefreshScreen();
    return 1;
}

// The three map screens share this handler, and the screen number selects the map and state that
// the key works on. It returns 0 when neither the pan table nor the commands know the key.
int OnMapKey(CMainFrame& frame, int screen, UINT key)
{
    MapKey k { frame, screen, frame.MapOfScreen(screen), frame.MapStateOfScreen(screen), key };
    for (const PanRow& row : kPanRows) {
        if (row.key != key) continue;
        Pan(k, row.direction, row.cells);
        return 1;
    }
    return MapCommand(k);
}

// "1マス50メートル", with where the centre lies from the marker when it is not on it.
CString ScaleText(const CBrailleMap& map)
{
    CString text;
    if (map.Scale >= 1000)
        text.Format(u"1マス%dキロメートル", map.Scale / 1000);
    else
        text.Format(u"1マス%dメートル", map.Scale);
    // Distance and bearing run from the marker to the centre, so the phrase tells how far the view
    // has been moved from HOME and which way. At 0 whole metres it is left out.
    const int metres = WholeMetres(
        NVE_GetGeoDistance(map.MarkerLatitude, map.MarkerLongitude, map.CentreLatitude, map.CentreLongitude));
    if (metres > 0) {
        const int bearing
            = NVE_GetGeoDir(map.MarkerLatitude, map.MarkerLongitude, map.CentreLatitude, map.CentreLongitude);
        text += u"　HOMEから" + DirectionDistancePhrase(metres, bearing);
    }
    return text;
}

} // namespace map_screens

void CMainFrame::ResetMapScreenStates()
{
    map_screens::StartMap(CurrentPositionMap, CurrentMapState, CBrailleMap::kPlacesAndFacilities);
    map_screens::StartMap(ChosenPointMap, PointMapState, CBrailleMap::kResults);
    map_screens::StartMap(RouteModeMap, RouteMapState, map_screens::kRouteMapLayers);
}

// A screen that is neither the point map nor the route map falls back to the current position map.
// MapStateOfScreen makes the same choice, and the two must agree or a map would be used with
// another map's state.
CBrailleMap& CMainFrame::MapOfScreen(int screen)
{
    if (screen == ScreenPointMap) return ChosenPointMap;
    if (screen == ScreenRouteMap) return RouteModeMap;
    return CurrentPositionMap;
}

MapScreenState& CMainFrame::MapStateOfScreen(int screen)
{
    if (screen == ScreenPointMap) return PointMapState;
    if (screen == ScreenRouteMap) return RouteMapState;
    return CurrentMapState;
}

int CMainFrame::OnCurrentMapKey(UINT key, LPARAM)
{
    return map_screens::OnMapKey(*this, ScreenCurrentMap, key);
}

int CMainFrame::OnPointMapKey(UINT key, LPARAM)
{
    return map_screens::OnMapKey(*this, ScreenPointMap, key);
}

int CMainFrame::OnRouteMapKey(UINT key, LPARAM)
{
    return map_screens::OnMapKey(*this, ScreenRouteMap, key);
}

namespace map_screens {

// The opening shared by every map: layers, marker, centre, scale, render, and the screen.
void OpenMap(CMainFrame& frame, int screen, const GeoPosition& marker, const GeoPosition& centre)
{
    CBrailleMap& map = frame.MapOfScreen(screen);
    MapScreenState& state = frame.MapStateOfScreen(screen);
    // The layer is emptied first, since the landmarks are added again at each opening and would
    // otherwise pile up.
    map.ClearFacilityLayer();
    map.SetCityTable(&frame.CityLocations);
    map.AddLandmarks(frame.UserLandmarks);
    map.MarkerLatitude = marker.latitude;
    map.MarkerLongitude = marker.longitude;
    map.CentreLatitude = centre.latitude;
    map.CentreLongitude = centre.longitude;
    // Scale and display mode come from the kept state, so a map opens again as it was left. The
    // route map is the exception for layers, which are fixed.
    map.Scale = MapScaleTable[state.scaleIndex];
    map.LayerBits = screen == ScreenRouteMap ? kRouteMapLayers : state.displayMode;
    if (HasRoadKindSwitches(screen)) ApplyRoadSwitches(frame, map);
    // Rendered once everything it draws from has been set: layers, marker, centre, scale and road
    // switches.
    map.Render();
    state.statusCode = StatusMode;
    state.itemIndex = kStartAgain;
    frame.MapFollowsPosition = 1;
    NVE_SetAutoRelease(0);
    frame.ViewKind = ViewBrailleMap;
    frame.ScreenId = screen;
    frame.RefreshScreen();
}

bool RouteGuided(const CMainFrame& frame)
{
    return frame.RouteState == 1;
}

} // namespace map_screens

void CMainFrame::OpenCurrentPositionMap()
{
    const GeoPosition here = WalkerMapPosition();
    map_screens::OpenMap(
        *this, map_screens::RouteGuided(*this) ? ScreenRouteMap : ScreenCurrentMap, here, here);
}

// The marker stays on the walker while the centre goes to the given position, so the scale text
// can tell how far apart they are.
void CMainFrame::OpenCurrentPositionMapAt(double latitude, double longitude)
{
    map_screens::OpenMap(*this, map_screens::RouteGuided(*this) ? ScreenRouteMap : ScreenCurrentMap,
        WalkerMapPosition(), GeoPosition { latitude, longitude });
}

void CMainFrame::OpenPointMap(
    const CArray<PlacePoint>& points, const GeoPosition& searchedFrom, const GeoPosition& chosen)
{
    // Saved before OpenMap overwrites both, for CloseMap to return to.
    MapReturnScreen = ScreenId;
    MapReturnView = ViewKind;
    // The results of the previous search are removed first. OpenMap empties the facility layer,
    // not this one, so the points can be added before it is called.
    ChosenPointMap.ClearResultLayer();
    for (const PlacePoint& point : points)
        ChosenPointMap.AddResultPoint(point.name, point.latitude, point.longitude);
    map_screens::OpenMap(*this, ScreenPointMap, searchedFrom, chosen);
}

void CMainFrame::MoveMapToCity(int mapScreen, const NamedPoint& city)
{
    CBrailleMap& map = MapOfScreen(mapScreen);
    MapScreenState& state = MapStateOfScreen(mapScreen);
    // The city becomes the selected point, so the keys that centre on the selection or open its
    // actions work on it straight away.
    state.selectedPoint = city;
    map.CentreLatitude = city.latitude;
    map.CentreLongitude = city.longitude;
    map.Render();
    state.statusCode = map_screens::StatusRow;
    state.itemIndex = map_screens::kStartAgain;
    MapFollowsPosition = 0;
    Announce(city.name + u"へ移動します", -1, -1, TRUE);
    NVE_SetAutoRelease(0);
    ScreenId = mapScreen;
    ViewKind = ViewBrailleMap;
    RefreshScreen();
}

void CMainFrame::ShowBrailleMapView()
{
    using namespace map_screens;
    CBrailleMap& map = MapOfScreen(ScreenId);
    MapScreenState& state = MapStateOfScreen(ScreenId);
    const CString row = map.GetCellString(state.displayMode);
    // MapRefreshing is set by FollowPositionOnMap around its refresh; a refresh asked for by a key
    // takes the other branch and may speak.
    if (MapRefreshing) {
        // A position update: the row when it changed, nothing spoken.
        if (row != LastMapRowText) ShowBrailleMapRow(kMapCaption, row, CString());
    } else {
        // status goes with the row, while quiet is the wording the frame may speak itself. A
        // branch that leaves quiet empty leaves its speech to the view; StatusRow leaves both
        // empty.
        CString status, quiet;
        const int code = state.statusCode;
        if (code == StatusMode) {
            status = DisplayModeName(state.displayMode);
        } else if (code == StatusScale) {
            status = quiet = ScaleText(map);
        } else if (code == StatusLongMove) {
            const CString direction = CompassPointNames[MapLongMove.direction & 15];
            // 10 cells at 50000 m a cell give 10 * 50000 / 1000 = 500 km.
            const int kilometres = MapLongMove.cells * map.Scale / 1000;
            status.Format(u"%sへ%dキロメートル移動", direction, kilometres);
            quiet.Format(u"%sへ%dキロ", direction, kilometres);
        } else if (code == StatusOrdinaryRoads) {
            status = quiet = MapRoadOptions[1] ? u"一般道：オン" : u"一般道：オフ";
        } else if (code == StatusExpressways) {
            status = quiet = MapRoadOptions[0] ? u"高速道路：オン" : u"高速道路：オフ";
        } else if (code >= 0 && code < BrailleMapRow::kColumns) {
            // Each description hands back the index of the next item, so asking for the same cell
            // again steps through what lies in it. The item described becomes the selected point.
            int next = 0;
            status = map.DescribeCellItem(state.displayMode, code, state.itemIndex, next);
            state.itemIndex = next;
            state.selectedPoint = map.Row.selectedPoint;
            // Nothing to tell in this cell: a beep, and the display and the refresh time stay as
            // they were.
            if (status.IsEmpty()) {
                SendNullMessageBeep(32);
                return;
            }
        }
        // With the device's voice output off the frame speaks these texts itself, in place of
        // the view, so that each is heard once.
        const bool frameSpeaks = !quiet.IsEmpty() && GetVoiceOutput() == 0;
        ShowBrailleMapRow(kMapCaption, row, frameSpeaks ? CString() : status);
        if (frameSpeaks) AnnounceSpeechOnly(quiet, FALSE);
    }
    // Kept for the next position update: the row to see whether anything changed, the tick to
    // space the updates. A key press thus also puts off the next automatic redraw.
    LastMapRowText = row;
    LastMapRefreshTick = GetTickCount();
}

void CMainFrame::FollowPositionOnMap(const GeoPosition& position)
{
    CBrailleMap& map = ScreenId == ScreenRouteMap ? RouteModeMap : CurrentPositionMap;
    // The marker moves at every call, even when the redraw is put off, so distances from HOME use
    // the latest position.
    map.MarkerLatitude = position.latitude;
    map.MarkerLongitude = position.longitude;
    if (GetTickCount() - LastMapRefreshTick <= map_screens::kFollowIntervalMs) return;
    // After a pan the map is still redrawn, to show the marker's new place, but its centre stays
    // where the user put it.
    if (MapFollowsPosition == 1) {
        map.CentreLatitude = position.latitude;
        map.CentreLongitude = position.longitude;
    }
    map.Render();
    // Held for this one refresh; left set, it would silence the answers to later keys.
    MapRefreshing = 1;
    RefreshScreen();
    MapRefreshing = 0;
}
