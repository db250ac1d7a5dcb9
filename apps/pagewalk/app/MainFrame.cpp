/*
 * Runs the browser frame from creation to close and routes the platform's messages to the code
 * that acts on them. Creation builds the controls, loads the text modules and settings, picks the
 * first address and starts fetching it; closing cancels the fetch, saves the settings and passes
 * the close on. Later addresses can arrive as copied data from another window and go through the
 * same shortcut reader as the start argument. Reading several elements aloud is a chain of posted
 * messages that share the ReadAll range, CurrentElement and ElementLine, so clearing the range
 * ends the chain.
 */
#include "MainFrame.h"

#include <algorithm>

#include "MainFrameWindow.h"
#include "PageForm.h"
#include "PageHistory.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "TivWinApp.h"
#include "readoption.h"
#include "tivshellmsg.h"
#include "winmodule.h"

namespace {

constexpr const char16_t* kMenuModuleName = u"Pagewalk_MENU.lng";
constexpr const char16_t* kMsgModuleName = u"Pagewalk_MSG.lng";
constexpr const char16_t* kPromptModuleName = u"\\windows\\tivwrdJpn.lng";
// The longest path a start request carries, in characters.
constexpr int kMaxRequestPath = 260;

// A request's data read as a path: UTF-16 up to its first zero, within its bytes and at most
// kMaxRequestPath characters.
CString PathOfRequest(const COPYDATASTRUCT& data)
{
    // The data need not end in a zero, as the count stops the loop too. An odd last byte is
    // dropped: 7 bytes give a limit of 3 characters.
    const auto* units = static_cast<const char16_t*>(data.lpData);
    const std::size_t limit = std::min<std::size_t>(data.cbData / sizeof(char16_t), kMaxRequestPath);
    std::size_t n = 0;
    while (n < limit && units[n] != 0)
        ++n;
    return CString(std::u16string(units, n));
}

} // namespace

// These stay 0 until the constructor registers the messages; the map below names the variables,
// not fixed numbers.
UINT CMainFrame::s_endThreadMessage = 0;
UINT CMainFrame::s_recvProgressMessage = 0;
UINT CMainFrame::s_fileNameMessage = 0;

BEGIN_MESSAGE_MAP(CMainFrame, CTivFrameWnd)
ON_WM_CREATE()
ON_WM_COPYDATA()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_TIV_KEY_FRAME, OnKeyMessage)
ON_MESSAGE(WM_TIV_CURSOR_FRAME, OnCursorKeyMessage)
ON_MESSAGE(WM_TIV_OUTPUT_OFF, OnOutputOff)
ON_MESSAGE(WM_TIV_OPTION_CHANGED, OnReadingOption)
ON_MESSAGE(WM_TIV_READALL, OnReadAllMessage)
ON_MESSAGE(WM_TIV_READSTOP_POSITION, OnReadStopPosition)
ON_MESSAGE(CMainFrame::kReadAllNextMessage, OnReadAllNext)
ON_MESSAGE(CMainFrame::kReadAllStepMessage, OnReadAllStep)
ON_REGISTERED_MESSAGE(CMainFrame::s_endThreadMessage, OnWinInetEndThread)
ON_REGISTERED_MESSAGE(CMainFrame::s_recvProgressMessage, OnRecvProgressMessage)
ON_REGISTERED_MESSAGE(CMainFrame::s_fileNameMessage, OnWinInetFileNameMessage)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // Registered here rather than at static initialisation, which may come before the
    // platform's own.
    s_endThreadMessage = RegisterWindowMessageW(kWinInetEndThread);
    s_recvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
    s_fileNameMessage = RegisterWindowMessageW(kWinInetFileName);
    HtmlFreeElements();
    HtmlFreeHistory();
}

CMainFrame::~CMainFrame()
{
    // A frame destroyed without WM_CLOSE still leaves no worker behind.
    StopFetch();
    // The controls go before the modules are freed, and after the worker has ended.
    MenuCtrl.reset();
    FileDialog.reset();
    OutputEdit.reset();
    OkButton.reset();
    CancelButton.reset();
    DeleteButton.reset();
    SearchButton.reset();
    ElementButton.reset();
    ListBox.reset();
    Prompt.reset();
    // The frame only points at the element list; HtmlFreeElements releases it, so the pointer is
    // cleared rather than deleted.
    if (PageElements) {
        HtmlFreeElements();
        PageElements = nullptr;
    }
    // Either handle is null if its module failed to load or creation never got that far.
    if (MenuModule) FreeLibrary(MenuModule);
    if (MsgModule) FreeLibrary(MsgModule);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The platform's notice that reading was interrupted stops a running read-all.
    if (message == kReadInterruptedMessage) {
        // A step already in the queue then finds From at -1 and does nothing. The message still
        // goes on to the base class.
        ReadAll.Stop();
    }
    return CTivFrameWnd::WindowProc(message, wParam, lParam);
}

