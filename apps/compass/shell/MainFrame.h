// The navigator's one window: it owns every control and the whole state of the program, and
// every piece of work reaches it as a window message, a timer or an engine callback on its
// thread. The frame's operations are spread over the three folders by subsystem:
// - shell/: start and close (MainFrame.cpp), platform messages, timer and keys
//   (MainFrameMessages.cpp), output (MainFrameOutput.cpp), settings (MainFrameSettings.cpp and
//   NavigatorSettings.h, whose members the frame has as its own), the keys by input layer
//   (KeyDispatch.cpp, MenuKeys.cpp, PromptKeys.cpp) and the small screens 28 to 30
//   (SmallScreens.cpp), the screens' drawing (ScreenRefresh.cpp, ScreenBuilders.cpp,
//   ComposedLists.cpp), reading the controls back (ControlValues.cpp) and the busy cue;
// - guidance/: positioning start and stop (Positioning.cpp), position updates
//   (PositionUpdates.cpp), guidance cues, route searches, the positioning logs
//   (PositionLogs.cpp), link kind names, calibration, the braille maps (BrailleMap.h) and their
//   screens;
// - search/: the place records, the Bluetooth device list, the steps of the search side
//   (SearchSteps.cpp) and its work at each position (AutoSearch.cpp).
#pragma once

#include "Announce.h"
#include "BrailleMap.h"
#include "BtDeviceList.h"
#include "BusySoundThread.h"
#include "CityLocationTable.h"
#include "HttpSession.h"
#include "NavEngine.h"
#include "NavigatorSettings.h"
#include "PlaceRecords.h"
#include "PointActions.h"
#include "Screens.h"
#include "TivFrameWnd.h"
#include "UserPoiList.h"
#include "WebRequests.h"
#include "tivctrl.h"

#include "afxmt.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class CLocalSearchJob;

// A menu entry as CTivMenuCtrl::AddMenu takes it: the heading it is under (0 for the top level),
// its id and hot key, 1 for a heading, the key name shown, and the int it points to.
struct MenuEntry {
    UINT parent = 0;
    UINT id = 0;
    UINT hotKey = 0;
    int popup = 0;
    CString keyName;
    int* value = nullptr;
};

class CMainFrame : public CTivFrameWnd, public CAnnouncer, public NavigatorSettings {
public:
    static constexpr int kButtonCount = 23;
    // The 250 ms timer of the busy cue.
    static constexpr UINT_PTR kBusyTimerId = 4369;
    static constexpr UINT kBusyTimerMs = 250;
    // The calibration's progress message.
    static constexpr UINT kCalibrationStepMessage = 1324;
    static constexpr const char16_t* kGetEstabsEndThread = u"GetEstabsEndThread";
    // The registered messages of the search worker and the web download worker.
    static UINT s_getEstabsEndThreadMessage;
    static UINT s_winInetEndThreadMessage;
    static UINT s_winInetRecvProgressMessage;

    CMainFrame();
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Start and close.
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    // The maps-folder dialog: a folder chosen becomes the maps folder and positioning starts
    // again on it.
    void ChooseMapsFolder();

    // Platform messages, the timer and the keys.
    BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    void OnTimer(UINT_PTR id);
    LRESULT OnKeyMessage(WPARAM key, LPARAM value);
    LRESULT OnCursorKeyMessage(WPARAM cell, LPARAM value);
    LRESULT OnOutputOff(WPARAM off, LPARAM);
    LRESULT OnReadingOptions(WPARAM option, LPARAM value);
    LRESULT OnReadAll(WPARAM ended, LPARAM);
    LRESULT OnReadStop(WPARAM offset, LPARAM value);
    LRESULT OnCalibrationResult(WPARAM stage, LPARAM);
    LRESULT OnGetEstabsEndThread(WPARAM, LPARAM);
    LRESULT OnWebRequestDone(WPARAM, LPARAM);
    LRESULT OnWinInetRecvProgress(WPARAM percent, LPARAM bytes);

    // Output: every text is shown on the braille line and spoken through the output edit,
    // only while output is on. Announce notes when it spoke (also while output is off), which
    // holds back the navigation callbacks' throttled texts for a second.
    void Announce(const CString& text, int position, int mode, BOOL wait) override;
    void AnnounceBrailleOnly(const CString& text, int position, int mode) override;
    void AnnounceSpeechOnly(const CString& text, BOOL wait);
    // 1 when the text was passed on (on the main screen's status line, spoken only on a braille
    // map, swallowed elsewhere), 0 when it came within a second of an Announce.
    int AnnounceThrottled(const CString& text, int position, int mode, BOOL wait);
    // True within a second of an Announce, when AnnounceThrottled drops its text.
    bool ThrottledTextsHeldBack() const;

    // The settings and the engine's values they take.
    void LoadSettings();

