// Start-up, close, the platform's messages and the output operations.
#include "MainFrame.h"

#include "EditSetUp.h"
#include "HtmlText.h"
#include "JapaneseTextInput.h"
#include "KeyNameStrings.h"
#include "MainFrameWindow.h"
#include "PageHistory.h"
#include "ProgramFilePath.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "ShellRequests.h"
#include "tivshellmsg.h"

// Set in OnCreate once the window exists, and cleared by the destructor only if it still points to
// that frame. It is null outside that time.
CMainFrame* g_pMainFrame = nullptr;

namespace {

constexpr const char16_t* kMenuModule = u"RSS_MENU.lng";
constexpr const char16_t* kFavoritesRoot = u"\\flashdisk\\favorites";
constexpr int kBeepKind = 32;

// One row per button. The pointer to member lets creation, window attachment and labelling run
// over the same table, so a button added here passes through all three steps.
struct ButtonSpec {
    std::unique_ptr<CTivButtonCtrl> CMainFrame::*button;
    const char16_t* label;
    UINT hotKey; // 0: none
    UINT modifier;
};

// In the order the buttons are made and labelled.
const ButtonSpec kButtons[] = {
    { &CMainFrame::OpenButton, u"開く", 0, 0 },
    { &CMainFrame::RegisterButton, u"登録", 38, 16 },
    { &CMainFrame::DeleteButton, u"削除", 104, 16 },
    { &CMainFrame::CloseButton, u"閉じる", 0, 0 },
    { &CMainFrame::SearchButton, u"お気に入りからRSSフィードを検索", 44, 16 },
    { &CMainFrame::YesButton, u"はい", 234, 0 },
    { &CMainFrame::NoButton, u"いいえ", 106, 0 },
};

} // namespace

// The ids stay 0 until the constructor registers them.
UINT CMainFrame::s_endThreadMessage = 0;
UINT CMainFrame::s_recvProgressMessage = 0;
UINT CMainFrame::s_fileNameMessage = 0;

// The registered-message entries refer to the static variables rather than to their values, so the
// ids assigned in the constructor are the ones used when a message arrives.
BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKey)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKey)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOptions)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnPositionAtReadStop)
ON_REGISTERED_MESSAGE(CMainFrame::s_endThreadMessage, OnWinInetEndThread)
ON_REGISTERED_MESSAGE(CMainFrame::s_recvProgressMessage, OnWinInetRecvProgress)
ON_REGISTERED_MESSAGE(CMainFrame::s_fileNameMessage, OnWinInetFileName)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // Registered here rather than at static initialisation, which may come before the
    // platform's own.
    s_endThreadMessage = RegisterWindowMessageW(kWinInetEndThread);
    s_recvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
    s_fileNameMessage = RegisterWindowMessageW(kWinInetFileName);
    ParseState.matchLeadingPart = true;
    // The converter's element list and history live outside the frame, so they are emptied before
    // this frame uses them.
    HtmlFreeElements();
    HtmlFreeHistory();
}

CMainFrame::~CMainFrame()
{
    // A frame destroyed without WM_CLOSE still leaves no worker behind.
    StopDownload();
    // The list belongs to the HTML converter; the frame holds only a pointer to it. It is
    // therefore released through the converter's function and never with delete.
    if (PageElements) {
        HtmlFreeElements();
        PageElements = nullptr;
    }
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // The base class must have made the window first: the controls take it as parent and
    // AttachControls hands out its handle. Returning -1 abandons the creation.
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    g_pMainFrame = this;
    CreateControls();
    MenuCtrl->OpenRes(kMenuModule);
    AttachControls();
    // A mask of 0 and the label are set for each button, but a hot key only where the table has
    // one; open and close have none.
    for (const ButtonSpec& spec : kButtons) {
        CTivButtonCtrl& button = *(this->*spec.button);
        button.SetMask(0);
        button.SetLabel(spec.label);
        if (spec.hotKey != 0) button.SetHotKey(spec.hotKey, spec.modifier, FALSE);
    }
    OutputEdit->Empty();
    // Level 0 of the folder arrays is the root of the favorites. A selection of -1 means that no
    // row is chosen yet.
    FolderPath[0] = kFavoritesRoot;
    FeedSel = FolderSel[0] = FoundSel = HeadlineSel = -1;
    FeedSelText.Empty();
    FolderSelText[0].Empty();
    FoundSelText.Empty();
    HeadlineSelText.Empty();
    FolderLevel = 0;
    InputLayer = LayerScreen;
    Idle = 1;
    FocusItem = FocusFeeds;
    ScreenId = ScreenFeeds;
    FetchIndex = 0;
    FeedListPath = GetProgramFilePath(u"RSSList.dat");
    LoadFeedList();
    ShowFocusedItem();
    return 0;
}

// Makes the controls that do not exist yet and leaves the others alone, so a repeated call does no
// harm.
void CMainFrame::CreateControls()
{
    // The control's class is taken from the unique_ptr's element type, so one lambda serves all
    // the control classes.
    auto make = [](auto& control, CWnd* parent) {
        using Control = typename std::remove_reference_t<decltype(control)>::element_type;
        if (control) return;
        control = std::make_unique<Control>();
        control->Create(parent);
    };
    make(OutputEdit, this);
    make(MenuCtrl, this);
    // The file dialog is the only control created without the frame as its parent, and
    // AttachControls does not touch it either.
    make(FileDialog, nullptr);
    for (const ButtonSpec& spec : kButtons)
        make(this->*spec.button, this);
    make(ListBox, this);
}

