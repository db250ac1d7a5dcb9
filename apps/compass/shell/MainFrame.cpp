// The frame's start, close and destruction, and the maps-folder dialog.
#include "MainFrame.h"

#include "MainFrameWindow.h"
#include "readoption.h"
#include "winmodule.h"

#include <initializer_list>

CMainFrame* g_pMainFrame = nullptr;

UINT CMainFrame::s_getEstabsEndThreadMessage = 0;
UINT CMainFrame::s_winInetEndThreadMessage = 0;
UINT CMainFrame::s_winInetRecvProgressMessage = 0;

namespace {

constexpr const char16_t* kMenuModuleName = u"compass_MENU.lng";
constexpr const char16_t* kPromptModuleName = u"\\windows\\tivwrdJpn.lng";
// The longest a worker may take to end at the close before the frame goes without it.
constexpr DWORD kWorkerEndWaitMs = 3000;

struct ButtonItem {
    const char16_t* label;
    bool hotKey;
    UINT key;
    UINT modifier;
    BOOL flag;
};

// The 23 buttons in order; ViewKind 35 is the first (37 and 51 both the third).
constexpr ButtonItem kButtonItems[CMainFrame::kButtonCount] = {
    { u"登録", false, 0, 0, FALSE },
    { u"削除", true, 104, 16, FALSE },
    { u"閉じる", true, 202, 16, FALSE },
    { u"検索", false, 0, 0, FALSE },
    { u"編集", false, 0, 0, FALSE },
    { u"キャンセル", true, 202, 16, FALSE },
    { u"ランドマーク登録", true, 14, 0, TRUE },
    { u"ランドマーク登録", true, 14, 0, TRUE },
    { u"フォルダ選択", true, 44, 256, TRUE },
    { u"設定", false, 0, 0, FALSE },
    { u"校正", false, 0, 0, FALSE },
    { u"現在地に設定", true, 40, 0, TRUE },
    { u"出発地に設定", true, 38, 0, TRUE },
    { u"通過地点に設定", true, 228, 0, TRUE },
    { u"目的地に設定", true, 104, 0, TRUE },
    { u"詳細", false, 0, 0, FALSE },
    { u"ルート検索実行", true, 78, 256, FALSE },
    { u"項目を上へ移動", true, 46, 16, FALSE },
    { u"項目を下へ移動", true, 106, 16, FALSE },
    { u"マッチング実行", false, 0, 0, FALSE },
    { u"決定", false, 0, 0, FALSE },
    { u"次の交差点へスキップ", true, 106, 0, TRUE },
    { u"点字マップに表示", true, 42, 1, TRUE },
};

// Holding directions the compass algorithm knows; another becomes the replacement.
int KnownDirection(int code, std::initializer_list<int> known, int replacement)
{
    for (int k : known)
        if (code == k) return code;
    return replacement;
}

} // namespace

CMainFrame::CMainFrame()
{
    // Registered here rather than at static initialisation, which may come before the
    // platform's own.
    s_getEstabsEndThreadMessage = RegisterWindowMessageW(kGetEstabsEndThread);
    s_winInetEndThreadMessage = RegisterWindowMessageW(kWinInetEndThread);
    s_winInetRecvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
}

