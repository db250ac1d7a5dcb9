/*
 * Carries the frame from construction to close and routes its input. The constructor saves device
 * options and sets the frame's own values, window creation makes the controls and binds them to
 * the frame and the shell, and the destructor puts the saved options back. Keys and cursor keys
 * are dispatched by m_inputLayer, with the view layer split again into book and dictionary views.
 * Each option change goes through one helper that also tells the shell.
 */
#include "MainFrame.h"

#include <type_traits>

#include "BookSession.h"
#include "MainFrameWindow.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "ShellRequests.h"
#include "TacLex.h"
#include "TivWinApp.h"
#include "readoption.h"
#include "tivshellmsg.h"
#include "winmodule.h"

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_COPYDATA()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnBrailleKeyMessage)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKeyMessage)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOptionChanged)
ON_MESSAGE(WM_TIV_READALL, OnReadAll)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStopPosition)
END_MESSAGE_MAP()

namespace {

constexpr int kHistoryCapacity = 20;

// The shell the application took from its command line or found; the frame's own handle is
// set only when its window is created.
HWND ApplicationShell()
{
    CTivWinApp* app = TivGetApp();
    return app ? app->m_hShellWnd : nullptr;
}

} // namespace

CMainFrame::CMainFrame()
{
    SaveAndSetOption(GetComBrlDisplay, SetComBrlDisplay, kOptionComBrlDisplay, 0, m_saved.comBrlDisplay);
    SaveAndSetOption(
        GetBrailleCursorDisplay, SetBrailleCursorDisplay, kOptionBrailleCursor, 1, m_saved.brailleCursor);
    SaveAndSetOption(GetComputerBrlMode, SetComputerBrlMode, kOptionComputerBrl, 1, m_saved.computerBrl);
    m_noDictionaryMessage = uR"("\@W 5UBD"* (N*HZ]04)";
    m_pleaseWaitBraille = uR"(IZR %"O:B4)";
    m_pleaseWaitSpeech = u"おまちください";
    RestartDictionary();
    EnsureBookSession();
    TacLex_HistInit(kHistoryCapacity);
    SaveAndSetOption(GetSoundSignal, SetSoundSignal, kOptionSoundSignal, 0, m_saved.soundSignal);
    SaveAndSetOption(GetWordWrapMode, SetWordWrapMode, kOptionWordWrap, 0, m_saved.wordWrap);
}

CMainFrame::~CMainFrame()
{
    m_edit.reset();
    m_menu.reset();
    m_fileDialog.reset();
    m_firstButton.reset();
    m_dialogList.reset();
    m_confirmButton.reset();
    m_closeButton.reset();
    RestoreOption(SetWordWrapMode, kOptionWordWrap, m_saved.wordWrap);
    RestoreOption(SetBrailleCursorDisplay, kOptionBrailleCursor, m_saved.brailleCursor);
    RestoreOption(SetComputerBrlMode, kOptionComputerBrl, m_saved.computerBrl);
    RestoreOption(SetComBrlDisplay, kOptionComBrlDisplay, m_saved.comBrlDisplay);
    RestoreOption(SetSoundSignal, kOptionSoundSignal, m_saved.soundSignal);
    // The settings are written while the session still exists; without a session there is nothing
    // to write.
    if (m_dicSession) {
        m_dicSession->WriteSettings();
        m_dicSession.reset();
    }
    m_bookSession.reset();
    // m_menu opened its resources from this module, so the module is released only after the menu
    // control is gone. The handle stays null if loading failed or the window was never created.
    if (m_menuModule) FreeLibrary(m_menuModule);
}

void CMainFrame::SaveAndSetOption(int (*get)(), BOOL (*set)(int), int option, int value, int& saved)
{
    RegOptionOpen();
    // The old value must be read before set overwrites it. SendMessage then returns only after the
    // shell has handled the change, so RegOptionClose comes after that. Without a shell the option
    // is still set and only the notice is lost.
    saved = get();
    set(value);
    ::SendMessage(ApplicationShell(), WM_TIV_OPTION_CHANGED, static_cast<WPARAM>(option), value);
    RegOptionClose();
}

void CMainFrame::RestoreOption(BOOL (*set)(int), int option, int value)
{
    int ignored = 0;
    // The dummy getter and the discarded result let the restore share the set-and-notify path
    // without reading the current value or touching m_saved.
    SaveAndSetOption([] { return 0; }, set, option, value, ignored);
}

// Returns the value that was in force before, so a caller can put it back after a temporary
// change.
int CMainFrame::SetBrailleCursorOption(int value)
{
    int old = 0;
    SaveAndSetOption(GetBrailleCursorDisplay, SetBrailleCursorDisplay, kOptionBrailleCursor, value, old);
    return old;
}

