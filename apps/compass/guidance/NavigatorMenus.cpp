// The menus: the main menu and the braille maps' menus, built afresh at each opening from the
// state of the moment. Each entry shows the key that gives its command on the screen.
#include "MainFrame.h"

#include "KeyNameStrings.h"

#include <map>

namespace navigator_menus {

const CString kEnt = KeyNameStrings[KEYNAME_ENT];
const CString kSpace = KeyNameStrings[KEYNAME_SP];
const CString kBackspace = KeyNameStrings[KEYNAME_BS];
constexpr int kMaxDisplayModeScale = 200;

// Collects the entries of one menu: each after the last heading.
struct MenuBuilder {
    std::vector<MenuEntry>& entries;
    // 0 stands for the top level of the menu; Heading replaces it with its own id, which later
    // entries then take as their parent.
    UINT heading = 0;

    void Heading(UINT id, UINT hotKey)
    {
        heading = id;
        entries.push_back(MenuEntry { 0, id, hotKey, 1, CString(), nullptr });
    }
    void Entry(UINT id, UINT hotKey, const CString& keyName, int* value = nullptr)
    {
        entries.push_back(MenuEntry { heading, id, hotKey, 0, keyName, value });
    }
};

struct PanEntry {
    UINT id;
    UINT hotKey;
    const char16_t* keyName;
};

constexpr PanEntry kPanEntries[] = {
    { 1211, 106, u"uscr^^" },
    { 1212, 74, u"sp^^uscr^^" },
    { 1213, 46, u"8^^" },
    { 1221, 38, u"dscr^^" },
    { 1222, 102, u"sp^^dscr^^" },
    { 1223, 138, u"0^^" },
    { 1231, 228, u"a^^" },
    { 1232, 170, u"1^^" },
    { 1233, 234, u"'^^" },
    { 1241, 72, u"@^^" },
    { 1242, 44, u"\"^^" },
    { 1243, 108, u",^^" },
};

// The display-mode entry by screen and mode: the id names the mode the key turns to.
UINT DisplayModeEntry(int screen, int mode)
{
    if (screen == ScreenCurrentMap) {
        // Indexed by the present mode, with the id of the following one: mode 1 gives 1892, and
        // mode 3 wraps round to 1891. An index of 0 from a mode out of range adds no entry.
        static constexpr UINT kIds[] = { 0, 1892, 1893, 1891 };
        return mode >= 1 && mode <= 3 ? kIds[mode] : 0;
    }
    static constexpr UINT kIds[] = { 1895, 1896, 1897, 1894 };
    return mode >= 4 && mode <= 7 ? kIds[mode - 4] : 0;
}

void AddMapMenu(CMainFrame& frame, std::vector<MenuEntry>& menu)
{
    const int screen = frame.ScreenId;
    // This menu is built for the three map screens alone, so not being the route map means having
    // the road and display mode keys.
    const bool switches = screen != ScreenRouteMap;
    const MapScreenState& state = frame.MapStateOfScreen(screen);
    MenuBuilder b { menu };
    b.Heading(1100, 78);
    b.Entry(1101, 110, u"q^^");
    b.Heading(1200, 108);
    for (const PanEntry& pan : kPanEntries)
        b.Entry(pan.id, pan.hotKey, pan.keyName);
    b.Entry(1281, 14, u"l");
    // Left out when there are no cities, as MapCommand does not handle the key then either.
    if (!frame.CityLocations.Rows.IsEmpty()) b.Entry(1282, 40, u"c");
    b.Entry(1290, 76, u"h");
    b.Entry(1292, 78, u"r");
    b.Heading(1300, 38);
    b.Entry(1301, 38, u"s");
    b.Entry(1303, 46, u"p");
    b.Heading(1800, 142);
    b.Entry(1801, 36, u"i");
    b.Entry(1802, 74, u"o");
    b.Entry(1880, 202, u"z");
    if (!switches) return;
    // The id depends on the switch's present state, so the entry's text can differ between on and
    // off.
    b.Entry(frame.MapRoadOptions[1] ? 1873 : 1872, 100, u"j");
    b.Entry(frame.MapRoadOptions[0] ? 1871 : 1870, 10, u"k");
    if (MapScaleTable[state.scaleIndex] <= kMaxDisplayModeScale)
        if (const UINT id = DisplayModeEntry(screen, state.displayMode)) b.Entry(id, 42, u"m");
}

void AddVirtualWalkEntries(CMainFrame& frame, MenuBuilder& b)
{
    const int state = frame.VirtualMode;
    // Before a virtual walk is begun there is one entry, the one that starts it; the entries at
    // the end are common to all the other states.
    if (state == 0) {
        b.Entry(64, 142, u"v^^");
        return;
    }
    if (state == 1) {
        b.Entry(65, 142, u"v^^");
        b.Entry(66, 228, kSpace + u"v");
        b.Entry(78, 102, kEnt + u"t");
    } else {
        b.Entry(state == 2 ? 67 : 79, 202, kSpace + u"z");
        b.Entry(frame.VwDataCopy.Walking == 1 ? 68 : 69, 38, u"s^^");
        // One entry for each choice at the crossing, up to three: two choices give 80 and 81 but
        // not 82.
        if (frame.ScreenId == ScreenVirtualWalking && frame.ViewKind == ViewCrossingText) {
            const INT_PTR choices = frame.CrossingItems.GetSize();
            if (choices > 0) b.Entry(80, 40, u"3^^");
            if (choices > 1) b.Entry(81, 78, u"*^^");
            if (choices > 2) b.Entry(82, 14, u"/^^");
        }
        b.Entry(72, 138, u"u^^");
        b.Entry(77, 106, u"n^^");
    }
    b.Entry(70, 138, u";^^");
    b.Entry(71, 104, u"2^^");
    b.Entry(75, 78, u"5^^");
    b.Entry(76, 14, u"9^^");
}

void AddMainMenu(CMainFrame& frame, std::vector<MenuEntry>& menu)
{
    const int virtualState = frame.VirtualMode;
    const bool walking = virtualState == 2 || virtualState == 3;
    const bool routeGuided = frame.RouteState == 1;
    const int32_t reading = frame.AutoReadFlags;
    int* value = &frame.MenuEntryValue;
    // One int is shared by all entries that are given a value pointer. It is reset at each
    // building, so that no value from an earlier menu remains.
    frame.MenuEntryValue = -1;
    MenuBuilder b { menu };

    b.Heading(1, 44);
    b.Entry(2, 74, kEnt + u"o");
    int open = 0;
    NVE_GetMapsOpenFlg(&open);
    // 3, 4 or 5 name the car, road and sidewalk map the switch goes to.
    const int next = CMainFrame::NextWalkerMap(frame.WalkerMapUse, open);
    // When NextWalkerMap gives back the map already in use there is nothing to switch to, and the
    // entry is left out.
    if (next != frame.WalkerMapUse) b.Entry(3 + next, 228, u"w^^");
    b.Entry((frame.WalkDrMode & setting_bits::kMatchingBit) ? 108 : 107, 40, u"c^^");
    if (frame.ExtendedGpsMode == 0 && !walking) b.Entry(6, 202, kSpace + u"z");

    b.Heading(7, 78);
    // Remembered so that the last block of this method can add entries under this heading after
    // others have been opened.
    const UINT reports = b.heading;
    b.Entry(8, 76, u"sp^^");
    b.Entry(9, 110, u"q^^");
    b.Entry(10, 108, u"g^^");
    const PlacePoint& destination = frame.RoutePointsInUse().destination;
    // A zero in either coordinate is taken as no destination set.
    if (destination.latitude != 0 && destination.longitude != 0) b.Entry(11, 42, u"m^^");
    b.Entry(13, 104, u"d^^");
    b.Entry(25, 100, u"j^^");
    b.Entry(26, 202, u"z^^");
    if (!frame.LastRadarText.IsEmpty()) b.Entry(14, 72, u"e^^");
    if (!frame.LastGuidanceText.IsEmpty()) b.Entry(15, 102, u"t^^");
    b.Entry(16, 170, u"x^^");
    // Each of these four switches has two ids, chosen by its bit in AutoReadFlags, so the menu
    // reflects the setting at the moment of opening.
    b.Entry((reading & setting_bits::kReadHeading) ? 18 : 17, 8, u"a^^");
    b.Entry((reading & setting_bits::kReadAddress) ? 24 : 23, 14, u"1^^");
    b.Entry((reading & setting_bits::kReadRadar) ? 22 : 21, 44, u"'^^");
    b.Entry((reading & setting_bits::kReadRoad) ? 110 : 109, 12, u"b^^");

    b.Heading(29, 36);
    b.Entry(30, 36, u"i^^");
    b.Entry(31, 44, u"f^^");
    b.Entry(32, 38, kBackspace + u"f");

    b.Heading(34, 38);
    b.Entry(37, 44, kSpace + u"f");
    b.Entry(39, 14, kSpace + u"l");
    b.Entry(38, 38, kSpace + u"s");
    b.Entry(41, 110, kSpace + u"q");
    b.Entry(40, 36, kSpace + u"i");
    b.Entry(43, 42, kBackspace + u"l");
    if (!frame.CityLocations.Rows.IsEmpty()) b.Entry(49, 102, kBackspace + u"c");
    if (virtualState == 1) b.Entry(73, 74, u"o^^");
    if (frame.ExtendedGpsMode || virtualState == 1) b.Entry(74, 142, kEnt + u"v");
    if (frame.ExtendedGpsMode || virtualState != 0) b.Entry(36, 108, kEnt + u"g");
    b.Entry(35, 40, kEnt + u"i");

    b.Heading(44, 14);
    b.Entry(47, 72, kEnt + u"p", value);
    b.Entry(48, 14, kEnt + u"l", value);

    b.Heading(111, 42);
    b.Entry(112, 38, kBackspace + u"m");

    b.Heading(55, 102);
    b.Entry(56, 42, CString());
    b.Entry(57, 46, u"p^^");
    if (routeGuided) {
        b.Entry(61, 234, u"y^^");
        b.Entry(58, 14, u"l^^");
        b.Entry(59, 40, kSpace + u"v");
    }
    b.Entry(60, 78, u"r^^");

    // The whole virtual walk heading is absent in extended GPS mode.
    if (frame.ExtendedGpsMode == 0) {
        b.Heading(63, 142);
        AddVirtualWalkEntries(frame, b);
    }

    b.Heading(50, 40);
    b.Entry(51, 40, kSpace + u"p");
    b.Entry(52, 104, kSpace + u"d");

    b.Heading(83, 74);
    b.Entry(84, 40, kEnt + u"c", value);
    b.Entry(86, 8, kEnt + u"a", value);
    b.Entry(87, 78, kEnt + u"r", value);
    b.Entry(88, 100, kEnt + u"j", value);
    b.Entry(85, 104, kEnt + u"d", value);
    b.Entry(89, 42, kEnt + u"m", value);

    if (virtualState == 0) {
        // Goes back to the earlier heading without adding it again. Entries are placed by parent
        // id, so this one comes last in that submenu although other headings lie between.
        b.heading = reports;
        if (frame.ExtendedGpsMode)
            b.Entry(92, 170, kSpace + u"z");
        else
            b.Entry(91, 170, kSpace + u"x");
    }
}

} // namespace navigator_menus