CMainFrame::~CMainFrame()
{
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
    Menu.reset();
    Edit.reset();
    FileDialog.reset();
    for (auto& button : Buttons)
        button.reset();
    List.reset();
    Prompt.reset();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    g_pMainFrame = this;
    CreateControls();
    LoadTextModules();
    AttachControls();
    LabelButtons();
    BtDevices.Enumerate();
    ResetGuidanceState();
    CheckHoldingDirections();

    LoadSettings();
    // These keys are in the file, in their normalised form, after every start.
    SaveWalkDrMode();
    SaveNearSearchSettings();
    SaveKeywordSearchSettings();
    SaveLandmarkSearchSettings();
    ListSelection = -1;

    ClearAddressParts();
    LoadUserLandmarks();
    LoadCityLocations();

    ScreenId = ScreenMain;
    PreviousScreenId = ScreenMain;
    ViewKind = ViewMainStatus;
    InputLayer = LayerScreen;
    ResetMapScreenStates();

    NVE_InitLocation(LastPosition.latitude, LastPosition.longitude, 0);
    RouteStart.latitude = RouteStart.longitude = 0;
    NVE_VW_InitLocation(LastVirtualPosition.latitude, LastVirtualPosition.longitude);
    VirtualRouteStart.latitude = VirtualRouteStart.longitude = 0;

    RegOptionOpen();
    SavedAlarmStatus = GetOnAlarmStatus();
    SetOnAlarmStatus(2);
    RegOptionClose();

    BusyTimerId = SetTimer(kBusyTimerId, kBusyTimerMs);
    LastAnnounceTick = 0;
    OpenRadarLog();
    StartOrChooseDevice();
    RefreshScreen();
    return 0;
}

void CMainFrame::CreateControls()
{
    CreateControlOnce(Menu, this);
    CreateControlOnce(FileDialog, nullptr);
    CreateControlOnce(Edit, this);
    for (auto& button : Buttons)
        CreateControlOnce(button, this);
    CreateControlOnce(List, this);
    CreateControlOnce(Prompt, this);
}

void CMainFrame::LoadTextModules()
{
    MenuModule = LoadLibraryW(kMenuModuleName);
    Menu->OpenRes(kMenuModuleName);
    Prompt->OpenRes(kPromptModuleName);
}

void CMainFrame::AttachControls()
{
    Menu->SetLocalWnd(m_hWnd);
    Menu->SetTaskWnd(m_hShellWnd);
    Edit->SetLocalWnd(m_hWnd);
    Edit->SetTaskWnd(m_hShellWnd);
    for (auto& button : Buttons) {
        button->SetCtrlLocalWnd(m_hWnd);
        button->SetCtrlTaskWnd(m_hShellWnd);
    }
    List->SetCtrlLocalWnd(m_hWnd);
    List->SetCtrlTaskWnd(m_hShellWnd);
    Prompt->SetLocalWnd(m_hWnd);
    Prompt->SetTaskWnd(m_hShellWnd);
}

void CMainFrame::LabelButtons()
{
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonItem& item = kButtonItems[i];
        Buttons[i]->SetMask(0);
        Buttons[i]->SetLabel(item.label);
        if (item.hotKey) Buttons[i]->SetHotKey(item.key, item.modifier, item.flag);
    }
}

void CMainFrame::ResetGuidanceState()
{
    MainStatusText.Empty();
    LastDirectionIndex = 255;
    LastMovingState = 255;
    DirectionText.Empty();
    VirtualMode = 0;
    RouteState = 0;
    OffRoutePosition = GeoPosition();
    PositioningRunning = 0;
    CalibrationStep = 0;
    FrameReady = 1;
    LastGuidanceText = u"ルート検索は実行されていません";
    LastRoadName.Empty();
    LastRadarText.Empty();
    for (CString& label : GenreListFetchedFor)
        label = u" ";
}

// The engine's first call: it starts here, on this thread.
void CMainFrame::CheckHoldingDirections()
{
    NVE_GetOnHandDir(&OnHandDirection);
    const int onHand = KnownDirection(OnHandDirection, { 1, 64, 66, 67 }, 1);
    if (onHand != OnHandDirection) NVE_SetOnHandDir(onHand);
    OnHandDirection = onHand;
    NVE_GetAmiDir(&AmiDirection);
    const int ami = KnownDirection(AmiDirection, { 12, 20, 22, 29 }, 22);
    if (ami != AmiDirection) NVE_SetAmiDir(ami);
    AmiDirection = ami;
}

