/*
 * Runs the radio window from creation to close. OnCreate loads the settings and the service
 * configuration, resets the playback state, makes the audio file and starts the timer. Key
 * messages then go to the menu, screen or prompt handler according to m_nInputLayer, while
 * UpdateBusyState decides from the running request whether keys are allowed. OnClose stops audio,
 * timer and transfer before it saves the settings and lets the base close the window.
 */
#include "MainFrame.h"

#include "MainFrameWindow.h"
#include "ServiceSettings.h"
#include "ShellRequests.h"
#include "SkytunerSettings.h"
#include "winfile.h"
#include "winmodule.h"

namespace {

// These are the same two requests during which UpdateBusyState blocks the keys.
constexpr RadioStatusText kStatusTexts[] = {
    { CMainFrame::RequestConfig, u"チャンネル情報を取得中" },
    { CMainFrame::RequestProgramLists, u"番組表を取得中" },
};

constexpr RadioProgram kSkytuner {
    .aacFile = u"\\flashdisk\\program\\SkytunerTemp.AAC",
    .workFile = u"\\windows\\SkytunerWork.txt",
    .errorLog = u"\\flashdisk\\program\\SkytunerErrLog.txt",
    .idleKind = CMainFrame::RequestIdle,
    .postUtf8 = true,
    .refuseEmptyUrl = false, // an empty address ends as one that does not parse
    .keepRequestLog = false,
    .statusTexts = kStatusTexts,
};

constexpr const char16_t* kMenuModule = u"Skytuner_MENU.lng";
constexpr int kBeepCode = 32;

} // namespace

// The end message is a registered one, so it is answered here beside the base's map.
BEGIN_MESSAGE_MAP(CMainFrame, CRadioFrame)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_REGISTERED_MESSAGE(CRadioFrame::s_endThreadMessage, OnWinInetEndThread)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : CRadioFrame(kSkytuner)
{
    // Until the window is made: the area list, so that the close keys work.
    m_nInputLayer = LayerScreen;
    m_nKeyGroup = GroupArea;
    m_nScreen = ListAreas;
}

CMainFrame::~CMainFrame()
{
    // Repeated here for a frame that is destroyed without passing through OnClose.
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
    // Has to come before the next test, because it fills m_bUseDefaultParam.
    LoadSettings();
    if (m_bUseDefaultParam) m_config.UseBuiltIn(skytuner::LoadServiceSettings());
    // Whatever USE_DEFAULT_PARAM says, a saved configuration replaces the built-in areas.
    m_config.LoadSavedConfig();
    ClearAudioBuffer();
    m_tickPlaylist = m_tickProgramNow = GetTickCount();
    m_bPlaying = m_bStopPlaying = m_bLoading = 0;
    m_bTimerOn = 0;
    m_strCurSegment.Empty();
    m_strNextSegment.Empty();
    m_curArea.areajp.Empty();
    m_curArea.area.Empty();
    m_curArea.apikey.Empty();
    m_curArea.areakey.Empty();
    m_strStationName.Empty();
    m_strStationUrl.Empty();
    ChooseNow();
    ForgetRequests();
    // Returning 0 keeps the window open after the message. No timer runs, and the layer and key
    // group set in the constructor stay in force, so the user can still close the program.
    if (!CreateAacFile()) {
        Announce(u"初期化失敗：フラッシュディスクの空き容量が不足しています", -1, -1, TRUE);
        return 0;
    }
    // Keeps SetTimer's result, which is 0 on failure; OnClose then has no timer to kill.
    if (!m_bTimerOn) m_bTimerOn = SetTimer(kTimerId, kTimerPeriodMs);
    m_nInputLayer = LayerScreen;
    m_nScreen = ListAreas;
    m_nKeyGroup = GroupArea;
    RefreshScreen();
    UpdateBusyState();
    return 0;
}

void CMainFrame::OnClose()
{
    CloseAudio();
    if (m_bTimerOn) {
        KillTimer(kTimerId);
        m_bTimerOn = 0;
    }
    // A transfer still running is cancelled and its worker waited for before the frame goes.
    CancelSession();
    // Saved before the base closes the window, while the members are still there to read.
    SaveSettings();
    CTivFrameWnd::OnClose();
}

LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM lParam)
{
    const UINT code = static_cast<UINT>(key);
    // One handler is picked by the layer in force when the key arrives. With separate ifs, a key
    // that changes the layer could be handled a second time by the new one.
    if (m_nInputLayer == LayerMenu)
        OnMenuKey(code, lParam);
    else if (m_nInputLayer == LayerScreen)
        OnScreenKey(code, lParam);
    else if (m_nInputLayer == LayerPrompt)
        OnPromptKey(code, lParam);
    return 0;
}

LRESULT CMainFrame::OnCursorKey(WPARAM cell, LPARAM lParam)
{
    RouteCursorKey(cell, lParam, { ItemDetail, ButtonSelect, LastButton, ListAreas, LastItem });
    return 0;
}

void CMainFrame::UpdateBusyState()
{
    // Without a session nothing can be waiting, so the keys are released whatever m_nRequestKind
    // still says.
    if (!m_pSession) {
        m_bKeysAllowed = 1;
        return;
    }
    switch (m_nRequestKind) {
    case RequestPlaylist:
    case RequestSegment:
    case RequestIdlePlaying:
    case RequestIdle:
    case RequestNowOnAir: // the title is fetched in the background: stop must not close
        m_bKeysAllowed = 1; // the stream loads while the keys work
        break;
    case RequestConfig:
    case RequestProgramLists:
        m_bKeysAllowed = 0;
        break;
    // Other request kinds leave the flag as it was.
    default:
        break;
    }
}

void CMainFrame::LoadSettings()
{
    const skytuner::SkytunerSettings settings = skytuner::LoadSettings();
    m_strConfigUrl = settings.configUrl;
    m_bUseDefaultParam = settings.useDefaultParam;
    m_strSaveDir = settings.saveDir;
    m_selArea.nIndex = settings.area;
    m_nVolume = settings.volume;
}

void CMainFrame::SaveSettings()
{
    // The same five values that LoadSettings reads; a new setting has to be added in both places
    // to last from one run to the next.
    skytuner::SaveSettings({ .configUrl = m_strConfigUrl,
        .useDefaultParam = m_bUseDefaultParam,
        .saveDir = m_strSaveDir,
        .area = m_selArea.nIndex,
        .volume = m_nVolume });
}

void CMainFrame::Beep()
{
    SendNullMessageBeep(kBeepCode);
}

void CMainFrame::PostClose()
{
    // Posted rather than sent, so the handler that asks for the close returns before OnClose takes
    // things down.
    PostMessage(WM_CLOSE);
}

void CMainFrame::SetPlayerVolume(int volume)
{
    // Without a player this does nothing, and m_nVolume is not touched either way.
    if (m_pPlayer) m_pPlayer->hrSetVolume(PlayerVolume(volume));
}