    // Keys, by input layer: the menu, the screen (its handler, then the focused control) and
    // the prompt.
    void OnMenuKey(UINT key, LPARAM value);
    void RouteScreenKey(UINT key, LPARAM value);
    void OnPromptKey(UINT key, LPARAM value);
    // A screen's key handler: not 0 when it used the key, 0 to hand it to the focused control.
    using ScreenKeyHandler = std::function<int(CMainFrame&, UINT key, LPARAM value)>;
    using ScreenKeyHandlers = std::array<ScreenKeyHandler, ScreenCount>;
    // The handler of each screen, from the rows of KeyDispatch.cpp; empty for a screen without.
    static ScreenKeyHandlers DefaultScreenHandlers();
    ScreenKeyHandlers ScreenHandlers = DefaultScreenHandlers();
    // The screen's handler with the key; 0 when the screen has none.
    int CallScreenHandler(int screen, UINT key, LPARAM value);
    // The route points screen, its list filled from the route points in use.
    void OpenRoutePointsScreen();
    // Screens 28 (route search result), 29 (GPS information) and 30 (Bluetooth device choice).
    int OnRouteResultKey(UINT key, LPARAM value);
    int OnGpsInfoKey(UINT key, LPARAM value);
    int OnDeviceChoiceKey(UINT key, LPARAM value);
    // The button of a view 35 to 58 (37 and 51 are one button); null for another view.
    CTivButtonCtrl* ButtonOfView(int view) const;

    // Screens: the current view drawn on the controls (only in the screen layer), and the
    // focused control's value read back into the frame before a key acts on it.
    void RefreshScreen();
    void StoreControlValue();
    // The output edit put into one kind of control and focused under its label.
    void ShowEditField(const CString& label, const CString& text, int ascii);
    void ShowReadOnlyLine(const CString& label, const CString& text);
    // These two speak the first line; the read-only one announces label and text as one line.
    void ShowMultiLineEdit(const CString& label, const CString& text);
    void ShowReadOnlyDetail(const CString& label, const CString& text);
    void ShowChoiceItem(const CString& label, const CString& text, bool selected);
    void ShowCheckItem(const CString& label, const CString& text, bool on);
    void ShowValueItem(const CString& label, const CString& text);
    // A braille map's row on the braille line with the caption on the display; the spoken text
    // when not empty.
    void ShowBrailleMapRow(const CString& caption, const CString& row, const CString& spoken);
    // The list filled with the items and its selection announced with the label.
    void ShowList(const CString& label, const CStringArray& items, int selection);
    // The holding-style lists of the external and of the internal compass.
    void ShowAmiDirList();
    void ShowOnHandDirList();
    // The lists whose items are composed: the landmark page (50 landmarks a page) and its keys
    // (true when they took the key), the city table's level 0 to 2, the headings of the chosen
    // road, the crossing's links with the way back, the route points, the route search result.
    static constexpr int kLandmarkPageSize = 50;
    void ShowLandmarkPage();
    bool OnLandmarkPageKey(UINT key);
    void ShowCityTableList(int level);
    void ShowHeadingList();
    void ShowCrossingLinkList();
    void ShowRoutePointList();
    void ShowRouteResultList();
    // The braille map of the current screen on the controls, with what its state tells.
    void ShowBrailleMapView();
    // The map of a screen (32 the point map, 33 the route map, any other the current-position
    // map) and its screen state.
    CBrailleMap& MapOfScreen(int screen);
    MapScreenState& MapStateOfScreen(int screen);

    // Positioning. StartPositioning: 0 started; -1 already running or no heading source
    // came up; else the result of the fallback start it made.
    int StartPositioning(int source, int gpsType);
    void StopPositioning();
    void OnMeshLoad(int kind);
    void OnSensorUpdate(const NavData* data);
    // The walker's position that searches and maps start from: the virtual walker's in a
    // virtual mode, else the positioning method's position in the latest record.
    GeoPosition WalkerMapPosition() const;

    // The position updates' rules that the virtual walk shares. The heading text for a
    // heading and walking state, with the walking word unless the heading comes from the GPS
    // course; what changed against the last announced direction and walking state.
    struct HeadingChange {
        bool direction = false;
        bool moving = false;
    };
    HeadingChange UpdateDirectionText(int32_t heading, bool moving, bool walkingWord);
    // A road's name and kind as the walker reaches it: the name when it changed, the kind when
    // the road has no name.
    void AnnounceRoadName(const CString& name, int kind, int routeNumber);
    // The route guidance at a position with a heading, and the automatic re-route.
    void GuideAlongRoute(const GeoPosition& position, int32_t heading);
    // The cue of a guidance text, played before the text is spoken.
    void AnnounceRouteGuidance(const CString& text);

    // Route searches: the engine's search of the points, the busy cue playing meanwhile, and its
    // status reported to OnRouteSearchDone (a search the engine refused at once too).
    // frameQuiet: the map-loading callback is held back; holdAutoRelease: the engine keeps
    // every map loaded while it searches.
    void RunRouteSearch(const CArray<PlacePoint>& points, bool frameQuiet, bool holdAutoRelease);
    void OnRouteSearchDone(int status);
    static void RouteStatusEntry(int status);
    // The route requests of the main screen from the position P: the route search (the start
    // point, or P without one), the reverse search, and the search again from P.
    enum class RouteRequest { Search, Reverse, FromHere };
    void RequestRoute(RouteRequest request, const GeoPosition& from);
    void LeaveRouteMode();
    // The route search result list, in the route mode only.
    void OpenRouteResultList();

