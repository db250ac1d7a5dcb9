/*
 * Creates and closes the main window, picks its first screen, and takes finished downloads into
 * the frame. OnCreate resets the state and loads the settings, then ChooseFirstScreen asks for an
 * area or a Bluetooth device, or goes straight on to the location source and the first request.
 * UpdateBusyState works out from the authentication wait, the running session and its purpose
 * whether keys are accepted, so it is called again after steps that may change these.
 */
#include "MainFrame.h"

#include "AreaTables.h"
#include "MainFrameWindow.h"
#include "RadioText.h"
#include "ShellRequests.h"
#include "codepage.h"
#include "tivshellmsg.h"
#include "winfile.h"
#include "winmodule.h"

namespace {

constexpr RadioStatusText kStatusTexts[] = {
    { CMainFrame::RequestHomeStations, u"放送局を取得中" },
    { CMainFrame::RequestListenStations, u"放送局を取得中" },
    { CMainFrame::RequestProgramDate, u"番組表を取得中" },
    { CMainFrame::RequestNotices, u"お知らせ情報を取得中" },
    { CMainFrame::RequestStationFeed, u"放送局情報を取得中" },
};

constexpr RadioProgram kAirtuner {
    .aacFile = u"\\flashdisk\\program\\AirtunerTemp.AAC",
    .workFile = u"\\windows\\AirtunerWork.txt",
    .errorLog = u"\\flashdisk\\program\\AirtunerErrLog.txt",
    .idleKind = CMainFrame::RequestIdle,
    .postUtf8 = false,
    .refuseEmptyUrl = true,
    .keepRequestLog = true,
    .statusTexts = kStatusTexts,
};

constexpr const char16_t* kMenuModule = u"Airtuner_MENU.lng";
constexpr const char16_t* kReplyCopy = u"\\windows\\Airtuner_Temp.txt";

} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CRadioFrame)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_REGISTERED_MESSAGE(CRadioFrame::s_endThreadMessage, OnInetEndThread)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : CRadioFrame(kAirtuner)
{
    // Until the window is made: the area list's group and screen, so the close keys work.
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupArea;
    m_nScreen = ListAreas;
    m_nVolume = 8;
}

CMainFrame::~CMainFrame()
{
    // Also covers a frame that is destroyed without passing through OnClose; the session must end
    // before the members it works with.
    CancelSession();
    if (m_hMenuModule) FreeLibrary(m_hMenuModule);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    OpenControls(kMenuModule);
    m_btDevices.ScanPairedDevices();
    LoadSettings();
    ClearAudioBuffer();
    InitServiceIds();
    m_tickChunkList = m_tickA = m_tickProgramNow = m_tickReauth = GetTickCount();
    m_bPlaying = m_bStopPlaying = m_bLoading = m_bTimerOn = 0;
    m_homeArea.Clear();
    m_curStation.Clear();
    ChooseNow();
    ForgetRequests();
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupArea;
    m_nScreen = ListAreas;
    // Returning 0 rather than -1 keeps the window, so the message can be read and the program
    // closed by key. No location source or request has been started by then.
    if (!CreateAacFile()) {
        Announce(u"初期化失敗：フラッシュディスクの空き容量が不足しています", -1, -1, TRUE);
        return 0;
    }
    m_strUserId = m_strSavedUser;
    m_strPassword = m_strSavedPass;
    m_bLocationOn = 0;
    ChooseFirstScreen();
    UpdateBusyState();
    return 0;
}

void CMainFrame::ChooseFirstScreen()
{
    // The range check also protects the table lookup below. The member's starting value of 100
    // lies outside it and so leads to the first set-up.
    if (m_nInitArea < 0 || m_nInitArea >= airtuner::kPrefectureCount) {
        Announce(u"初期設定", -1, -1, TRUE);
        m_selInitRegion
            = { airtuner::kFirstChoiceRegion, airtuner::RegionName(airtuner::kFirstChoiceRegion) };
        m_selInitPref = { 0, airtuner::kFirstChoicePrefecture };
        GoTo(GroupInitArea, ListInitRegions);
        return;
    }
    // A 0 in either coordinate means that no position was saved, and the chosen prefecture's own
    // coordinates take its place.
    if (m_dLastLat == 0 || m_dLastLon == 0) {
        const airtuner::PrefectureRow& row = airtuner::PrefectureTable()[m_nInitArea];
        m_dLastLat = row.latitude;
        m_dLastLon = row.longitude;
    }
    // The device list is shown only for type 0 with no saved name and at least one paired device.
    // With type 0, no name and no paired devices there is nothing to choose, so the start goes on.
    if (m_nGpsType != 0 || !m_strBtDevName.IsEmpty() || PairedDeviceCount() == 0) {
        StartWithLocation();
        return;
    }
    Announce(u"Bluetooth選択", -1, -1, TRUE);
    m_selBtDevice.nIndex = 0;
    GoTo(GroupBtDevice, ListBtDevices);
}

// The location source, then the service from its exclusion list on; the area list is drawn
// when the answers come.
void CMainFrame::StartWithLocation()
{
    StartLocation(m_nGpsType);
    // The location object calls back no earlier than its second timer tick, so the first request
    // goes out with the saved position as the current one.
    m_dCurLat = m_dLastLat;
    m_dCurLon = m_dLastLon;
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupArea;
    m_nScreen = ListAreas;
    StartRequest(RequestExclusions);
    UpdateBusyState();
}