// ---- start-up and shut-down ----

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // The order matters from here: LoadModules uses the menu and prompt controls, AttachControls
    // takes button labels from the message module, and HomeUrl is read only after LoadSettings.
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    AttachFeedParser();
    CreateControls();
    LoadModules();
    AttachControls();
    LoadFileExtensions();
    LoadSettings();
    EditPassThrough = 0;
    InputLayer = LayerScreen;
    ScreenId = ScreenPage;
    PageUrl = HomeUrl;
    UrlText = HomeUrl;
    if (CTivWinApp* app = TivGetApp()) {
        // A usable start argument replaces the home address set just above. It is emptied
        // afterwards so that it serves only once.
        TakeStartArgument(app->m_strArgument);
        app->m_strArgument.Empty();
    }
    Fragment.Empty();
    ElementLine = -1;
    CurrentElement = 0;
    Favorites.Depth = 0;
    Favorites.Path[0] = u"\\flashdisk\\favorites";
    Find.Text.Empty();
    LastFind.Text.Empty();
    LastFind.Option1 = 1;
    LastFind.Option2 = 0;
    Find.Option1 = 1;
    Find.Option2 = 0;
    ReadAll.Stop();
    SchemeAdded = 0;
    Fetch(UrlText, nullptr, FetchNewPage);
    // Ready is the reverse of having a session: 0 while the first fetch holds one, 1 if none was
    // started.
    Ready = Session ? 0 : 1;
    return 0;
}

void CMainFrame::TakeStartArgument(const CString& argument)
{
    // With no argument, or a file that yields no address, the home page stays the one to fetch.
    if (argument.IsEmpty()) return;
    CString url = ReadUrlFile(argument);
    if (url.IsEmpty()) return;
    PageUrl = url;
    UrlText = url;
}

void CMainFrame::CreateControls()
{
    auto make = [this](auto& control, CWnd* parent) {
        using Control = typename std::remove_reference_t<decltype(control)>::element_type;
        // A control that already exists is kept, so a second call creates nothing new.
        if (control) return;
        control = std::make_unique<Control>();
        control->Create(parent);
    };
    make(MenuCtrl, this);
    make(FileDialog, nullptr);
    make(OutputEdit, this);
    make(OkButton, this);
    make(CancelButton, this);
    make(DeleteButton, this);
    make(SearchButton, this);
    make(ElementButton, this);
    make(ListBox, this);
    make(Prompt, this);
}