    // The route points in use: the real set, or the virtual one while the virtual mode is on.
    struct RoutePointSet {
        PlacePoint& start;
        CArray<PlacePoint>& vias;
        CArray<int32_t>& viaKeeps;
        PlacePoint& destination;
        int32_t& startKeep;
        int32_t& destinationKeep;
    };
    RoutePointSet RoutePointsInUse();
    // The engine's keep point of a route point placed anew; the old one (handle not 0) removed.
    void ReplaceMeshKeepPoint(PlacePoint point, int32_t* handle);
    // What the search and landmark screens set: the start point and destination replace the
    // old ones with their keep points, a via point is added after the others.
    void SetRouteStartPoint(const PlacePoint& point);
    void SetRouteDestinationPoint(const PlacePoint& point);
    void AddRouteViaPoint(const PlacePoint& point);
    // Screen 27, the route points: its keys, and its steps on the working list.
    int OnRoutePointsKey(UINT key, LPARAM value);
    void DeleteRoutePoint();
    void MoveRoutePoint(int by);
    void ApplyRoutePoints(bool search);

    // The main screen's commands: 1 when the key was taken. A key of no command goes to the
    // extended GPS mode's commands while that mode is on, else to the virtual walk's while the
    // virtual mode is on; each is a handler their screens' code sets, empty until then.
    int OnMainScreenKey(UINT key, LPARAM value);
    ScreenKeyHandler ExtendedGpsCommands = &CMainFrame::OnMainSubCommand;
    ScreenKeyHandler VirtualWalkCommands = &CMainFrame::OnVirtualWalkCommand;
    // The handler with the key; 0 when it is empty.
    int CallCommandHook(const ScreenKeyHandler& hook, UINT key, LPARAM value);
    // The virtual walk's reports: the frame keeps a copy of the latest.
    static void VirtualUpdateEntry(VwData* report);
    // The walker's heading for commands and result lines: the virtual walker's in a virtual
    // mode, else the true heading.
    int32_t CommandHeading() const;
    // The position reports of the main screen.
    void ReportHeading();
    void ReportRoad(const GeoPosition& position, int32_t heading);
    void ReportCrossing(const GeoPosition& position, int32_t heading, bool behind);
    void ReportStartPoint(const GeoPosition& position);
    void ReportDestination(const GeoPosition& position, int32_t heading);
    void ReportGpsQuality(const GeoPosition& position);
    void OpenGpsInformation(const GeoPosition& position);
    // The crossing at hand described by the roads that meet there; empty for none.
    CString CrossingAtHandText(const GeoPosition& position, int32_t heading, int roadKind, int routeNumber);

    // The log files and their buffer: an entry of the latest record and a radar text; the
    // buffer is written out when full.
    void AppendLogEntry(const CString& text);
    void OpenLogs();
    void WriteLogRows();
    void CloseLogs();
    // The braille maps' screen state as at the window's creation.
    void ResetMapScreenStates();
    // The engine's name of a heading source (CompassSource), null for an unknown one.
    static const char* HeadingSourceName(int source);
    // The dead-reckoning track (0 to 3) that the low byte of WalkDrMode names, -1 for the GPS.
    static int DrTrackOf(int32_t walkDrMode);
    // "GPSモード" or "仮想モード" with the walker mode, as the main screen's status says it.
    CString NavigationModeText() const;
    // The name of a walkway link kind walked plainly (0), upwards (1) or downwards (2); empty
    // when the code names none.
    static CString GetLinkKindName(int code, int direction);

    // The search side's steps of the start and close.
    void LoadUserLandmarks();
    void SaveUserLandmarks();
    void LoadCityLocations();
    void OpenRadarLog();
    bool ManualSearchBusy() const { return PendingSearchFlags != 0; }
    // The search side's work at each position: the automatic search after a move, the changed
    // address, and the facility radar (text: what to say, empty for nothing).
    void AutoSearchIfMoved(double latitude, double longitude);
    void GetChangedAddressText(CString& text, int first);
    void UpdateFacilityRadar(CString& text, double latitude, double longitude, int32_t heading,
        CArray<PlacePoint>& radar, int first);
    // A braille map shown follows the walker's position.
    void FollowPositionOnMap(const GeoPosition& position);

    // The local search (the worker is CLocalSearchJob). A request of the user (isUser 1) or of
    // the automatic search (0) with the job's flags (kSearchAddress, kSearchSpots), a condition
    // in WGS 84 and the maps folder: it is recorded as PendingSearch/PendingSearchFlags or in
    // AutoSearchFlags, and starts a job at once unless one runs. A user request made while an
    // automatic job runs starts when that job's answer has been handled; any other request
    // made while a job runs is not started.
    void StartFacilitySearch(int isUser, int flags, SearchCondition condition, const CString& mapsFolder);
    // The answer of the ended job in RunningSearchJob, before the job is deleted.
    void OnEstabsSearchDone();

    // The landmark lists. LandmarkOrderIndex from a position: [0] the list order, [1] by
    // whole metres from it (equal distances in list order). The caller has put the position
    // into LandmarkReferencePosition.
    void SortLandmarksByDistance(double latitude, double longitude);
    // The user's local search of PendingSearch around the current position.
    void StartSearchAtCurrentPosition();
    // The web searches of WebSearchCondition, and the genre list of level 0 to 2 (true when a
    // request for it was made: its answer shows it).
    void RequestYahooLocalSearch();
    void RequestGooglePlacesSearch();
    void RequestOverpassSearch();
    bool RequestYahooGenreCodes(int level);
    // The address levels: the names of levels 0 up to level loaded for the selections, and the
    // list of one level shown.
    void LoadAddressLevel(int level);
    void ShowAddressLevelList(int level);
    // After a landmark was added, changed or deleted, under NavigationLock: the landmarks of
    // RadarList and ResultList replaced by those the running automatic and user searches take
    // now (every other entry kept, in order; the radar's state carried over to equal places), and
    // the result lines built again. A radar list left without any entry keeps its old entries;
    // the results of a web search take no landmarks.
    void RefreshLandmarkResults();
    // ResultLinesByDirection and ResultLinesByDistance for ResultList around ResultCentre,
    // relative to the current heading; under NavigationLock.
    void BuildResultLines();

