// Airtuner's main window: the player of the first radio service. It authenticates with the
// service (which places the listener in an area from the position sent), lists the stations of
// that area or, for a member with area-free rights, of another one, and keeps the member login.
// Screens are numbered 1 to 36, each one control, grouped by key groups whose handlers move
// between the group's screens and carry out its actions.
#pragma once

#include <array>
#include <vector>

#include "AirtunerRecords.h"
#include "LocationSource.h"
#include "PlaybackReplies.h"
#include "RadioFrame.h"
#include "ServiceReplies.h"

// Where a screen returns to: a key group and a screen.
struct ReturnPair {
    int keyGroup = 0;
    int screen = 0;
};

class CMainFrame : public CRadioFrame {
public:
    enum Screen {
        ScreenUserId = 1,
        ScreenPassword = 2,
        ScreenPlaying = 3,
        ScreenDetail = 4,
        ScreenAppInfo = 5,
        ButtonSelect = 6,
        ButtonCancel = 7,
        ButtonOpen = 8,
        ButtonClose = 9,
        ButtonSet = 11,
        ButtonUpdateArea = 12,
        ButtonStationInfo = 13,
        ButtonLogin = 14,
        ButtonAreaFree = 15,
        ListAreas = 16,
        ListStations = 17,
        ListPrograms = 18,
        ListLinks = 19,
        ListNotices = 20,
        ListSongs = 21,
        ListTopics = 22,
        ListCms = 23,
        ListBanners = 24,
        ListOthers = 25,
        ListYear = 26,
        ListMonth = 27,
        ListDay = 28,
        ListHour = 29,
        ListMinute = 30,
        ListGpsTypes = 31,
        ListBtDevices = 32,
        ListInitRegions = 33,
        ListInitPrefectures = 34,
        ListFreeRegions = 35,
        ListFreePrefectures = 36,
        ScreenCount = 37,
    };
    enum KeyGroup {
        GroupArea = 0,
        GroupStation = 1,
        GroupDate = 2,
        GroupProgram = 3,
        GroupProgramDetail = 4,
        GroupNone = 5,
        GroupNoticeList = 6,
        GroupNoticeDetail = 7,
        GroupFeed = 8,
        GroupAppInfo = 9,
        GroupPlaying = 10,
        GroupGpsType = 11,
        GroupInitArea = 12,
        GroupBtDevice = 13,
        GroupLogin = 14,
        GroupAreaFree = 15,
        GroupCount = 16,
    };
    // Request kinds; 8 and 25 are the idle marks (while playing, while not).
    enum Request {
        RequestAuth1 = 0,
        RequestAuth2 = 1,
        RequestAuthCheck = 2,
        RequestHomeStations = 3,
        RequestStreams = 4,
        RequestPlaylist = 5,
        RequestChunkList = 6,
        RequestChunk = 7,
        RequestIdlePlaying = 8,
        RequestProgramNow = 9,
        RequestProgramDate = 10,
        RequestAppInfo = 11,
        RequestNotices = 12,
        RequestAreaFeed = 13,
        RequestStationFeed = 14,
        RequestFeedIcon = 15,
        RequestViewBeacon = 16,
        RequestClickBeacon = 17,
        RequestAccessBeacon = 18,
        RequestLogin = 19,
        RequestSessionRefresh = 20,
        RequestLogout = 21,
        RequestRegions = 22,
        RequestExclusions = 23,
        RequestListenStations = 24,
        RequestIdle = 25,
    };
    // Why the authentication and station-list chain runs.
    enum ChainPurpose {
        ChainStartUp = 0,
        ChainPeriodic = 1,
        ChainAreaUpdate = 2,
        ChainLoggedIn = 3,
        ChainLoginFailed = 4,
        ChainLoggedOut = 5,
        ChainAreaFree = 6,
    };
    enum PromptPurpose { PromptNone = 0, PromptLogout = 1 };
    static constexpr long kNoPlayerLevel = 1; // none given yet (levels run from -700 to 0)
    static constexpr UINT_PTR kRefreshTimer = 4369; // 250 ms: playback and the periodic requests
    static constexpr UINT kRefreshPeriodMs = 250;
    static constexpr UINT_PTR kAuthWaitTimer = 4370; // once: the wait the first authentication asks
    static constexpr int kGiveUpCount = 3;
    // The error log is started afresh when it has grown to this size.
    static constexpr std::size_t kMaxErrorLogBytes = 0x40000;

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnTimer(UINT_PTR id);
    LRESULT OnBrailleKey(WPARAM key, LPARAM lParam);
    LRESULT OnCursorKey(WPARAM cell, LPARAM lParam);
    LRESULT OnInetEndThread(WPARAM wParam, LPARAM lParam);

