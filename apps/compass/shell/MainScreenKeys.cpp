// The main screen's commands: one row a key, each with its own condition; the position and
// heading they act on are taken once a key.
#include "MainFrame.h"

#include "LocalSearchJob.h"
#include "ShellRequests.h"

namespace {

using namespace setting_bits;
// The source LoadSettings falls back to when the engine's sensor name is none of "GPS_DATA",
// "ONHAND" or "AMI603SD".
constexpr int kPhoneCompassSource = 1;
// The category line that the landmark search's set-up starts on.
constexpr int32_t kLandmarkCategoryCursor = 8;

// The key travels along because some actions serve several rows and tell them apart by it, as
// AddressLookup and ToggleLogs do.
struct Command {
    UINT key;
    GeoPosition p; // where the walker (or the virtual walker) is
    int32_t h; // the heading
};

using CommandAction = void (*)(CMainFrame&, const Command&);

// The action is a plain function pointer, so a lambda in the table must not capture anything; what
// it needs comes in as the frame and the Command.
struct MainKeyRow {
    UINT key;
    CommandAction action;
};

// Goes through Announce, so even with output off it restarts the one-second hold on the navigation
// callbacks' texts.
void Say(CMainFrame& frame, const CString& text, BOOL wait = FALSE)
{
    frame.Announce(text, -1, -1, wait);
}

void OpenScreen(CMainFrame& frame, int screen, int view, bool keepPrevious = false)
{
    // Has to come before ScreenId is overwritten, or the previous screen would be the new one.
    if (!keepPrevious) frame.PreviousScreenId = frame.ScreenId;
    frame.ScreenId = screen;
    frame.ViewKind = view;
    frame.RefreshScreen();
}

// Puts a question and returns at once, without an answer. The purpose is stored so that the answer
// can be matched to its question. While LayerPrompt is on, OnCopyData no longer counts the screen
// below as an edit field. The Prompt window must already exist.
void Ask(CMainFrame& frame, const CString& question, int purpose)
{
    frame.PromptPurpose = purpose;
    frame.InputLayer = LayerPrompt;
    frame.Prompt->SetPrompt(question, 1, 0);
    frame.Prompt->SetFocus();
    frame.RefreshScreen();
}

void ToggleAutoRead(CMainFrame& frame, int32_t bit, const char16_t* on, const char16_t* off)
{
    // XOR flips this bit alone. With flags 5 and bit 4 the result is 1, the bit is now clear and
    // the "off" text is spoken; pressing again gives 5 and "on".
    frame.AutoReadFlags ^= bit;
    Say(frame, (frame.AutoReadFlags & bit) ? on : off);
    frame.SaveAutoReading();
}

// The walker mode's word after "GPSモード" or "仮想モード".
CString WalkerModeWord(int walkerMapUse)
{
    static const char16_t* const kWords[]
        = { u", 自動車ナビモード", u", 歩行者ナビモード", u", 歩行者歩道ナビモード" };
    // A value outside 0 to 2 adds nothing, so the caller then speaks the mode's name alone.
    return walkerMapUse >= 0 && walkerMapUse <= 2 ? CString(kWords[walkerMapUse]) : CString();
}

// The edited search set-up taken from a stored one.
void EditSetup(CMainFrame& frame, const SearchCondition& setup, int32_t rangeOn, int32_t categoryCursor)
{
    frame.EditRangeOn = rangeOn;
    // The stored range also carries flag bits such as kSearchCircle. Only the radius part is
    // copied; whether the range applies is the caller's choice through rangeOn.
    frame.EditRange = setup.range & kSearchRadiusMask;
    frame.EditCategoryCursor = categoryCursor;
    frame.EditCategoryBits = setup.categoryBits;
    frame.EditKeyword = setup.keyword;
    for (int i = 0; i < 3; ++i) {
        frame.EditGenreNames[i] = setup.genreNames[i];
        frame.EditGenreCodes[i] = setup.genreCodes[i];
    }
    frame.EditOsmCategory = setup.osmCategory;
    frame.EditPlaceGroup = setup.placeGroup;
    frame.EditPlaceType = setup.placeType;
    frame.EditSearchType = setup.searchType;
    frame.EditSortType = setup.sortType;
    // Both selections go back to the first line, so no line from an earlier visit carries over
    // into the screen about to open.
    frame.SelectedLine[0] = frame.SelectedLine[1] = 0;
}

void LandmarkSearch(CMainFrame& frame, const Command&)
{
    Say(frame, u"ランドマークを取得中");
    SearchCondition& setup = frame.LandmarkSearchSetup;
    // The set-up is held by reference, so the circle flag is cleared in the stored landmark set-up
    // itself, not just in the edited copy.
    setup.range &= ~kSearchCircle;
    EditSetup(frame, setup, 0, kLandmarkCategoryCursor);
    // Must follow EditSetup, which has just copied the stored keyword in. Only the edited copy is
    // emptied.
    frame.EditKeyword.Empty();
    OpenScreen(frame, ScreenLandmarkSearchStart, ViewFacilityList);
}

void NearSearch(CMainFrame& frame, const Command&)
{
    Say(frame, u"施設検索開始");
    // The range is switched on here whatever the stored circle flag says, unlike in
    // KeywordSearchSetup, which reads it.
    EditSetup(frame, frame.NearSearchSetup, 1, -1);
    frame.EditKeyword.Empty();
    OpenScreen(frame, ScreenNearSearchStart, ViewFacilityList);
}

// The stored keyword stays in the edited copy here, so the user can go on from the last one; the
// two searches above empty it.
void KeywordSearchSetup(CMainFrame& frame, const Command&)
{
    const SearchCondition& setup = frame.KeywordSearchSetup;
    EditSetup(frame, setup, (setup.range & kSearchCircle) ? 1 : 0, -1);
    OpenScreen(frame, ScreenKeywordSearchSetup, ViewSearchMethods);
}

void FullAddressEntry(CMainFrame& frame, const Command&)
{
    frame.CurrentPoint.Clear();
    OpenScreen(frame, ScreenFullAddress, ViewFullAddress);
}

void LevelAddressEntry(CMainFrame& frame, const Command&)
{
    // Selection and filter are reset together on all six levels, so a choice from an earlier entry
    // cannot narrow this one.
    for (int i = 0; i < 6; ++i) {
        frame.AddressLevelSelection[i] = 0;
        frame.AddressLevelFilter[i].Empty();
    }
    frame.CurrentPoint.Clear();
    OpenScreen(frame, ScreenLevelAddress, ViewAddressLevelField);
}

// Serves keys 36, 52, 126, 292 and 364. They all start the same address search; they differ in the
// position used and in whether the screen changes.
void AddressLookup(CMainFrame& frame, const Command& c)
{
    // Key 364 asks about the GPS position itself, which is of use only where the walker may stand
    // elsewhere: in the extended GPS mode or a virtual one. Otherwise the key does nothing.
    if (c.key == 364 && !frame.ExtendedGpsMode && frame.VirtualMode == 0) return;
    SearchCondition condition;
    if (c.key == 364) {
        condition.latitude = frame.CurrentNavData.Gps.Latitude;
        condition.longitude = frame.CurrentNavData.Gps.Longitude;
    } else {
        condition.latitude = c.p.latitude;
        condition.longitude = c.p.longitude;
    }
    // The key doubles as the request code, which keeps searches begun by different keys
    // distinguishable.
    condition.requestCode = static_cast<int32_t>(c.key);
    condition.isVirtual = frame.VirtualMode != 0 ? 1 : 0;
    frame.CurrentPoint.Clear();
    frame.StartFacilitySearch(1, kSearchAddress, condition, frame.MapsFolder);
    // Only 52 and 126 move to a screen of their own. They set the fields directly and do not
    // refresh as OpenScreen does; the other keys leave the screen as it is.
    if (c.key == 52 || c.key == 126) {
        frame.PreviousScreenId = frame.ScreenId;
        frame.ScreenId = c.key == 52 ? ScreenCurrentAddress : ScreenCurrentPosition;
        frame.ViewKind = c.key == 52 ? ViewCurrentAddress : ViewCurrentPosition;
    }
}

void ToggleMapMatching(CMainFrame& frame, const Command&)
{
    if (frame.VirtualMode != 0) return;
    frame.WalkDrMode ^= kMatchingBit;
    Say(frame, (frame.WalkDrMode & kMatchingBit) ? u"道路マッチング：オン" : u"道路マッチング：オフ");
    frame.SaveWalkDrMode();
}

void OpenCityChoice(CMainFrame& frame, const Command&)
{
    // Without regions the list would be empty, so the key is ignored without a word.
    if (frame.CityLocations.Regions.GetSize() == 0) return;
    OpenScreen(frame, ScreenCityChoice, ViewRegionList);
}

void Reconnect(CMainFrame& frame, const Command&)
{
    // Positioning is stopped first, so the start below begins afresh with the sources now held in
    // CompassSource and GpsSource.
    frame.StopPositioning();
    Say(frame, u"接続します", TRUE);
    frame.StartPositioning(frame.CompassSource, frame.GpsSource);
}

void Disconnect(CMainFrame& frame, const Command&)
{
    Say(frame, u"切断します", TRUE);
    frame.StopPositioning();
}

void PhoneAddressEntry(CMainFrame& frame, const Command&)
{
    // The address matters only when the phone is the compass source; for any other source the key
    // is ignored and positioning goes on.
    if (frame.CompassSource != kPhoneCompassSource) return;
    frame.StopPositioning();
    CString text;
    text.Format(u"センサ機器IPアドレス設定モードセンサを停止します\n現在のIPアドレス:%s",
        frame.PhoneAddress.GetString());
    Say(frame, text, TRUE);
    frame.CalibrationStep = 0;
    // Editing works on a copy, so PhoneAddress keeps its value while the user types.
    frame.PhoneAddressEditText = frame.PhoneAddress;
    OpenScreen(frame, ScreenPhoneAddress, ViewPhoneAddress);
}

// Switches between 0 (GPS) and 1 (virtual). In modes 2 and 3 neither branch applies and the key
// does nothing. The extended GPS mode blocks the switch, just as ExtendedGpsOn refuses to start in
// a virtual mode, so these two keys never turn both on.
void VirtualModeSwitch(CMainFrame& frame, const Command&)
{
    if (frame.ExtendedGpsMode) return;
    if (frame.VirtualMode == 0) {
        if (frame.RouteState == 1) {
            Say(frame, u"ルートモード中は仮想モードへ移行できません");
            return;
        }
        // Map matching set again later would take the walker off a road just taken.
        if (frame.MapMatchingOn) NVE_SetMapMatching(0);
        frame.MapMatchingOn = 0;
        NVE_VW_InitLocation(frame.LastVirtualPosition.latitude, frame.LastVirtualPosition.longitude);
        // The walker stands there until the engine's first report.
        frame.VwDataCopy.Latitude = frame.LastVirtualPosition.latitude;
        frame.VwDataCopy.Longitude = frame.LastVirtualPosition.longitude;
        // The engine takes a plain function, so the static VirtualUpdateEntry is passed; it hands
        // each report to the frame. The start position has to be set before this call.
        NVE_StartVirtualMode(&CMainFrame::VirtualUpdateEntry);
        Say(frame, u"仮想モード" + WalkerModeWord(frame.WalkerMapUse));
        frame.VirtualMode = 1;
    } else if (frame.VirtualMode == 1) {
        // The route, its guidance and the off-route position belong to the virtual walk and are
        // dropped with it.
        frame.RouteState = 0;
        frame.OffRoutePosition = GeoPosition();
        frame.RouteGuidanceList.RemoveAll();
        // Taken from the last report before the engine ends the mode, then saved; the next switch
        // to virtual mode starts from here.
        frame.LastVirtualPosition = { frame.VwDataCopy.Latitude, frame.VwDataCopy.Longitude };
        NVE_EndVirtualMode();
        frame.SaveLastVirtualPosition();
        Say(frame, u"GPSモード" + WalkerModeWord(frame.WalkerMapUse));
        frame.VirtualMode = 0;
    }
}

void ExtendedGpsOn(CMainFrame& frame, const Command& c)
{
    if (frame.VirtualMode != 0) return;
    if (frame.ExtendedGpsMode) {
        frame.CallCommandHook(frame.ExtendedGpsCommands, c.key, 0);
        return;
    }
    const PositionRecord& gps = frame.CurrentNavData.Gps;
    // Gives the engine the current GPS fix as its starting point before the mode is marked as on.
    NVE_InitLocation(gps.Latitude, gps.Longitude, gps.Accuracy);
    Say(frame, u"拡張GPSモード開始");
    frame.ExtendedGpsMode = 1;
}

void ExitKey(CMainFrame& frame, const Command& c)
{
    // The innermost state is left first: a virtual walk in mode 2 or 3, then route mode, and only
    // then the program. WM_CLOSE is posted, not sent, so the frame is not closed while this key is
    // still being handled.
    if (frame.VirtualMode == 2 || frame.VirtualMode == 3)
        frame.CallCommandHook(frame.VirtualWalkCommands, c.key, 0);
    else if (frame.RouteState == 1)
        frame.LeaveRouteMode();
    else
        frame.PostMessage(WM_CLOSE);
}

void SwitchWalkerMap(CMainFrame& frame, const Command&)
{
    if (frame.VirtualMode == 3) {
        Say(frame, u"仮想ルート案内中のため実行できません", TRUE);
        return;
    }
    int open = 0;
    NVE_GetMapsOpenFlg(&open);
    const int next = CMainFrame::NextWalkerMap(frame.WalkerMapUse, open);
    // No other map is open to switch to, so return before anything is spoken, stopped or saved.
    // NextWalkerMap also returns an unknown value unchanged, so past this point next is 0 to 2 and
    // fits kSwitched.
    if (next == frame.WalkerMapUse) return;
    static const char16_t* const kSwitched[] = { u"自動車ナビモードに切り替えました",
        u"歩行者ナビモードに切り替えました", u"歩行者歩道ナビモードに切り替えました" };
    // The new map takes the virtual walker off its road: the walk ends and the roads near are
    // offered again.
    const bool walkEnded = frame.EndVirtualWalk(TRUE);
    Say(frame, kSwitched[next], TRUE);
    // The sensor is stopped while the walker mode changes, and runs again before the roads are
    // searched for.
    NVE_StopSensor();
    frame.WalkerMapUse = static_cast<int8_t>(next);
    frame.SaveWalkerMapUse();
    frame.SetWalkerMode(next);
    NVE_RestartSensor();
    if (walkEnded) frame.SearchVirtualRoads(true);
}

void LandmarkList(CMainFrame& frame, const Command& c, int screen)
{
    frame.LandmarkReferencePosition = c.p;
    frame.SortLandmarksByDistance(c.p.latitude, c.p.longitude);
    frame.MapLandmarkLine[0] = frame.MapLandmarkLine[1] = 0;
    OpenScreen(frame, screen, ViewLandmarkPage);
}

// The data log (271) or the track logs (491): on, off, or left alone while the other kind runs.
void ToggleLogs(CMainFrame& frame, const Command& c)
{
    // Only one kind runs at a time. With the data log on, LogKind is 0; key 491 gives kind 1,
    // neither branch below matches, and the running log is left alone.
    const int8_t kind = c.key == 491 ? 1 : 0;
    if (frame.DataLogOn == 0) {
        Say(frame, kind == 0 ? u"データログ作成：オン" : u"トラックログ作成：オン");
        frame.DataLogOn = 1;
        frame.LogKind = kind;
        const PositionRecord& gps = frame.CurrentNavData.Gps;
        NVE_InitLocation(gps.Latitude, gps.Longitude, gps.Accuracy);
        frame.OpenLogs();
    } else if (frame.LogKind == kind) {
        Say(frame, kind == 0 ? u"データログ作成：オフ" : u"トラックログ作成：オフ");
        frame.DataLogOn = 0;
        // Rows still held are written out before the files close, or they would be lost.
        frame.WriteLogRows();
        frame.CloseLogs();
    }
}

void ChooseMaps(CMainFrame& frame, const Command&)
{
    // Positioning rests while the folder is chosen, and starts again whatever the choice was.
    NVE_StopSensor();
    frame.ChooseMapsFolder();
    NVE_RestartSensor();
}

// In plain GPS mode, and in virtual modes 2 and 3, there is nothing to ask and the key does
// nothing.
void SyncPrompts(CMainFrame& frame, const Command&)
{
    if (frame.VirtualMode == 1)
        Ask(frame, u"仮想位置をGPSに同期しますか？", SyncVirtualPosition);
    else if (frame.ExtendedGpsMode)
        Ask(frame, u"デッドレコニング位置をGPSに同期しますか？", SyncDeadReckoning);
}

// Searched from the top, first match wins, so each key may have only one row; the order is
// otherwise free. A key listed here is taken before the mode hooks see it, so adding a row takes
// that key away from them.
constexpr MainKeyRow kMainKeyRows[] = {
    { 2,
        [](CMainFrame& f, const Command&) {
            ToggleAutoRead(f, kReadRadar, u"施設自動案内：オン", u"施設自動案内：オフ");
        } },
    { 4,
        [](CMainFrame& f, const Command&) {
            ToggleAutoRead(f, kReadAddress, u"住所自動案内：オン", u"住所自動案内：オフ");
        } },
    { 8,
        [](CMainFrame& f, const Command&) {
            ToggleAutoRead(f, kReadHeading, u"方位自動案内：オン", u"方位自動案内：オフ");
        } },
    { 9, PhoneAddressEntry },
    { 12,
        [](CMainFrame& f, const Command&) {
            ToggleAutoRead(f, kReadRoad, u"道路自動案内：オン", u"道路自動案内：オフ");
        } },
    { 14,
        [](CMainFrame& f, const Command&) {
            // The result list goes with a running route; without one the user hears a beep.
            if (f.RouteState == 1)
                f.OpenRouteResultList();
            else
                SendNullMessageBeep(32);
        } },
    { 15, LandmarkSearch },
    { 16, [](CMainFrame& f, const Command&) { f.ReportHeading(); } },
    { 30, FullAddressEntry },
    { 36, AddressLookup },
    { 40, ToggleMapMatching },
    { 41, OpenCityChoice },
    { 42, [](CMainFrame& f, const Command& c) { f.ReportStartPoint(c.p); } },
    { 43, [](CMainFrame& f, const Command&) { f.OpenCurrentPositionMap(); } },
    { 44, NearSearch },
    { 45, [](CMainFrame& f, const Command&) { Ask(f, u"検索設定を初期化しますか？", ResetNearSearch); } },
    { 46, [](CMainFrame& f, const Command& c) { f.RequestRoute(CMainFrame::RouteRequest::Search, c.p); } },
    { 52, AddressLookup },
    { 54, LevelAddressEntry },
    { 58, [](CMainFrame& f, const Command&) { f.ShowMenu(); } },
    { 60, KeywordSearchSetup },
    { 62, Reconnect },
    { 72,
        [](CMainFrame& f, const Command&) {
            if (!f.LastRadarText.IsEmpty())
                Say(f, f.LastRadarText);
            else
                SendNullMessageBeep(32);
        } },
    { 74,
        [](CMainFrame& f, const Command&) {
            if (f.VirtualMode == 1) Ask(f, u"仮想位置を移動前の位置に戻しますか？", BackToVirtualStart);
        } },
    { 78, [](CMainFrame& f, const Command& c) { f.RequestRoute(CMainFrame::RouteRequest::Reverse, c.p); } },
    { 94, [](CMainFrame& f, const Command&) { f.RefreshScreen(); } },
    { 100, [](CMainFrame& f, const Command& c) { f.ReportCrossing(c.p, c.h, false); } },
    { 102,
        [](CMainFrame& f, const Command&) {
            if (!f.LastGuidanceText.IsEmpty()) Say(f, f.LastGuidanceText);
        } },
    { 104,
        [](CMainFrame& f, const Command& c) {
            // A latitude of 0 stands for "no destination set".
            if (f.RoutePointsInUse().destination.latitude != 0)
                f.ReportDestination(c.p, c.h);
            else
                SendNullMessageBeep(32);
        } },
    { 108, [](CMainFrame& f, const Command& c) { f.ReportGpsQuality(c.p); } },
    { 110, [](CMainFrame& f, const Command& c) { f.OpenGpsInformation(c.p); } },
    { 120, Disconnect },
    { 126, AddressLookup },
    { 142, VirtualModeSwitch },
    { 170, [](CMainFrame& f, const Command& c) { f.ReportRoad(c.p, c.h); } },
    { 186, ExtendedGpsOn },
    { 202, [](CMainFrame& f, const Command& c) { f.ReportCrossing(c.p, c.h, true); } },
    { 218, ExitKey },
    { 228, SwitchWalkerMap },
    { 234,
        [](CMainFrame& f, const Command& c) {
            if (f.RouteState == 1)
                f.RequestRoute(CMainFrame::RouteRequest::FromHere, c.p);
            else
                SendNullMessageBeep(32);
        } },
    { 270, [](CMainFrame& f, const Command& c) { LandmarkList(f, c, ScreenLandmarkList); } },
    { 271, ToggleLogs },
    { 292, AddressLookup },
    { 302, [](CMainFrame& f, const Command& c) { LandmarkList(f, c, ScreenLandmarkDelete); } },
    { 330, ChooseMaps },
    { 364, AddressLookup },
    { 398, SyncPrompts },
    { 491, ToggleLogs },
    // The settings screens.
    { 264, [](CMainFrame& f, const Command&) { f.OpenCategorySettings(); } },
    { 296, [](CMainFrame& f, const Command&) { f.OpenSensorSettings(); } },
    { 298, [](CMainFrame& f, const Command&) { f.OpenMapMatchingSettings(); } },
    { 334, [](CMainFrame& f, const Command&) { f.OpenRouteSettings(); } },
    { 356, [](CMainFrame& f, const Command&) { f.OpenDisplaySettings(); } },
    { 360, [](CMainFrame& f, const Command&) { f.OpenWalkingSettings(); } },
};

} // namespace

