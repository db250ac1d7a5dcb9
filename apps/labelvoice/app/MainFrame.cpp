/*
 * Creates LabelVoice's window and its controls, receives the platform's messages and puts the
 * focused item on the display. The text fields and views share one edit: ShowFocusedItem fills it
 * from the member strings and StoreEditText copies typed text back, so text has to be stored
 * before FocusItem or InputLayer changes. OutputOn silences the announcements made through the
 * edit. A running request lives in m_session and reports through registered messages; the session
 * is cancelled and waited for before the frame goes away.
 */
#include "MainFrame.h"

#include <mmsystem.h>

#include "Announce.h"
#include "EditSetUp.h"
#include "JapaneseTextInput.h"
#include "FileMenu.h"
#include "LabelVoiceKeys.h"
#include "MainFrameWindow.h"
#include "ReadAllHandlers.h"
#include "ReadingOptions.h"
#include "tivshellmsg.h"

namespace {

constexpr const char16_t* kMenuModule = u"LabelVoice_MENU.lng";
constexpr const char16_t* kPromptModule = u"\\windows\\tivwrdJpn.lng";

} // namespace

// These stay 0 until the first frame is constructed. The message map names the variables because
// the numbers are known only at run time.
UINT CMainFrame::s_endThreadMessage = 0;
UINT CMainFrame::s_recvProgressMessage = 0;
UINT CMainFrame::s_fileNameMessage = 0;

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
    // Windows gives the same number for the same string, so sender and frame agree on it and
    // constructing another frame changes nothing.
    s_recvProgressMessage = RegisterWindowMessageW(kWinInetRecvProgress);
    s_fileNameMessage = RegisterWindowMessageW(kWinInetFileName);
}

CMainFrame::~CMainFrame()
{
    // A frame destroyed without WM_CLOSE still leaves no worker behind.
    if (m_session) {
        // After a normal close the session is already gone and this is skipped. Cancelling comes
        // first, so that the wait does not last for the whole transfer.
        m_session->Cancel();
        m_session->WaitForThread();
    }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return MainFramePreCreateWindow(*this, cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CTivFrameWnd::OnCreate(cs) == -1) return -1;
    m_controls.Create(this);
    m_controls.Menu().OpenRes(kMenuModule);
    m_controls.Prompt().OpenRes(kPromptModule);
    m_controls.Attach(m_hWnd, m_hShellWnd);
    // The order must match items 0 to 3, because FocusItem is used directly as the button index.
    m_controls.LabelButtons({ u"ログイン", u"デモ版起動", u"検索", u"閉じる" });
    SaveLoginOnClose = 0;
    AccessKey.Empty();
    JanCode.Empty();
    // Loaded before the first ShowFocusedItem, which shows UserId.
    LoadSettings();
    InputLayer = LayerScreen;
    ScreenId = ScreenLogin;
    LoginFocus = FocusItem = ItemUserId;
    ShowFocusedItem();
    Idle = 1;
    return 0;
}

void CMainFrame::OnClose()
{
    // The worker must be gone before the frame: it is cancelled and waited for.
    if (m_session) {
        m_session->Cancel();
        m_session->WaitForThread();
        // An end message still in the queue then finds no session and is dropped by
        // OnWinInetEndThread.
        m_session.reset();
        Idle = 1;
    }
    SaveSettings();
    CTivFrameWnd::OnClose();
}

// ---- platform messages ----

BOOL CMainFrame::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data)
{
    // The message goes on to the base class whether or not it carried text for the edit.
    HandJapaneseText(*this, m_controls.FileDialog(), Edit(), wnd, data);
    return CTivFrameWnd::OnCopyData(wnd, data);
}

LRESULT CMainFrame::OnOutputOff(WPARAM wParam, LPARAM)
{
    OutputOn = wParam == 0 ? 1 : 0;
    return 0;
}

LRESULT CMainFrame::OnReadingOptions(WPARAM option, LPARAM value)
{
    return ApplyReadingOption(m_controls.ReadingOptions(), option, value);
}

LRESULT CMainFrame::OnReadAll(WPARAM wParam, LPARAM)
{
    return HandleReadAll(Edit(), wParam);
}

LRESULT CMainFrame::OnPositionAtReadStop(WPARAM wParam, LPARAM lParam)
{
    return HandleReadStop(Edit(), wParam, lParam);
}

