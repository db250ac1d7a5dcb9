// The menu layer: a key goes to the menu; a command chosen becomes the key of the screen it
// stands for, through the main table or, on the braille maps, the map table.
#include "MainFrame.h"

namespace {

// One command and the key it stands for. A key of 0 cannot be used in a row, because the lookups
// return 0 to say that no row matched.
struct MenuKeyRow {
    UINT id;
    UINT key;
};

// Commands of the main menu as keys of the main screen.
constexpr MenuKeyRow kMainMenuKeys[] = {
    { 2, 330 },
    { 3, 228 },
    { 4, 228 },
    { 5, 228 },
    { 8, 16 },
    { 9, 110 },
    { 10, 108 },
    { 11, 42 },
    { 13, 104 },
    { 14, 72 },
    { 15, 102 },
    { 16, 170 },
    { 17, 8 },
    { 18, 8 },
    { 21, 2 },
    { 22, 2 },
    { 23, 4 },
    { 24, 4 },
    { 25, 100 },
    { 26, 202 },
    { 30, 36 },
    { 31, 44 },
    { 32, 45 },
    { 35, 292 },
    { 36, 364 },
    { 37, 60 },
    { 38, 54 },
    { 39, 30 },
    { 40, 52 },
    { 41, 126 },
    { 43, 15 },
    { 47, 302 },
    { 48, 270 },
    { 49, 41 },
    { 51, 62 },
    { 52, 120 },
    { 57, 46 },
    { 58, 14 },
    { 59, 218 },
    { 60, 78 },
    { 61, 234 },
    { 64, 142 },
    { 65, 142 },
    { 66, 158 },
    { 67, 218 },
    { 68, 38 },
    { 69, 38 },
    { 70, 192 },
    { 71, 6 },
    { 72, 138 },
    { 73, 74 },
    { 74, 398 },
    { 75, 132 },
    { 76, 66 },
    { 77, 106 },
    { 78, 358 },
    { 79, 218 },
    { 84, 296 },
    { 85, 360 },
    { 86, 264 },
    { 87, 334 },
    { 88, 356 },
    { 89, 298 },
    { 91, 186 },
    { 92, 218 },
    { 107, 40 },
    { 108, 40 },
    { 109, 12 },
    { 110, 12 },
    { 112, 43 },
};

// The map screens a map command is offered on.
enum MapScreens : unsigned { OnCurrentMap = 1, OnPointMap = 2, OnRouteMap = 4, OnEveryMap = 7 };

struct MapMenuKeyRow {
    UINT id;
    UINT key;
    // A mask of MapScreens bits: bit n stands for the map screen n places after ScreenCurrentMap.
    unsigned screens;
};

// Commands of the braille-map menus as keys of the map screen.
constexpr MapMenuKeyRow kMapMenuKeys[] = {
    { 1101, 110, OnEveryMap },
    { 1211, 8192, OnEveryMap },
    { 1212, 8208, OnEveryMap },
    { 1213, 134, OnEveryMap },
    { 1221, 16384, OnEveryMap },
    { 1222, 16400, OnEveryMap },
    { 1223, 194, OnEveryMap },
    { 1231, 8, OnEveryMap },
    { 1232, 4, OnEveryMap },
    { 1233, 2, OnEveryMap },
    { 1241, 32, OnEveryMap },
    { 1242, 64, OnEveryMap },
    { 1243, 128, OnEveryMap },
    { 1281, 14, OnEveryMap },
    { 1282, 40, OnEveryMap },
    { 1290, 76, OnEveryMap },
    { 1292, 78, OnEveryMap },
    { 1301, 38, OnEveryMap },
    { 1303, 46, OnEveryMap },
    { 1801, 36, OnEveryMap },
    { 1802, 74, OnEveryMap },
    { 1880, 202, OnEveryMap },
    { 1870, 10, OnCurrentMap | OnPointMap },
    { 1871, 10, OnCurrentMap | OnPointMap },
    { 1872, 100, OnCurrentMap | OnPointMap },
    { 1873, 100, OnCurrentMap | OnPointMap },
    { 1891, 42, OnCurrentMap },
    { 1892, 42, OnCurrentMap },
    { 1893, 42, OnCurrentMap },
    { 1894, 42, OnPointMap | OnRouteMap },
    { 1895, 42, OnPointMap | OnRouteMap },
    { 1896, 42, OnPointMap | OnRouteMap },
    { 1897, 42, OnPointMap | OnRouteMap },
};

// The commands of the crossing screen's keys, taken by it while the crossing text is shown.
constexpr MenuKeyRow kCrossingMenuKeys[] = { { 72, 138 }, { 80, 68 }, { 81, 136 }, { 82, 34 } };

// This command and the next have no row in the key tables; OnMenuKey acts on them itself before it
// looks there.
constexpr UINT kCloseCommand = 6;
constexpr UINT kRoutePointsCommand = 56;

// Relies on the map screens having consecutive ids from ScreenCurrentMap to ScreenRouteMap;
// MapMenuKey turns the same distance into a bit.
bool IsMapScreen(int screen)
{
    return screen >= ScreenCurrentMap && screen <= ScreenRouteMap;
}

// The key of a map command on a map screen; 0 for none.
UINT MapMenuKey(UINT id, int screen)
{
    // The caller must have checked IsMapScreen, or the shift count could be negative or too large.
    // Command 1891 on ScreenCurrentMap gives 1 << 0 = 1, which is in its mask, so the key is 42;
    // one screen further the bit is 2, no row fits and the result is 0.
    const unsigned on = 1u << (screen - ScreenCurrentMap);
    for (const MapMenuKeyRow& row : kMapMenuKeys)
        if (row.id == id && (row.screens & on)) return row.key;
    return 0;
}

// The table's length is deduced from the argument, so one lookup serves tables of different sizes.
// The first row with the id wins; 0 means none.
template <std::size_t N> UINT MenuKey(const MenuKeyRow (&rows)[N], UINT id)
{
    for (const MenuKeyRow& row : rows)
        if (row.id == id) return row.key;
    return 0;
}

} // namespace