int CMainFrame::SetComBrlDisplayOption(int value)
{
    int old = 0;
    SaveAndSetOption(GetComBrlDisplay, SetComBrlDisplay, kOptionComBrlDisplay, value, old);
    return old;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    // The controls must exist before the menu resource is opened and before AttachControls, since
    // both use the pointers unchecked.
    CreateControls();
    m_menuModule = LoadLibraryW(kMenuModule);
    m_menu->OpenRes(kMenuModule);
    AttachControls();
    m_firstButton->SetMask(0);
    m_firstButton->SetHotKey(202, 16, FALSE);
    m_inputLayer = LayerView;
    RefreshScreen();
    return 0;
}

// A close that comes while a question or a file dialog waits for its answer first ends them
// (unanswered) and comes again once the last of them has returned to its caller.
void CMainFrame::OnClose()
{
    if (m_nestedLoops > 0) {
        m_closePending = true;
        // -1 stands for a question that got no answer.
        m_yesNoAnswer = -1;
        if (m_inputLayer == LayerYesNo) m_inputLayer = LayerView;
        if (m_fileDialog && m_fileDialog->IsRunning()) m_fileDialog->EndDialog(IDCANCEL);
        return;
    }
    CTivFrameWnd::OnClose();
}

void CMainFrame::EnterNestedLoop()
{
    ++m_nestedLoops;
}

void CMainFrame::LeaveNestedLoop()
{
    // The count drops before it is tested, so only the outermost loop passes: with two loops
    // waiting, the first return gives 1 and stops here, the second gives 0 and repeats the close.
    if (--m_nestedLoops > 0 || !m_closePending) return;
    m_closePending = false;
    // Posted, not sent, so the handler that ran the loop can return before the frame starts
    // closing.
    PostMessage(WM_CLOSE);
}

void CMainFrame::CreateControls()
{
    // Makes whatever control type the given pointer holds and leaves an existing control alone, so
    // a repeated call creates nothing twice.
    auto make = [this](auto& control, CWnd* parent) {
        if (control) return;
        control = std::make_unique<typename std::remove_reference_t<decltype(control)>::element_type>();
        control->Create(parent);
    };
    make(m_edit, this);
    make(m_menu, this);
    // Unlike the other controls, the file dialog is created without the frame as its parent.
    make(m_fileDialog, nullptr);
    make(m_firstButton, this);
    make(m_dialogList, this);
    make(m_confirmButton, this);
    make(m_closeButton, this);
}

void CMainFrame::AttachControls()
{
    m_edit->SetLocalWnd(m_hWnd);
    m_edit->SetTaskWnd(m_hShellWnd);
    m_menu->SetLocalWnd(m_hWnd);
    m_menu->SetTaskWnd(m_hShellWnd);
    // The list needs one common element type, hence the casts to the base class. The edit and the
    // menu are bound separately above through their own setters.
    for (CTivCtrlBase* control :
        { static_cast<CTivCtrlBase*>(m_firstButton.get()), static_cast<CTivCtrlBase*>(m_dialogList.get()),
            static_cast<CTivCtrlBase*>(m_confirmButton.get()),
            static_cast<CTivCtrlBase*>(m_closeButton.get()) }) {
        control->SetCtrlLocalWnd(m_hWnd);
        control->SetCtrlTaskWnd(m_hShellWnd);
    }
}

// ---- keys ----

LRESULT CMainFrame::OnBrailleKeyMessage(WPARAM key, LPARAM data)
{
    DispatchKey(static_cast<UINT>(key), data);
    return 0;
}

LRESULT CMainFrame::OnCursorKeyMessage(WPARAM cell, LPARAM data)
{
    OnCursorKey(static_cast<UINT>(cell), data);
    return 0;
}

struct CMainFrame::LayerKeys {
    int layer;
    void (CMainFrame::*handle)(UINT key, LPARAM data);
};

// One row for each layer with its own key handler. LayerView is absent because DispatchKey splits
// it by view kind before searching here.
const CMainFrame::LayerKeys CMainFrame::kLayerKeys[] = {
    { LayerMenu, &CMainFrame::OnMenuKey },
    { LayerSpeedList, &CMainFrame::OnSpeedListKey },
    { LayerSearch, &CMainFrame::OnSearchKey },
    { LayerAbout, &CMainFrame::OnAboutKey },
    { LayerPrintDialog, &CMainFrame::OnPrintDialogKey },
    { LayerPageFormat, &CMainFrame::OnPageFormatKey },
    { LayerYesNo, &CMainFrame::OnYesNoKey },
    { LayerGoToPage, &CMainFrame::OnGoToPageKey },
};