LRESULT CMainFrame::OnWinInetRecvProgress(WPARAM wParam, LPARAM lParam)
{
    // While the prompt is up, progress gives neither sound nor text.
    if (InputLayer == LayerPrompt) return 0;
    sndPlaySoundW(u"copy.wav", SND_ASYNC);
    CString text;
    if (wParam == 0) {
        // With wParam 0, lParam is a byte count, shown in whole megabytes: 3500000 gives "3mb".
        // Going through DWORD keeps counts above 2 GB from turning negative.
        text.Format(u"%dmb", static_cast<int>(static_cast<DWORD>(lParam) / 1048576));
        AnnounceBrailleOnly(text, -1, -1);
    } else if (wParam == 100) {
        Announce(u"100%", -1, -1, TRUE);
    } else if (static_cast<int>(wParam / 5) != m_lastProgressStep) {
        // Spoken once per step of five: 37 gives step 7 and "35%", then 38 and 39 stay silent and
        // 40 gives "40%".
        m_lastProgressStep = static_cast<int>(wParam / 5);
        text.Format(u"%d%%", m_lastProgressStep * 5);
        Announce(text, -1, -1, FALSE);
    }
    return 0;
}

LRESULT CMainFrame::OnWinInetFileName(WPARAM, LPARAM)
{
    return 0;
}

// ---- output ----

void CMainFrame::Announce(const CString& text, int position, int mode, BOOL wait)
{
    // The last argument is what sets this apart from AnnounceBrailleOnly, which passes false.
    AnnounceOnEdit(Edit(), OutputOn != 0, text, position, mode, wait, true);
}

void CMainFrame::AnnounceSpeechOnly(const CString& text, BOOL wait)
{
    if (!OutputOn) return;
    Edit().SetAsciiOnly(0);
    Edit().SetControl(4);
    // Sync is switched on for this one call only, so later speech does not wait as well.
    if (wait) Edit().SetSync(1);
    Edit().PlayTts(text);
    if (wait) Edit().SetSync(0);
}

void CMainFrame::AnnounceBrailleOnly(const CString& text, int position, int mode)
{
    AnnounceOnEdit(Edit(), OutputOn != 0, text, position, mode, FALSE, false);
}

// ---- field views ----

void CMainFrame::ShowEditField(const CString& label, const CString& text, BOOL asciiOnly)
{
    SetUpEdit(Edit(), label, text, { .asciiOnly = asciiOnly, .control = asciiOnly ? 6 : 4 });
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowPasswordField(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, { .mask = 8, .asciiOnly = TRUE, .control = 6 });
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowReadOnlyLine(const CString& label, const CString& text)
{
    SetUpEdit(Edit(), label, text, {});
    Edit().SetReadOnlyMode(1);
    Edit().SetFocus(label, 1);
}

void CMainFrame::ShowTextView(const CString& label, const CString& text)
{
    const CString spoken = SetUpTextView(Edit(), label, text);
    // The view opens at its first line, which the braille display shows.
    Edit().SetCursor(0, 0);
    // The other views pass 1 here. This one passes 0 and speaks the text returned by SetUpTextView
    // itself, so it follows OutputOn.
    Edit().SetFocus(label, 0);
    AnnounceSpeechOnly(spoken, FALSE);
}

void CMainFrame::ShowFocusedItem()
{
    // Callers need not check the layer: after a failed lookup OnWinInetEndThread calls this with
    // the prompt already open, and the prompt stays.
    if (InputLayer != LayerScreen) return;
    switch (FocusItem) {
    case ItemUserId:
        ShowEditField(u"ユーザID", UserId, TRUE);
        break;
    case ItemPassword:
        ShowPasswordField(u"パスワード", Password);
        break;
    case ItemJanCode:
        ShowEditField(u"ＪＡＮコード", JanCode, TRUE);
        break;
    case ItemSummary:
        ShowReadOnlyLine(u"概要", Summary);
        break;
    case ItemDetails:
        ShowTextView(u"詳細", Details);
        break;
    default:
        if (FocusItem >= 0 && FocusItem < kButtonCount) m_controls.Button(FocusItem).DisplayItem(1);
        break;
    }
}

void CMainFrame::StoreEditText()
{
    // In the menu and prompt layers nothing is copied, so text must be stored before leaving the
    // screen layer. Buttons and the result views have nothing to store either. If the focus moved
    // first, a typed user ID would end up in Password.
    if (InputLayer != LayerScreen) return;
    if (FocusItem == ItemUserId)
        UserId = Edit().GetText(0);
    else if (FocusItem == ItemPassword)
        Password = Edit().GetText(0);
    else if (FocusItem == ItemJanCode)
        JanCode = Edit().GetText(0);
}

void CMainFrame::ShowMenu()
{
    InputLayer = LayerMenu;
    file_menu::Open(Menu(), true);
}