    // The braille map screens 31 (current position), 32 (a chosen point) and 33 (the route):
    // their keys (1 when taken), and the openers the main screen and the search screens call.
    int OnCurrentMapKey(UINT key, LPARAM value);
    int OnPointMapKey(UINT key, LPARAM value);
    int OnRouteMapKey(UINT key, LPARAM value);
    // The current-position map (the route map while a route is guided) with marker and centre on
    // the current position; the same map centred on another point.
    void OpenCurrentPositionMap();
    void OpenCurrentPositionMapAt(double latitude, double longitude);
    // The point map showing the points, the marker where the search was made, centred on the
    // chosen point; the screen and view shown now are where it returns.
    void OpenPointMap(
        const CArray<PlacePoint>& points, const GeoPosition& searchedFrom, const GeoPosition& chosen);
    // A city or landmark chosen from a map (screens 36 and 35): centre and selected point of that
    // map, told, and the map shown again with its cell read anew.
    void MoveMapToCity(int mapScreen, const NamedPoint& city);
    // The menu of the current screen: a map's menu on screens 31 to 33, else the main menu;
    // its entries in the order they are added.
    int ShowMenu();
    std::vector<MenuEntry> MenuEntries();
    // The menu left: a walk the main menu stopped goes on.
    void ResumeWalkAfterMenu();
    // The walker map (0 car, 1 road, 2 sidewalk) the switch goes to from the current one, by the
    // maps open (NVE_GetMapsOpenFlg); the current one when no other is open.
    static int NextWalkerMap(int current, int open);

    // Settings screens 18 to 24: the openers of screens 18 to 23 (the main screen's commands;
    // screen 18 stops positioning, and starts it again whenever it closes, the calibration
    // aside) and the screens' key handlers.
    void OpenSensorSettings();
    void OpenWalkingSettings();
    void OpenCategorySettings();
    void OpenRouteSettings();
    void OpenDisplaySettings();
    void OpenMapMatchingSettings();
    int OnSensorSettingsKey(UINT key, LPARAM value);
    int OnWalkingSettingsKey(UINT key, LPARAM value);
    int OnCategorySettingsKey(UINT key, LPARAM value);
    int OnRouteSettingsKey(UINT key, LPARAM value);
    int OnDisplaySettingsKey(UINT key, LPARAM value);
    int OnMapMatchingSettingsKey(UINT key, LPARAM value);
    int OnManualMatchingKey(UINT key, LPARAM value);
    // The extended GPS mode's keys of the main screen: 1 for its keys, 0 for any other.
    int OnMainSubCommand(UINT key, LPARAM value);
    // The busy cue of a blocking engine call: started, and stopped and released.
    void StartBusyCue();
    void EndBusyCue();
    // The calibration (screen 1) and the phone address (screen 2): their keys, the engine's
    // progress callback (it posts kCalibrationStepMessage or asks for the turn) and the step
    // starters.
    int OnCalibrationKey(UINT key, LPARAM value);
    int OnPhoneIpKey(UINT key, LPARAM value);
    static void OnCalibrationProgress(int status);
    void ApplyHoldingStyle();
    void StartRangeAdjustment();
    void StartAccelerationCalibration();
    void StartGeomagneticCalibration();
    void StartMagneticCalibration();
    // The roads offered by the manual map matching: no more than the engine wrote.
    static constexpr int kMatchCandidateCapacity = 4;
    MatchCandidate MatchCandidates[kMatchCandidateCapacity] {};