void CMainFrame::ClearAddressParts()
{
    for (int i = 0; i < 6; ++i) {
        CurrentAddressParts[i].Empty();
        VirtualAddressParts[i].Empty();
        AnnouncedAddressParts[i].Empty();
        AnnouncedVirtualAddressParts[i].Empty();
    }
}

// With the Bluetooth GPS and no device chosen yet, the walker chooses one first (the choice
// starts positioning); otherwise positioning starts now.
void CMainFrame::StartOrChooseDevice()
{
    if (GpsSource == 0 && BtDeviceName.IsEmpty() && BtDevices.Devices.GetSize() > 0) {
        Announce(u"Bluetooth選択", -1, -1, TRUE);
        ScreenId = ScreenDeviceChoice;
        ViewKind = ViewDeviceList;
        ListSelection = 0;
        InputLayer = LayerScreen;
        return;
    }
    StartPositioning(CompassSource, GpsSource);
}

void CMainFrame::OnClose()
{
    if (VirtualMode) {
        LastVirtualPosition = { VwDataCopy.Latitude, NormalizeAngle(VwDataCopy.Longitude) };
        NVE_EndVirtualMode();
        SaveLastVirtualPosition();
    }
    StopPositioning();
    SaveUserLandmarks();
    HandBackSensorChoice();
    if (BusyTimerId) KillTimer(kBusyTimerId);
    BusyTimerId = 0;
    StopWorkers();

    RegOptionOpen();
    SetOnAlarmStatus(SavedAlarmStatus);
    RegOptionClose();

    AnnounceSpeechOnly(u"終了", TRUE);
    AnnounceBrailleOnly(u"終了", -1, -1);
    CTivFrameWnd::OnClose();
}

void CMainFrame::HandBackSensorChoice() const
{
    if (const char* name = HeadingSourceName(CompassSource)) NVE_SetUseSensor(name);
    NVE_SetUseGPS(GpsSource);
}

// The web request, the busy cue and the search job are told to stop, then each is waited
// for, at most kWorkerEndWaitMs, before the frame's members go; a worker that has not ended
// by then is left its objects rather than have them freed under it.
void CMainFrame::StopWorkers()
{
    if (WebSession) WebSession->Cancel();
    if (BusyCue) BusyCue->Stop();
    StopSearchJob();

    if (WebSession) {
        // A request that ended in time reports its failure as any cancelled one does.
        if (WebSession->WaitForThread(kWorkerEndWaitMs))
            EndWebRequest();
        else
            static_cast<void>(WebSession.release());
    }
    if (BusyCue) {
        if (BusyCue->WaitForEnd(kWorkerEndWaitMs)) {
            BusyCue->Close();
            BusyCue.reset();
        } else {
            static_cast<void>(BusyCue.release());
        }
    }
    WaitForSearchJob(kWorkerEndWaitMs);
}

void CMainFrame::ChooseMapsFolder()
{
    AnnounceSpeechOnly(u"地図データのフォルダ選択", TRUE);
    AnnounceBrailleOnly(u"地図データのフォルダ選択", -1, -1);
    FileDialog->SetMainWnd(this);
    FileDialog->SetInitDlg(m_hShellWnd, CTivFileDialog::kFolderDialog, 1);
    FileDialog->SetInitPath(MapsFolder, 600);
    FileDialog->DoModal();
    if (FileDialog->GetSize() < 1) {
        AnnounceSpeechOnly(u"キャンセル", TRUE);
        AnnounceBrailleOnly(u"キャンセル", -1, -1);
    }
    for (int i = 0; i < FileDialog->GetSize(); ++i) {
        FileDialog->SetPos(i);
        MapsFolder = FileDialog->GetPathName();
        SaveMapsFolder();
        StopPositioning();
        AnnounceSpeechOnly(MapsFolder, TRUE);
        AnnounceBrailleOnly(MapsFolder, -1, -1);
        Announce(u"再接続します", -1, -1, TRUE);
        StartPositioning(CompassSource, GpsSource);
    }
    RefreshScreen();
}