    // ---- window (MainFrame.cpp) ----
    void UpdateBusyState() override;
    // Takes a finished text reply: headers, charset and body (through the system code page).
    void ReadTextBody();
    // Takes a finished audio chunk into the pending audio while a station plays.
    void ReadAudioChunk();
    bool IsLoggedIn() const { return !m_member.session.IsEmpty(); }
    void PostClose();
    void Beep();

    // ---- screens and keys (MainFrameScreens.cpp, MainFrameKeys.cpp) ----
    void RefreshScreen();
    void SaveListSelection();
    void BuildMainMenu();
    void OnCommand(UINT id);
    // The list shown for the listening area into m_stationList.
    void BuildStationList();

    // ---- requests (MainFrameRequests.cpp) ----
    void InitServiceIds();
    CString GetUserId();
    CString GetDeviceModel();
    CString ReadPartialKey(int offset, int length);
    CString BuildRequestHeader(int kind);
    CString GetRequestUrl(int kind) const;
    // Starts the request of the kind, or parks it while a session runs; 8 and 25 only set
    // the idle mark.
    void StartRequest(int kind);
    void SendBeacon(int kind, const CString& stationId, const CString& value);

    // ---- settings (MainFrameSettings.cpp) ----
    void LoadSettings();
    void SaveSettings();

    // ---- location (MainFrameLocation.cpp) ----
    // Starts the source of the type with its announcements; a phone or Bluetooth source that
    // fails falls back to the built-in receiver once. 0 when a source runs, -1 otherwise.
    int StartLocation(int type);
    // The location object's callback: the position for the service, lost sources and the
    // first data announced.
    void OnLocationData(const CLocationSource& source);
    void StopLocation();
    // The paired devices of screen 32, listed when the window is made.
    int PairedDeviceCount() const { return static_cast<int>(m_btDevices.Devices().size()); }
    CString PairedDeviceName(int row) const { return m_btDevices.Devices()[row].Name; }

    // Input and screens.
    ReturnPair m_returnA; // date, application information, notices
    ReturnPair m_returnB; // GPS type
    ReturnPair m_returnC; // login
    ReturnPair m_returnD; // playing
    int m_nPromptPurpose = PromptNone;

    // Downloads.
    int m_nChainPurpose = ChainStartUp;
    int m_bPlaying = 0;
    int m_bStopPlaying = 0;
    int m_bAuthWaiting = 0; // the first authentication's wait runs: only the close keys work
    int m_bTimerOn = 0;

    // Service identity.
    CString m_strStaticBase;
    CString m_strApiBase;
    CString m_strLogBase;
    CString m_strKeyFile;
    CString m_strAppName;
    CString m_strAppVersion;
    CString m_strDeviceUser; // "KV-" and the adapter's MAC address
    CString m_strDeviceModel;
    CString m_strAuthToken;
    int m_nAuthWait = 0;
    int m_nKeyOffset = 0;
    int m_nKeyLength = 0;
    CString m_strPartialKey; // sent with the next second authentication only
    CString m_strDeviceValue; // never set: the beacons' device value stays empty
    CString m_strAppType;
    CString m_strCookie;
    CString m_strChunkListUrl;
    CString m_strChunkList; // the last chunk list's text
    CString m_strPrevChunkUrl;
    airtuner::ChunkCursor m_chunkCursor; // the current chunk URL, where the search goes on
    std::vector<airtuner::TakenChunks::Digest> m_pendingChunks; // the chunks in m_chunk
    double m_dCurLat = 0;
    double m_dCurLon = 0;
    CString m_strAppInfo;