void CMainFrame::OnClose()
{
    CloseAudio();
    StopLocation();
    m_location.SetGpsType(m_nGpsType);
    // Both timers end before the session is cancelled, so that no tick starts new work while the
    // transfer is shut down.
    if (m_bTimerOn) KillTimer(kRefreshTimer);
    if (m_bAuthWaiting) KillTimer(kAuthWaitTimer);
    // The transfer is cancelled and its worker waited for before the frame goes.
    CancelSession();
    // Saved while the frame is still whole; the base handler comes last, as that is where an MFC
    // frame destroys its window.
    SaveSettings();
    CTivFrameWnd::OnClose();
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kAuthWaitTimer && m_bAuthWaiting) {
        // Windows timers repeat, so this one is killed at its first tick to make it run once. The
        // flag is lowered before the chain goes on, or UpdateBusyState would still see the wait
        // and block the keys.
        KillTimer(kAuthWaitTimer);
        m_bAuthWaiting = 0;
        ContinueAfterAuthWait();
        UpdateBusyState();
    }
    if (id == kRefreshTimer) OnRefreshTimer();
}

LRESULT CMainFrame::OnCursorKey(WPARAM cell, LPARAM lParam)
{
    RouteCursorKey(cell, lParam, { ScreenAppInfo, ButtonSelect, ButtonAreaFree, ListAreas, ScreenCount - 1 });
    return 0;
}

void CMainFrame::UpdateBusyState()
{
    // Tested before the session, because during the wait keys must stay blocked even when no
    // session is running.
    if (m_bAuthWaiting) {
        m_bKeysAllowed = 0;
        return;
    }
    if (!m_pSession) {
        m_bKeysAllowed = 1;
        return;
    }
    switch (m_nRequestKind) {
    case RequestAuth1:
    case RequestAuthCheck:
    case RequestProgramNow:
    case RequestProgramDate:
    case RequestAppInfo:
    case RequestNotices:
    case RequestAreaFeed:
    case RequestFeedIcon:
    case RequestLogin:
    case RequestLogout:
    case RequestExclusions:
        m_bKeysAllowed = 0;
        break;
    // Playback repeats several of these kinds for as long as a station plays, so blocking keys
    // here would shut the listener out.
    case RequestStreams:
    case RequestPlaylist:
    case RequestChunkList:
    case RequestChunk:
    case RequestIdlePlaying:
    case RequestStationFeed:
    case RequestViewBeacon:
    case RequestClickBeacon:
    case RequestAccessBeacon:
    case RequestSessionRefresh:
    case RequestRegions:
    case RequestIdle:
        m_bKeysAllowed = 1;
        break;
    // These kinds serve several chains, so the purpose decides: a second authentication blocks
    // keys at start-up but not in the periodic renewal. After a failed login neither branch
    // applies and the flag stays as it was.
    case RequestAuth2:
    case RequestHomeStations:
    case RequestListenStations:
        if (m_nChainPurpose == ChainPeriodic)
            m_bKeysAllowed = 1;
        else if (m_nChainPurpose == ChainStartUp || m_nChainPurpose == ChainAreaUpdate
            || m_nChainPurpose == ChainLoggedIn || m_nChainPurpose == ChainLoggedOut
            || m_nChainPurpose == ChainAreaFree)
            m_bKeysAllowed = 0;
        break;
    default:
        break;
    }
}

void CMainFrame::ReadTextBody()
{
    CByteArray bytes;
    m_pSession->GetData(bytes);
    m_strFinalUrl = m_pSession->GetUrl();
    m_strRequestUrl = m_strFinalUrl;
    CString charset = u"utf-8";
    m_strResponseHeaders = m_pSession->GetResponseHeaders();
    CString type = m_pSession->GetContentType();
    type.MakeLower();
    // The type was lowered first, so "text/html; Charset=UTF-8" gives "utf-8"; the 8 skips
    // "charset=". Without a charset, utf-8 is assumed.
    const int at = type.Find(u"charset=");
    if (at >= 0) charset = type.Mid(at + 8);
    // An empty reply updates only the URLs and the headers.
    if (bytes.GetSize() == 0) return;
    const std::string_view body(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    // The copy of the reply holds no session token or key in the clear.
    ReplaceDeviceFile(kReplyCopy, radio::MaskCredentials(body), false);
    if (charset != u"utf-8")
        m_strBody = CString(MbToWide(body, CP_ACP));
    else // through the system code page, as the device does: what it lacks is lost
        m_strBody = CString(MbToWide(WideToMb(MbToWide(body, CP_UTF8), CP_ACP), CP_ACP));
    m_strCharset = charset;
}

void CMainFrame::ReadAudioChunk()
{
    CByteArray bytes;
    m_pSession->GetData(bytes);
    m_strResponseHeaders = m_pSession->GetResponseHeaders();
    // A chunk that arrives after playing has stopped is taken from the session and dropped.
    if (bytes.GetSize() == 0 || !m_bPlaying) return;
    m_chunk.Append(bytes);
    ++m_nChunks;
    // One digest goes in for each chunk appended to m_chunk, so the two must be filled and emptied
    // together.
    m_pendingChunks.push_back(airtuner::TakenChunks::DigestOf(m_chunkCursor.current));
}

// Posted rather than sent, so the handler that asks for the close finishes before OnClose starts
// taking things down.
void CMainFrame::PostClose()
{
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(32);
}