    // Local search results, automatic search and facility radar: the halves of a job's answer
    // (user: the user's search, else the automatic one), the places of its spot half with the
    // landmarks merged and taken, the current point made the route start, the radar's text of
    // one facility, and the rows of the radar and automatic-search logs.
    void HandleAddressAnswer(const CLocalSearchJob& job, const SearchCondition& condition, bool user);
    void HandleSpotAnswer(const CLocalSearchJob& job, const SearchCondition& condition, bool user);
    CArray<PlacePoint> CollectNewResults(const CLocalSearchJob& job, const SearchCondition& condition);
    void MakeCurrentPointStart(const SearchCondition& condition);
    static CString FormatRadarText(int rel, double distance, const CString& name, const CString& detail);
    void WriteRadarLogRow(const CString& timeAndLabel, double latitude, double longitude, int32_t heading,
        const PlacePoint& facility, int direction, double distance, int rel, int previousLevel);
    void WriteAutoSearchLog(const CArray<PlacePoint>& results);
    CString RadarLogPath; // named at the window's creation; the folder is not made
    CString AutoSearchLogPath;
    int DetailReturnView = ViewMainStatus; // the view the detail view goes back to
    // The point actions on one place, ending on the screen's home view. A place without a
    // position (0, 0) is refused with the beep by all but the landmark registration.
    bool RefuseUnplacedPoint(const PlacePoint& place);
    void SetAsCurrentPosition(const PlacePoint& place, int homeView);
    void SetAsStart(const PlacePoint& place, int homeView);
    void SetAsDestination(const PlacePoint& place, int homeView);
    void AddAsWaypoint(const PlacePoint& place, int homeView);
    // True (and said) at the limit of 500 landmarks.
    bool LandmarkLimitReached();
    void RegisterAsLandmark(const PlacePoint& place);
    void OpenDetail(const CString& detail);
    // A result's detail; without one, its address is asked for and the answer opens it.
    void OpenResultDetail(int index);
    void RequestDetailAddress(const PlacePoint& place);
    // The current position or a route point of the action; false for another action.
    bool RunRoutePointAction(PointAction action, const PlacePoint& place, int homeView);
    // resultScreen: the detail shown is kept by the result it was opened for.
    void CloseDetail(bool resultScreen);
    // The point map of the places, marker at from, centred on place chosen.
    void ShowPlacesOnMap(const CArray<PlacePoint>& places, const GeoPosition& from, int chosen);
    void CloseSearchScreen();
    int SelectedResult = -1; // the result last opened in detail or on the map
    // Screens 4, 5, 6 and 8, the near, keyword and landmark searches: their keys, the start of a
    // search of the set-up edited (through screen 3, 5 or 7), and the braille map of the results
    // in the order shown, centred on the selected one.
    int OnNearSearchKey(UINT key, LPARAM value);
    int OnKeywordSearchSetupKey(UINT key, LPARAM value);
    int OnKeywordSearchKey(UINT key, LPARAM value);
    int OnLandmarkSearchKey(UINT key, LPARAM value);
    void StartScreenSearch();
    void StartLandmarkSearch();
    void ShowResultsOnMap();
    // Screens 13 and 14, the address by its whole text or level by level: their keys, the
    // searches, the focus moves and the point actions on CurrentPoint.
    int OnFullAddressKey(UINT key, LPARAM value);
    int OnLevelAddressKey(UINT key, LPARAM value);
    void SearchFullAddress();
    void SearchLevelAddress();
    // 1 when the key was a point action's hot key or activated its button.
    int RunCurrentPointAction(int view, UINT hotKey);
    // Each level's names under the chosen names of the levels above (empty: not loaded), and the
    // selections they were loaded for.
    CStringArray AddressLevelNames[6];
    int32_t LoadedLevelSelection[6] = {};
    // The point screens 10, 11 and 34, the city choice 9 and the map moves 35 and 36, and the
    // landmark screens 15 to 17: their keys (1 when taken) and their steps.
    int OnCurrentAddressKey(UINT key, LPARAM value);
    int OnCurrentPositionKey(UINT key, LPARAM value);
    int OnMapPointActionKey(UINT key, LPARAM value);
    int OnCityChoiceKey(UINT key, LPARAM value);
    int OnMapMoveKey(UINT key, LPARAM value);
    int OnMapPickKey(UINT key, LPARAM value);
    int OnLandmarkEditKey(UINT key, LPARAM value);
    int OnLandmarkDeleteKey(UINT key, LPARAM value);
    int OnLandmarkListKey(UINT key, LPARAM value);
    // The key of a point screen whose point text is view, home to the point text.
    int OnPointScreenKey(int pointView, UINT key);
    // Back to the map that opened screen 34, 35 or 36, drawn again (with the landmarks anew when
    // redrawLandmarks), the cell read from its layer line first.
    void ReturnToOriginMap(bool redrawLandmarks);
    // The city of CityChoice; null (after the beep) when a choice lies outside its list.
    const NamedPoint* ChosenCity();
    // A place on the current-position map (the route map in route mode), the walker marked.
    void ShowPlaceOnBrailleMap(const CString& name, double latitude, double longitude);
    // The landmark form saved or left: back to the screen that opened it, on its view.
    void SaveLandmarkForm();
    void LeaveLandmarkForm(int savedPosition);
    // The landmark selected in the order shown (its line clamped into the list); -1 when the
    // order is empty.
    int SelectedLandmark();
    void DeleteSelectedLandmark();
    void EditSelectedLandmark();
    int MapOriginScreen = ScreenCurrentMap; // the map screen that opened screen 34, 35 or 36

    // ---- The frame's state, by group ----

    // Platform controls, made at the window's creation.
    std::unique_ptr<CTivFileDialog> FileDialog;
    std::unique_ptr<CTivMenuCtrl> Menu;
    std::unique_ptr<CTivEdit> Edit; // the output device and every edit field
    std::unique_ptr<CTivButtonCtrl> Buttons[kButtonCount];
    std::unique_ptr<CTivListboxCtrl> List;
    std::unique_ptr<CTivPromptCtrl> Prompt;

    // Edit texts.
    CString PhoneAddressEditText;
    LandmarkForm EditedLandmark;
    LandmarkForm EditedLandmarkOriginal; // the form's values when the editing started
    CString LevelEditText; // one text shared by the six level fields
    CString FullAddressText;