    // Areas and lists.
    std::vector<airtuner::AreaInfo> m_areas;
    airtuner::AreaInfo m_homeArea;
    std::array<std::vector<StationInfo>, airtuner::kAreaSlots> m_stationsByArea;
    std::vector<StreamEntry> m_streams;
    int m_nStream = 0;
    CString m_strProgTitle;
    CString m_strPrevProgTitle;
    std::vector<airtuner::StationPrograms> m_programDays;
    CString m_strDetail;
    std::vector<LinkItem> m_links;
    std::vector<airtuner::NoticeInfo> m_notices;
    CString m_strFeedRef;
    std::vector<CString> m_songs;
    std::vector<StationFeedItem> m_topics;
    std::vector<StationFeedItem> m_cms;
    std::vector<StationFeedItem> m_banners;
    std::vector<StationFeedItem> m_others;

    // Edit screens and playback.
    CString m_strUserId; // the mail address on screen 1
    CString m_strPassword;
    DWORD m_tickChunkList = 0;
    DWORD m_tickA = 0;
    DWORD m_tickProgramNow = 0;
    DWORD m_tickReauth = 0;
    int m_bLoading = 0;
    int m_bJustStarted = 0; // the player was started at m_tickPlayStart: not asked for a moment
    DWORD m_tickPlayStart = 0;
    int m_bPlayerLoaded = 0;
    int m_bStreamStarted = 0; // the player started on the chosen station's stream
    long m_nPlayerLevel = kNoPlayerLevel; // the level last given to the player
    CString m_strBeaconUrl;
    CString m_strSavedUser;
    CString m_strSavedPass;
    airtuner::MemberInfo m_member;
    std::vector<airtuner::AreaExclusion> m_exclusions;
    airtuner::AreaInfo m_listenArea;
    std::vector<StationInfo> m_stationList;
    StationInfo m_curStation;

    // Selections.
    CListSelection m_selArea;
    CListSelection m_selStation;
    int m_nProgDay = 0;
    CListSelection m_selProgram;
    CListSelection m_selLink;
    CListSelection m_selNotice;
    CListSelection m_selSong;
    CListSelection m_selTopic;
    CListSelection m_selCm;
    CListSelection m_selBanner;
    CListSelection m_selOther;
    int m_bLocationOn = 0;
    CListSelection m_selInitRegion;
    CListSelection m_selInitPref;
    CListSelection m_selBtDevice;
    CListSelection m_selGpsType;
    std::vector<CString> m_gpsTypeNames;
    int m_nGpsTypeInUse = 0;
    CListSelection m_selFreeRegion;
    CListSelection m_selFreePref;

    // Settings.
    int m_nGpsType = 0; // 0 Bluetooth GPS, 1 phone, 2 built-in
    int m_nInitArea = 100; // row of the initial prefecture; outside 0 to 46: not set up
    double m_dLastLat = 0;
    double m_dLastLon = 0;
    CString m_strBtDevName;

    CLocationSource m_location;
    serialgps::CBtSerialPort m_btDevices;
    LocationData m_lastLocation;
    int m_bGpsDataAnnounced = 0;

    DECLARE_MESSAGE_MAP()

private:
    // Start-up and the first screen.
    void ChooseFirstScreen();
    void StartWithLocation();