// A layer without a handler drops the key.
void CMainFrame::DispatchKey(UINT key, LPARAM data)
{
    if (m_inputLayer == LayerView) {
        if (InBookView())
            OnBookViewKey(key, data);
        else
            OnDictionaryViewKey(key, data);
        return;
    }
    for (const LayerKeys& layer : kLayerKeys) {
        if (layer.layer != m_inputLayer) continue;
        (this->*layer.handle)(key, data);
        return;
    }
}

// The control under the focused item of a dialog screen takes its routing keys.
void CMainFrame::RouteToDialogItem(int item, UINT cell, LPARAM data)
{
    // Items 0 and 26 to 28 are edited in the shared edit control; an item not listed here ignores
    // the routing key.
    switch (item) {
    case 9:
        m_dialogList->OnCursorKeyProc(cell, data);
        break;
    case 21:
        m_confirmButton->OnCursorKeyProc(cell, data);
        break;
    case 22:
        m_closeButton->OnCursorKeyProc(cell, data);
        break;
    case 0:
    case 26:
    case 27:
    case 28:
        m_edit->OnBrailleCursor(cell, data);
        break;
    default:
        break;
    }
}

void CMainFrame::OnCursorKey(UINT cell, LPARAM data)
{
    // The previous value is dropped on purpose: the destructor restores the option from m_saved,
    // not from here.
    SetBrailleCursorOption(1);
    switch (m_inputLayer) {
    case LayerMenu:
        m_menu->OnBrailleCursor(cell, data);
        break;
    case LayerYesNo:
        m_dialogList->OnCursorKeyProc(cell, data);
        break;
    // These layers hold several items, so the focused one, m_layerItem, decides which control gets
    // the key.
    case LayerSpeedList:
    case LayerSearch:
    case LayerPageFormat:
    case LayerGoToPage:
        RouteToDialogItem(m_layerItem, cell, data);
        break;
    case LayerView:
        if (InBookView())
            OnBookCursorKey(cell, data);
        else
            OnDictionaryCursorKey(cell, data);
        break;
    // The about and print dialog layers end up here and ignore routing keys.
    default:
        break;
    }
}

void CMainFrame::OnDictionaryCursorKey(UINT cell, LPARAM data)
{
    switch (m_dicViewState) {
    case DicWordEntry:
        m_edit->OnBrailleCursor(cell, data);
        break;
    case DicCloseButton:
        m_firstButton->OnCursorKeyProc(cell, data);
        break;
    case DicResult:
        m_edit->OnBrailleCursor(cell, data);
        // The first press fills mark 0 and later ones overwrite mark 1. From { -1, -1 }, a cursor
        // at 5 gives { 5, -1 } and one at 9 gives { 5, 9 }; if the marks are still set, a third at
        // 12 gives { 5, 12 }.
        m_marks[m_marks[0] == -1 ? 0 : 1] = m_edit->GetCursorPos();
        // The query runs only once both marks are set, and the screen is redrawn only if it
        // returns 1.
        if (m_marks[1] != -1 && MarkedCellQuery() == 1) {
            m_displayRequest = 11;
            RefreshScreen();
        }
        break;
    default:
        break;
    }
}

void CMainFrame::Beep() const
{
    SendNullMessageBeep(kNullMessageBeep);
}

// ---- notifications ----

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // Zero turns the output on and any other value turns it off.
    m_outputEnabled = wParam == 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOptionChanged(WPARAM option, LPARAM value)
{
    return ApplyReadingOption({ m_edit.get(), m_menu.get(), nullptr, m_fileDialog.get() }, option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    // The edit control is missing until OnCreate has made it; the message is then answered with 0.
    return m_edit ? HandleReadAll(*m_edit, wParam) : 0;
}

LRESULT CMainFrame::OnReadStopPosition(WPARAM wParam, LPARAM lParam)
{
    return m_edit ? HandleReadStop(*m_edit, wParam, lParam) : 0;
}

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    const JPNDATA* text = tiv::JpnDataFrom(data);
    if (data && data->dwData == TIV_COPYDATA_JPNTEXT && text && text->dwInput == 1) {
        // The text goes to one receiver only: the file dialog while a modal key window is up,
        // otherwise the frame's edit control.
        if (GetModalKeyWnd() && m_fileDialog)
            m_fileDialog->OnCopyData(wnd, data);
        else if (m_edit)
            m_edit->OnReadJPNEditTXT(text);
    }
    // The base class gets the message in every case, even when the text was already delivered
    // above.
    return CTivFrameWnd::OnCopyData(wnd, data);
}