// Gives each control the handles of this frame and of the shell window. The pointers are used
// without a test, so CreateControls must have run.
void CMainFrame::AttachControls()
{
    OutputEdit->SetLocalWnd(m_hWnd);
    OutputEdit->SetTaskWnd(m_hShellWnd);
    MenuCtrl->SetLocalWnd(m_hWnd);
    MenuCtrl->SetTaskWnd(m_hShellWnd);
    for (const ButtonSpec& spec : kButtons) {
        (this->*spec.button)->SetCtrlLocalWnd(m_hWnd);
        (this->*spec.button)->SetCtrlTaskWnd(m_hShellWnd);
    }
    ListBox->SetCtrlLocalWnd(m_hWnd);
    ListBox->SetCtrlTaskWnd(m_hShellWnd);
}

void CMainFrame::OnClose()
{
    // The worker must be gone before the frame it reports to.
    StopDownload();
    // Saved before the base class handles the close, while the frame and its lists are still
    // there.
    SaveFeedList();
    CTivFrameWnd::OnClose();
}

// Ends a running download and returns only when its thread has finished. The order matters:
// cancelling keeps the wait short, and the session may be destroyed only after its thread has
// stopped using it. Without a session it does nothing, so both OnClose and the destructor can call
// it.
void CMainFrame::StopDownload()
{
    if (!Session) return;
    Session->Cancel();
    Session->WaitForThread();
    Session.reset();
}

void CMainFrame::CloseProgram()
{
    // Posted rather than called, so the key handler that asked for the close returns before the
    // frame starts to go away.
    PostMessage(WM_CLOSE);
}

void CMainFrame::Beep() const
{
    SendNullMessageBeep(kBeepKind);
}

// The table's order differs from that of kButtons and must follow the Focus values: FocusDelete is
// 8, and 8 - 5 = 3 picks DeleteButton. Lists and the summary have no button and give null.
CTivButtonCtrl* CMainFrame::ButtonOf(int focus) const
{
    // In the order of the focus values 5 to 11.
    static const std::unique_ptr<CTivButtonCtrl> CMainFrame::*const kByFocus[] = { &CMainFrame::OpenButton,
        &CMainFrame::CloseButton, &CMainFrame::RegisterButton, &CMainFrame::DeleteButton,
        &CMainFrame::SearchButton, &CMainFrame::YesButton, &CMainFrame::NoButton };
    if (focus < FocusOpen || focus > FocusNo) return nullptr;
    return (this->*kByFocus[focus - FocusOpen]).get();
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // Both controls are dereferenced here, so this message relies on OnCreate having made them.
    HandJapaneseText(*this, *FileDialog, *OutputEdit, wnd, data);
    return CTivFrameWnd::OnCopyData(wnd, data);
}

// The layer decides who gets the key: the open menu or the current screen. The result is 0 in
// either case.
LRESULT CMainFrame::OnBrailleKey(WPARAM key, LPARAM lParam)
{
    if (InputLayer == LayerMenu)
        OnMenuKey(static_cast<UINT>(key), lParam);
    else if (InputLayer == LayerScreen)
        OnScreenKey(static_cast<UINT>(key), lParam);
    return 0;
}

LRESULT CMainFrame::OnCursorKey(WPARAM wParam, LPARAM lParam)
{
    if (InputLayer == LayerMenu) {
        MenuCtrl->OnBrailleCursor(wParam, lParam);
    } else if (InputLayer == LayerScreen) {
        // The four list focuses (0 to 3) share one list box. The summary (4) is neither list nor
        // button, so a cursor key there is ignored.
        if (FocusItem >= FocusFeeds && FocusItem <= FocusFound)
            ListBox->OnCursorKeyProc(wParam, lParam);
        else if (CTivButtonCtrl* button = ButtonOf(FocusItem))
            button->OnCursorKeyProc(wParam, lParam);
    }
    return 0;
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The message says whether output is to be off, so its value is inverted: 0 turns output on.
    OutputOn = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOptions(WPARAM option, LPARAM value)
{
    return ApplyReadingOption({ OutputEdit.get(), MenuCtrl.get(), nullptr, FileDialog.get() }, option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    // The platform may send this before the edit exists; it is then answered with 0.
    return OutputEdit ? HandleReadAll(*OutputEdit, wParam) : 0;
}

LRESULT CMainFrame::OnPositionAtReadStop(WPARAM wParam, LPARAM lParam)
{
    return OutputEdit ? HandleReadStop(*OutputEdit, wParam, lParam) : 0;
}

// ---- output ----

void CMainFrame::Announce(const CString& text, int position, int mode, BOOL wait)
{
    if (OutputEdit) PlayOnEdit(*OutputEdit, OutputOn, text, position, mode, wait, true);
}

// Takes the same path as Announce, but with the last argument false and without waiting.
void CMainFrame::AnnounceBrailleOnly(const CString& text, int position, int mode)
{
    if (OutputEdit) PlayOnEdit(*OutputEdit, OutputOn, text, position, mode, FALSE, false);
}

void CMainFrame::ShowTextView(const CString& label, const CString& text)
{
    // The edit is prepared first and gives back the text to announce, whose length is passed on as
    // the position. Unlike Announce, this needs the edit to exist.
    const CString spoken = SetUpTextView(*OutputEdit, label, text);
    Announce(spoken, spoken.GetLength(), 1, FALSE);
}

void CMainFrame::ShowMenu()
{
    // The layer is switched before the menu runs, so that keys arriving meanwhile reach OnMenuKey.
    // This method does not switch it back.
    InputLayer = LayerMenu;
    MenuCtrl->InitPrompt();
    // The root's handle is needed to hang the close command beneath it.
    HTIVMENU root = MenuCtrl->AddMenu(nullptr, MenuRoot, 44, 1, CString());
    MenuCtrl->AddMenu(root, MenuClose, 202, 0, KeyNameStrings[KEYNAME_SP] + u"z");
    MenuCtrl->SetFocus();
    MenuCtrl->DoModal();
}