    // Keys.
    void OnMenuKey(UINT key);
    void OnScreenKey(UINT key);
    void OnPromptKey(UINT key);
    bool DispatchGroupKey(UINT key);
    void PassToControl(UINT key);

public:
    // Key group actions (MainFrameKeys.cpp); each returns whether it used the key.
    bool NextScreen();
    bool PrevScreen();
    bool CloseKey();
    bool BeepKey();
    bool ChooseArea();
    bool UpdateArea();
    bool StationMenu();
    bool StationNotices();
    bool StationProgramTable();
    bool ShowAppInfo();
    bool VolumeUpKey();
    bool VolumeDownKey();
    bool GpsTypeKey();
    bool LogoutKey();
    bool LoginKey();
    bool PlayStation();
    bool OpenAreaFree();
    bool ReturnFromAppInfo();
    bool InitPrefectureList();
    bool InitRegionList();
    bool SetInitArea();
    bool ChooseBtDevice();
    bool CancelBtDevice();
    bool SendLogin();
    bool CancelLogin();
    bool FreePrefectureList();
    bool FreeRegionList();
    bool ChooseFreeArea();
    bool CancelAreaFree();
    bool OpenDateScreens();
    bool ProgramsOfChosenDate();
    bool ReturnToA();
    bool NextProgramPage();
    bool PrevProgramPage();
    bool ShowProgramDetail();
    bool OpenDetailLink();
    bool BackFromProgramDetail();
    bool BackFromNoticeDetail();
    bool ShowNoticeDetail();
    bool OpenFeedItem();
    bool PlayingMenu();
    bool PlayingProgramTable();
    bool StopPlayingKey();
    bool RepeatPlaying();
    bool IgnoreKey();
    bool OpenStationFeed();
    bool ChooseGpsType();
    bool ApplyGpsType();
    bool CancelGpsType();

private:
    void GoTo(int keyGroup, int screen);
    void Restore(const ReturnPair& pair);
    ReturnPair Here() const { return { m_nKeyGroup, m_nScreen }; }
    bool SelectedStation(StationInfo& station) const;
    void StartStationChain();
    void SetVolume(int volume);

    // Screens.
    void ShowEditScreen();
    void ShowButtonScreen();
    void ShowListScreen();
    void ShowPlayingScreen();
    void ShowProgramTable();
    void ShowPrefectureList(const CString& label, int region, CListSelection& selection);
    void ShowRegionList(const CString& label, CListSelection& selection);
    // The region and prefecture lists of the initial area and of area-free listening.
    void ShowAreaRegionList();
    void ShowAreaPrefectureList();
    void ShowAreaFreeRegionList();
    void ShowAreaFreePrefectureList();
    bool ScreenInGroup(int group, int screen) const;

    // Replies (MainFrameReplies.cpp).
    void ReadReply(bool& chunk, CString& errorText);
    void WriteErrorLog(const CString& errorText);
    // Resends while fewer than three failures are counted; false when the branch gives up.
    bool Retry();
    void GiveUpAndClose(const CString& text);
    void OnReplyOf(int kind, bool succeeded);
    void OnExclusions(bool succeeded);
    void OnAppInfo(bool succeeded);
    void OnAuth1(bool succeeded);
    void ContinueAfterAuthWait();
    void OnAuth2(bool succeeded);
    void DecideArea(const std::vector<airtuner::AreaInfo>& areas, bool& choose);
    void FollowStationList();
    void OnStationList(int kind, bool succeeded);
    void OnMember(int kind, bool succeeded);
    void OnLogout(bool succeeded);

    // Playback, programmes, notices and feeds (MainFramePlayback.cpp).
    void OnRefreshTimer();
    bool PlaybackTick(DWORD now);
    void StopPlayer();
    // The player's level for a volume of 0 to 10, sent only when it changes.
    void SetPlayerLevel(int volume);
    void ForgetChunks();
    void RestartChunkSearch();
    void NoAudio();
    void OnStreams(bool succeeded);
    void OnPlaylist(bool succeeded);
    void OnChunkReply(int kind, bool succeeded);
    void OnPrograms(int kind, bool succeeded);
    void OnNotices(bool succeeded);
    void OnStationFeed(bool succeeded);
    // A link of a detail screen or a feed item: mail links to the mail program, others to the
    // browser.
    void OpenLink(const CString& url);
    int FallBackToBuiltIn();
    void OpenGpsTypes();
    void StartRefreshTimer();
    void FinishReply();
    void StartParkedRequest();
    std::string BodyUtf8() const;
    int IdleKind() const { return m_bPlaying ? RequestIdlePlaying : RequestIdle; }
};
