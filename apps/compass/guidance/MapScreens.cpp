// The braille map screens' state held by the frame, and the map view.
#include "MainFrame.h"

namespace {

constexpr int kMapCells = 31;
constexpr int kFirstScaleIndex = 2; // 50 m a cell

void StartMap(CBrailleMap& map, MapScreenState& state, int layers)
{
    map.CellCount = kMapCells;
    map.LayerBits = layers;
    state.scaleIndex = kFirstScaleIndex;
    state.displayMode = layers;
}

} // namespace

void CMainFrame::ResetMapScreenStates()
{
    StartMap(CurrentPositionMap, CurrentMapState, CBrailleMap::kPlacesAndFacilities);
    StartMap(ChosenPointMap, PointMapState, CBrailleMap::kResults);
    StartMap(RouteModeMap, RouteMapState, CBrailleMap::kRoute | CBrailleMap::kPlacesAndFacilities);
}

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

void CMainFrame::ShowBrailleMapView()
{
}

void CMainFrame::FollowPositionOnMap(const GeoPosition&)
{
}