void CMainFrame::OnMenuKey(UINT key, LPARAM value)
{
    // The menu sees the key first. While it takes the key the menu layer stays open and nothing
    // below runs.
    if (Menu->OnBrailleKey(key, value)) return;
    // The layer changes before any command runs, so a layer chosen by a screen handler is not
    // overwritten here.
    InputLayer = LayerScreen;
    ResumeWalkAfterMenu();
    // Leaving without a choice must not reach GetSelectID, or the highlighted command would run.
    // The status text is set before the refresh that follows it.
    if (key == KeyExit || key == KeyBack) {
        if (ScreenId == ScreenMain) MainStatusText = NavigationModeText();
        RefreshScreen();
        return;
    }
    const UINT id = Menu->GetSelectID();
    // A map screen uses its own table alone and returns even when no row fits, so the close
    // command and the main table are out of reach from a map.
    if (IsMapScreen(ScreenId)) {
        if (const UINT mapKey = MapMenuKey(id, ScreenId)) CallScreenHandler(ScreenId, mapKey, 0);
        return;
    }
    if (id == kCloseCommand) {
        // Posted, not sent, so the window closes from the message loop after this method has
        // returned.
        PostMessage(WM_CLOSE);
        return;
    }
    if (id == kRoutePointsCommand) {
        OpenRoutePointsScreen();
        return;
    }
    // Command 72 is in both tables, 80 to 82 only in this one. With the crossing text shown, 80
    // sends 68 to the virtual walking screen; otherwise the main table has no row for it and
    // nothing happens.
    if (const UINT crossingKey = MenuKey(kCrossingMenuKeys, id)) {
        if (ScreenId == ScreenVirtualWalking && ViewKind == ViewCrossingText)
            CallScreenHandler(ScreenVirtualWalking, crossingKey, 0);
        else if (const UINT mainKey = MenuKey(kMainMenuKeys, id))
            CallScreenHandler(ScreenMain, mainKey, 0);
        return;
    }
    if (const UINT mainKey = MenuKey(kMainMenuKeys, id)) CallScreenHandler(ScreenMain, mainKey, 0);
}

// Fills three parallel arrays, where one index means the same point in each, then switches to the
// route point screen.
void CMainFrame::OpenRoutePointsScreen()
{
    const RoutePointSet set = RoutePointsInUse();
    FormRoutePoints.RemoveAll();
    FormRoutePointKinds.RemoveAll();
    FormRouteKeepHandles.RemoveAll();
    auto add = [this](const PlacePoint& point, BYTE kind, int32_t keep) {
        FormRoutePoints.Add(point);
        FormRoutePointKinds.Add(kind);
        FormRouteKeepHandles.Add(keep);
    };
    // An unset start or destination gets no row, so index 0 is not always the start: two vias and
    // a destination alone give the kinds 1, 1, 2.
    if (IsRoutePointSet(set.start)) add(set.start, 0, set.startKeep);
    // viaKeeps must hold at least as many entries as vias, since one index reads both.
    for (INT_PTR i = 0; i < set.vias.GetSize(); ++i)
        add(set.vias[i], 1, set.viaKeeps[i]);
    if (IsRoutePointSet(set.destination)) add(set.destination, 2, set.destinationKeep);

    // The old screen id has to be saved before ScreenId is replaced, and the refresh comes last so
    // that it meets the new state.
    PreviousScreenId = ScreenId;
    FormRoutePointChoice = 0;
    ScreenId = ScreenRoutePoints;
    ViewKind = ViewRoutePoints;
    RefreshScreen();
}