    // The search set-up being edited by the search screens.
    int32_t EditSearchType = 0; // 0 local, 1 local-search web service, 2 places, 3 map features
    int32_t EditRangeOn = 0; // 1 around the walker, 0 the whole country
    int32_t EditRange = 0; // metres
    int32_t EditCategoryCursor = 0; // -1 the all-categories line, 0 to 8 a category
    int32_t EditCategoryBits = 0; // bit n for category line n; -1 all
    CString EditKeyword;
    CString EditGenreNames[3]; // the genres chosen at levels 1 to 3; an empty code: all
    CString EditGenreCodes[3];
    int32_t EditOsmCategory = 0;
    int32_t EditPlaceGroup = 0;
    int32_t EditPlaceType = 0;
    int32_t EditSortType = 0; // the facility-list order: 0 by direction, 1 by distance
    int32_t SelectedLine[2] = {}; // the selected line of each facility-list order
    CString DetailText; // what the detail view shows

    // The settings screens' working copies.
    CStringArray CompassChoiceItems;
    int32_t CompassChoiceIndex = 0;
    CString CompassChoiceText;
    CStringArray GpsChoiceItems;
    int32_t GpsChoiceIndex = 0;
    CString GpsChoiceText;
    int32_t FormSixteenPoint = 0;
    int32_t FormPositioningMode = 0; // 0 GPS only, 1 dead reckoning only, 2 hybrid
    int32_t FormSpeedIndex = 0; // 600 + 100 x index mm/s
    int32_t FormStrideIndex = 0; // 500 + 50 x index mm
    int32_t FormCorrectionKind = 0; // 0 by walking speed, 1 by stride
    int32_t FormUseMapMatching = 0;
    int32_t FormCategoryCursor = 0; // -1 the all-categories row, 0 to 8 a category
    int32_t FormCategoryMask = 0; // -1 all
    int32_t FormRadarSize = 0; // 0 small, 1 large
    RouteSearchOptions FormRouteSettings {};
    int32_t FormAutoReroute = 0;
    int32_t FormRouteFocus = 0;
    int32_t FormAddressLevel = 0;
    int32_t FormHeading360 = 0;
    int32_t FormMmUseRoadAngle = 0;
    // The roads offered by the manual map matching (screen 24) or the virtual walk's start
    // (screen 25), and the headings of each road of the virtual walk's start.
    int32_t ManualMatchTrack = 0;
    CString MatchCandidateTexts[4];
    int32_t MatchCandidateCount = 0;
    int32_t FormRoadChoice = 0; // on screen 24
    struct VwChoice {
        CString text;
        int32_t index = -1; // the road's choice
    };
    CArray<VwChoice> VwChoiceLists[4];
    int32_t VwCandidateSelection = 0; // the road chosen on screen 25
    int32_t VwChoiceSelection = 0;
    // The magnetic declination's region and prefecture (a position in the list shown).
    int32_t DeclinationRegion = 0;
    int32_t DeclinationPrefecture = 0;

    // Screen state.
    int InputLayer = LayerScreen;
    int OutputEnabled = 1;
    HMODULE MenuModule = nullptr; // loaded for the whole run
    int EditInputMode = 0;
    int ScreenId = ScreenMain;
    int PreviousScreenId = ScreenMain;
    int ViewKind = ViewMainStatus;
    int PromptPurpose = 0;

    // Searches (the set-ups and the automatic search's condition are settings).
    SearchCondition PendingSearch; // the last local search the user asked for
    int32_t PendingSearchFlags = 0; // not 0 from the request until its answer was handled
    SearchCondition RunningUserSearch;
    SearchCondition RunningAutoSearch;
    int32_t AutoSearchFlags = 0;
    int32_t RunningSearchKind = 0; // 1 the user's, 0 automatic
    CLocalSearchJob* RunningSearchJob = nullptr;
    SearchCondition WebSearchCondition;

    // Calibration.
    int CalibrationDevice = 0;
    int CalibrationStep = 0;

    // Positioning.
    NavData CurrentNavData {};
    int PositioningRunning = 0;
    int RunningCompassSource = 0;
    int RunningGpsSource = 0;
    int GpsReceptionAnnounced = 0;
    int GpsDataSeen = 0;
    int MapMatchingOn = 0;
    // The internal compass's last headings, their 16-point sectors and the next slot.
    struct {
        int32_t headings[16];
        int8_t sectors[16];
        uint8_t next;
    } HeadingHistory {};
    int LastDirectionIndex = 255; // 255: nothing announced yet
    int LastMovingState = 255;
    CString DirectionText;
    int LastMatchDirectionIndex = 0; // of the map-matched movement
    int32_t PreviousAutoReadFlags = 0; // AutoReadFlags at the end of the last full update
    int ExtendedGpsMode = 0;
    int RouteState = 0; // 1 while a searched route is guided
    CString LastGuidanceText;
    CStringArray PendingGuidanceTexts; // guidance texts still to say, held back by an announcement
    CStringArray RouteGuidanceList; // the lines of the last route found
    CString LastRoadName;
    CString LastRoadKindText;
    CString LastRadarText;
    GeoPosition OffRoutePosition; // where the guidance asked for a new route; 0, 0 none
    int FrameReady = 0;
    int KeepPointLoading = 0;