// Picks the next map among those open. With both open the cycle is 0, 1, 2, 0. With only the
// sidewalk map, 0 and 1 go to 2, which then stays. With only the road map, 0 and 1 alternate and 2
// goes to 0. With neither, the value stays, which the caller reads as "no switch".
int CMainFrame::NextWalkerMap(int current, int open)
{
    const bool road = (open & kCarMapOpen) != 0, sidewalk = (open & kSidewalkMapOpen) != 0;
    switch (current) {
    case 0:
        return road ? 1 : sidewalk ? 2 : 0;
    case 1:
        return sidewalk ? 2 : road ? 0 : 1;
    case 2:
        return road ? 0 : 2;
    default:
        return current;
    }
}

// Any virtual mode, 1 to 3 alike, takes the heading from the engine's last virtual report, not
// from the sensors.
int32_t CMainFrame::CommandHeading() const
{
    return VirtualMode != 0 ? VwDataCopy.Heading : CurrentNavData.TrueHeading;
}

// Returns 1 once a row matches, even if its action then declines to act. Keys without a row go to
// the extended GPS hook, or else to the virtual walk hook; 0 means nobody took the key.
int CMainFrame::OnMainScreenKey(UINT key, LPARAM value)
{
    for (const MainKeyRow& row : kMainKeyRows) {
        if (row.key != key) continue;
        // The extended GPS mode's own key 186 ends it.
        if (key == 186 && ExtendedGpsMode) return CallCommandHook(ExtendedGpsCommands, key, value);
        row.action(*this, Command { key, WalkerMapPosition(), CommandHeading() });
        return 1;
    }
    if (ExtendedGpsMode) return CallCommandHook(ExtendedGpsCommands, key, value);
    if (VirtualMode != 0) return CallCommandHook(VirtualWalkCommands, key, value);
    return 0;
}

// An empty hook counts as "key not handled", so callers need not check it first.
int CMainFrame::CallCommandHook(const ScreenKeyHandler& hook, UINT key, LPARAM value)
{
    return hook ? hook(*this, key, value) : 0;
}

// The callback carries no frame of its own, so the global one is used. A report that comes while
// there is no frame, or a null one, is dropped.
void CMainFrame::VirtualUpdateEntry(VwData* report)
{
    if (g_pMainFrame && report) g_pMainFrame->OnVirtualUpdate(report);
}