void CMainFrame::LoadModules()
{
    // Loaded as data files, the modules supply resources and none of their code runs.
    MenuModule = LoadLibraryExW(kMenuModuleName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    MsgModule = LoadLibraryExW(kMsgModuleName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    MenuCtrl->OpenRes(kMenuModuleName);
    Prompt->OpenRes(kPromptModuleName);
}

void CMainFrame::AttachControls()
{
    CTivCtrlBase* controls[]
        = { MenuCtrl.get(), FileDialog.get(), OutputEdit.get(), OkButton.get(), CancelButton.get(),
              DeleteButton.get(), SearchButton.get(), ElementButton.get(), ListBox.get(), Prompt.get() };
    for (CTivCtrlBase* control : controls) {
        control->SetLocalWnd(m_hWnd);
        control->SetTaskWnd(m_hShellWnd);
    }
    struct ButtonLabel {
        CTivButtonCtrl* button;
        UINT text; // 0: empty
    };
    const ButtonLabel labels[] = { { OkButton.get(), MsgOk }, { CancelButton.get(), MsgCancel },
        { DeleteButton.get(), MsgDelete }, { SearchButton.get(), MsgSearch }, { ElementButton.get(), 0 } };
    for (const ButtonLabel& b : labels) {
        b.button->SetMask(0);
        // Text 0 skips the lookup, so the element button starts with an empty label.
        b.button->SetLabel(b.text ? LoadMsgText(b.text) : CString());
    }
}

void CMainFrame::OnClose()
{
    // A file chooser runs its loop inside a handler of this frame: it ends first, and the
    // close comes again once that handler has returned.
    if (FileDialog && FileDialog->IsRunning()) {
        FileDialog->EndDialog(IDCANCEL);
        PostMessage(WM_CLOSE);
        return;
    }
    // Set before the wait in StopFetch, so whatever runs during the shutdown can already see it.
    Closing = true;
    StopFetch();
    KillTimer(RefreshTimerId);
    SaveSettings();
    CTivFrameWnd::OnClose();
}

// Cancels a running fetch and waits for its worker, which ends promptly once cancelled.
void CMainFrame::StopFetch()
{
    // Without a session there is nothing to stop, which makes the destructor's call after OnClose
    // harmless. Cancelling comes before waiting, or the wait could last as long as the transfer;
    // the session is released only once its thread has ended.
    if (!Session) return;
    Session->Cancel();
    Session->WaitForThread();
    Session.reset();
    Ready = 1;
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // Text typed in Japanese goes to the file chooser while a modal window takes the keys,
    // otherwise to the edit.
    if (const JPNDATA* text = tiv::JpnDataFrom(data); text && text->dwInput == 1) {
        if (GetModalKeyWnd())
            FileDialog->OnCopyData(wnd, data);
        else
            OutputEdit->OnReadJPNEditTXT(text);
    }
    // Any other request may hand over a shortcut file by its path.
    if (data && data->lpData && data->dwData != TIV_COPYDATA_JPNTEXT) {
        // The application's argument holds the path only while the request is handled. An empty
        // path or a file without an address starts no fetch, and the message reaches the base
        // class in every case.
        CTivWinApp* app = TivGetApp();
        CString argument = PathOfRequest(*data);
        if (app) app->m_strArgument = argument;
        CString url = argument.IsEmpty() ? CString() : ReadUrlFile(argument);
        if (!url.IsEmpty()) {
            SchemeAdded = 0;
            Fetch(url, nullptr, FetchNewPage);
        }
        if (app) app->m_strArgument.Empty();
    }
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    // The parameter means "off", so it is inverted: 0 enables output and any other value disables
    // it.
    OutputEnabled = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOption(WPARAM option, LPARAM value)
{
    return ApplyReadingOption(
        { OutputEdit.get(), MenuCtrl.get(), Prompt.get(), FileDialog.get() }, option, value);
}

LRESULT CMainFrame::OnReadAllMessage(WPARAM wParam, LPARAM)
{
    return HandleReadAll(*OutputEdit, wParam);
}

LRESULT CMainFrame::OnReadStopPosition(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(*OutputEdit, wParam, lParam);
}

LRESULT CMainFrame::OnRecvProgressMessage(WPARAM wParam, LPARAM lParam)
{
    return OnWinInetRecvProgress(*this, wParam, lParam);
}

// ---- read-all ----

LRESULT CMainFrame::OnReadAllNext(WPARAM, LPARAM)
{
    // Posting the next step, instead of calling it, lets waiting messages such as an interruption
    // in between two elements.
    if (ReadAll.From != -1) PostMessage(kReadAllStepMessage, 1);
    return 0;
}

LRESULT CMainFrame::OnReadAllStep(WPARAM wParam, LPARAM)
{
    // A wParam of 0 starts at From, and 1 moves on. For a range of 3 to 5 without text areas, step
    // 0 shows element 3, the next two steps show 4 and 5, and the one after finds CurrentElement
    // at To, announces the end and clears the range.
    if (ReadAll.From == -1) return 0;
    if (wParam == 0) {
        ElementLine = -1;
        CurrentElement = ReadAll.From;
    } else if (CurrentElement >= ReadAll.To) {
        Announce(LoadMsgText(MsgReadToEnd), TRUE);
        ReadAll.Stop();
        return 0;
    } else {
        const PageElement* e = HtmlGetElement(CurrentElement);
        // A text area is read line by line: the element changes when its cursor stays.
        if (!e || pagewalk::MaskedType(*e) != PE_TEXTAREA || !MoveTextAreaCursor(tiv::brlkey::ScrollDown)) {
            // A line of -1 means no line is chosen yet in the element about to be shown. A missing
            // element is passed over in the same way.
            ElementLine = -1;
            ++CurrentElement;
        }
    }
    // The range is tested again because the cursor move hands a key to the edit; if reading was
    // stopped meanwhile, nothing more is shown or posted.
    if (ReadAll.From != -1) {
        ShowElement(CurrentElement, TRUE);
        PostMessage(kReadAllNextMessage);
    }
    return 0;
}

// Moves the edit's cursor by a line with the device's warnings on, as the edit reports an
// end then; ElementLine follows the cursor. True when the cursor moved.
bool CMainFrame::MoveTextAreaCursor(UINT key)
{
    // The position is noted before the key, as the result comes from comparing it with the one
    // afterwards. The user's warning setting is saved, forced to 1 for this key and then put back;
    // each access opens and closes the options itself, so they are closed while the edit handles
    // the key.
    const int column = OutputEdit->GetCursorPos(), line = OutputEdit->GetCursorLine();
    RegOptionOpen();
    const int warning = GetWarningMessage();
    RegOptionClose();
    RegOptionOpen();
    SetWarningMessage(1);
    RegOptionClose();
    OutputEdit->OnBrailleKey(key, 0);
    RegOptionOpen();
    SetWarningMessage(warning);
    RegOptionClose();
    ElementLine = OutputEdit->GetCursorLine();
    // A change of column alone also counts as movement, so a long line shown in parts keeps the
    // reading inside the text area.
    return OutputEdit->GetCursorPos() != column || ElementLine != line;
}