    // Lists.
    CBtDeviceList BtDevices;
    CCityLocationTable CityLocations;
    // The walker's landmarks, and the two orders and selected lines of the landmark lists.
    CUserPoiList UserLandmarks;
    CArray<uint16_t> LandmarkOrderIndex[2]; // [0] list order, [1] by distance
    GeoPosition LandmarkReferencePosition; // what order [1] was measured from
    int32_t MapLandmarkOrder = 0; // the order shown: 0 list order, 1 by distance
    int32_t MapLandmarkLine[2] = {}; // the selected line in each order
    int ListSelection = -1; // in the Bluetooth device list
    CStringArray GpsInfoLines;
    int GpsInfoLineIndex = 0;
    int32_t CityChoice[3] = {}; // region, country (or prefecture), city of the city table
    // The address entry by levels: each level's filter and chosen name, and for the level list
    // shown the name index of each row.
    CString AddressLevelFilter[6];
    int32_t AddressLevelSelection[6] = {};
    CArray<int32_t> AddressLevelRows;
    // The web search's genre lists by level: names ("すべて" first) and their codes.
    CStringArray GenreNameLists[3];
    CStringArray GenreCodeLists[3];

    // The one lock: the search state that the search worker and the callbacks share.
    CCriticalSection NavigationLock;

    // Place results and route points.
    CArray<PlacePoint> ResultList;
    CArray<ResultLine> ResultLinesByDirection;
    CArray<ResultLine> ResultLinesByDistance;
    GeoPosition ResultCentre;
    CArray<PlacePoint> RadarList;
    GeoPosition LastAutoSearchPosition;
    CString CurrentAddressParts[6];
    CString VirtualAddressParts[6];
    CString AnnouncedAddressParts[6];
    CString AnnouncedVirtualAddressParts[6];
    PlacePoint CurrentPoint;
    PlacePoint RouteStart;
    CArray<PlacePoint> RouteViaPoints;
    PlacePoint RouteDestination;
    int32_t RouteStartKeep = 0; // the engine's mesh keep points of the route points
    CArray<int32_t> RouteViaKeeps;
    int32_t RouteDestinationKeep = 0;
    PlacePoint VirtualRouteStart;
    CArray<PlacePoint> VirtualRouteViaPoints;
    PlacePoint VirtualRouteDestination;
    int32_t VirtualRouteStartKeep = 0;
    CArray<int32_t> VirtualRouteViaKeeps;
    int32_t VirtualRouteDestinationKeep = 0;
    // The route points screen's working list: the points, their roles (0 start, 1 via point,
    // 2 destination) and keep handles, and the chosen position.
    CArray<PlacePoint> FormRoutePoints;
    CByteArray FormRoutePointKinds;
    CArray<int32_t> FormRouteKeepHandles;
    int32_t FormRoutePointChoice = 0;
    int32_t RouteResultChoice = 0; // the line chosen in the route search result

    // Main screen: what its next refresh announces.
    CString MainStatusText;

    // Logs: one CSV data log, or a track log per positioning method.
    static constexpr int kTrackLogCount = 11;
    static constexpr int kLogBufferSize = 500;
    struct LogEntry {
        int64_t time = 0; // seconds since 1970
        NavData nav {};
        VwData virtualWalk {};
        CString text; // the radar text of the moment
    };
    int8_t LogKind = 0; // 0 the data log, 1 the track logs
    CString DataLogPath;
    std::FILE* DataLogFile = nullptr;
    CString TrackLogPaths[kTrackLogCount];
    std::FILE* TrackLogFile[kTrackLogCount] = {};
    std::vector<LogEntry> LogBuffer = std::vector<LogEntry>(kLogBufferSize);
    int LogCount = 0;

    // Virtual walk.
    VwData VwDataCopy {};
    int VirtualMode = 0; // 0 real positioning, 1 virtual position, 2 walking, 3 route guidance
    // The crossing presented: its text, its links in presentation order (a link indexes the
    // crossing arrays, whose entry 64 is the road the walker came on) and the chosen one (the
    // position after the links: the way back).
    static constexpr int kCrossingRoad = 64;
    CString CrossingText;
    struct CrossingItem {
        CString text;
        int32_t link = -1;
    };
    CArray<CrossingItem> CrossingItems;
    int32_t CrossingSelection = 0;
    int32_t CrossKinds[kCrossingRoad + 1] = {};
    int32_t CrossAttributes[kCrossingRoad + 1] = {};
    int32_t CrossOneWays[kCrossingRoad + 1] = {};
    CString CrossNames[kCrossingRoad + 1];