std::vector<MenuEntry> CMainFrame::MenuEntries()
{
    std::vector<MenuEntry> entries;
    // The range test relies on the three map screens having consecutive numbers; ShowMenu makes
    // the same test.
    if (ScreenId >= ScreenCurrentMap && ScreenId <= ScreenRouteMap)
        navigator_menus::AddMapMenu(*this, entries);
    else
        navigator_menus::AddMainMenu(*this, entries);
    return entries;
}

int CMainFrame::ShowMenu()
{
    InputLayer = LayerMenu;
    Menu->InitPrompt();
    const bool mainMenu = ScreenId < ScreenCurrentMap || ScreenId > ScreenRouteMap;
    // States 2 and 3 are the ones with a walk that may be in motion. The map menus leave the walk
    // alone.
    if (mainMenu && (VirtualMode == 2 || VirtualMode == 3)) {
        // DoModal returns at once: the walk goes on when the menu is left.
        MenuStoppedWalk = VwDataCopy.Walking == 1 ? 1 : 0;
        // Stopped after Walking has been read, since the stop may change it and the walk would
        // then not be resumed.
        NVE_VW_WalkStop();
    }
    // Handles of the headings added so far, by id. A heading has to come before its entries in the
    // list, or they would get a null parent and land at the top level; MenuBuilder keeps that
    // order.
    std::map<UINT, HTIVMENU> headings;
    for (const MenuEntry& entry : MenuEntries()) {
        const HTIVMENU parent = entry.parent ? headings[entry.parent] : nullptr;
        const HTIVMENU item
            = Menu->AddMenu(parent, entry.id, entry.hotKey, entry.popup, entry.keyName, entry.value);
        if (entry.popup) headings[entry.id] = item;
    }
    Menu->SetFocus();
    return Menu->DoModal();
}

// Restarts the walk if ShowMenu found it moving; one that was already standing stays so. The flag
// is cleared first, so a second call does nothing.
void CMainFrame::ResumeWalkAfterMenu()
{
    if (!MenuStoppedWalk) return;
    MenuStoppedWalk = 0;
    NVE_VW_WalkStart();
}