    // The virtual walk (VirtualWalk.cpp, VirtualCrossings.cpp): the engine's report every
    // 500 ms, the main screen's keys in the virtual mode (1 when taken), the start screen 25
    // and the crossing screen 26.
    void OnVirtualUpdate(const VwData* report);
    int OnVirtualWalkCommand(UINT key, LPARAM value);
    int OnVirtualWalkStartKey(UINT key, LPARAM value);
    int OnVirtualWalkKey(UINT key, LPARAM value);
    // What the walker hears when it leaves one road (kind, attribute, one-way code) for another.
    void AnnounceRoadChange(int oldKind, int oldAttribute, int oldOneWay, int kind, int attribute, int oneWay);
    // The walker mode set in the engine, which takes the virtual walker off its road: a walk
    // or a route following running ends first, as key 218 ends it.
    void SetWalkerMode(int mode);
    // Ends a walk (2) or a route following (3) with its text; false when none ran.
    bool EndVirtualWalk(BOOL wait);
    // The roads near the virtual position offered on screen 25.
    void SearchVirtualRoads(bool afterMapSwitch);
    // The crossing at the end of the road on screen 26; true when the road simply goes on, the
    // walker turned onto it.
    bool PresentCrossing(int32_t heading);
    void ChooseCrossingLink(bool skip);
    void TurnBackAtCrossing(bool skip);
    // The road the walker is on: entry 64 of the crossing arrays.
    void SetWalkedRoad(int kind, int attribute, int oneWay, const CString& name);
    // The walk of a mode (2 a road, 3 the route) started where the engine put the walker.
    void StartVirtualWalk(int mode);
    int32_t VirtualWalking = 0; // 1 while the walker is meant to walk
    VwData VwDataRaw {}; // the last report unchanged; VwDataCopy carries the shown heading
    int32_t ViewRotation = 0; // 1/100 degree added by the turns on the spot
    struct VwPlace {
        double latitude = 0;
        double longitude = 0;
        double distance = 0; // walked until then
    };
    VwPlace CrossingStart; // where the last crossing was presented or the walk began
    int32_t DirectChoice[4] = { -1, -1, -1, -1 }; // list position ahead, right, behind, left
    int32_t VwPreviousAutoReadFlags = 0;
    DWORD VwLastSpeechTick = 0;
    uint32_t ThrottledTextsPassed = 0; // counts the texts AnnounceThrottled passed on

    // The braille maps of screens 31, 32 and 33 and their screens' state.
    CBrailleMap CurrentPositionMap;
    CBrailleMap ChosenPointMap;
    CBrailleMap RouteModeMap;
    MapScreenState CurrentMapState;
    MapScreenState PointMapState;
    MapScreenState RouteMapState;
    // Shared by the three maps.
    int MapRoadOptions[2] = {}; // the expressway and the ordinary-road switch, 1 on
    int MapFollowsPosition = 1; // 1: the centre follows the marker
    int MapRefreshing = 0; // 1 while a position update redraws the map
    DWORD LastMapRefreshTick = 0;
    CString LastMapRowText;
    struct {
        int cells = 0;
        int direction = 0; // 0 north, 4 east, 8 south, 12 west
    } MapLongMove;
    int MapReturnScreen = ScreenMain; // where the point map goes back to
    int MapReturnView = ViewMainStatus;
    // The menus: the int of the entries that point to one, and the virtual walk the main menu
    // stopped, started again when the menu is left.
    int MenuEntryValue = -1;
    int MenuStoppedWalk = 0;

    // Web.
    std::unique_ptr<CHttpSession> WebSession; // while a request runs
    CString GenreListFetchedFor[3]; // " ": the genre list of that level is still to be fetched

    // Web search: the services of the settings file's WEB_SERVICE section (the id and the key
    // in the clear only here), the request last started and what it asks for.
    WebServiceSettings WebServices;
    CString WebRequestUrl; // the id and the key masked
    int32_t WebRequestKind = 0;
    // Reads WEB_SERVICE, writing a plain id or key back protected.
    void LoadWebServiceSettings();
    // Starts a request unless one runs; an empty URL (a service without a base) ends at once
    // with the invalid-URL message and the kind's failure text.
    void StartWebRequest(const CString& url, const CString* body);
    // The ended request's result told, its answer read, the session let go; the caller
    // refreshes the screen.
    void EndWebRequest();
    // The answer body decoded and read into the genre lists or the places.
    void SaveWebBody();
    void ParseWebResults(const std::u16string& text, int kind);

    // Output.
    DWORD LastAnnounceTick = 0; // 0: no announcement holds the throttled texts back
    int MessageShown = 0;

    // Busy cue.
    std::unique_ptr<CBusySoundThread> BusyCue;
    UINT_PTR BusyTimerId = 0;
    DWORD LastTimerCueTick = 0;

    // The device's alarm option as found at the start, put back at the close.
    int SavedAlarmStatus = 0;

    DECLARE_MESSAGE_MAP()

private:
    // Start-up steps.
    void CreateControls();
    void LoadTextModules();
    void AttachControls();
    void LabelButtons();
    void ResetGuidanceState();
    void CheckHoldingDirections();
    void ClearAddressParts();
    void StartOrChooseDevice();
    // Close steps.
    void HandBackSensorChoice() const;
    void StopWorkers();

    // Positioning steps.
    void ChooseHeadingSource(int source);
    bool ChooseBluetoothGps();
    void OpenMaps();
    void LoadMapsAroundWalker();
    int ReportHeadingFailure(int source, int gpsType);
    // The position rule over the latest record, which the stop keeps.
    GeoPosition RecordedPosition() const;
    // Steps of the position update.
    void ReportLinkChanges(const NavData& previous);
    bool UpdatesSpeak() const;
    bool GpsSaysMoving() const;
    void SmoothHeading(const NavData& previous);
    void ReportMatchingState(const NavData& previous);
    void AnnounceRoad(const GeoPosition& position);
    void RerouteFrom(const GeoPosition& position);
    // The search job's stop and its bounded wait at the close.
    void StopSearchJob();
    void WaitForSearchJob(DWORD ms);
};

// The one frame, for the engine's callbacks and the functions called without a frame.
extern CMainFrame* g_pMainFrame;

// A route point is set when its latitude or longitude is not 0.
bool IsRoutePointSet(const PlacePoint& point);
