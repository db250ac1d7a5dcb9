/*
 * Links a frame window to the shell and passes braille and cursor keys on to one receiver at a
 * time. OnCreate registers the window with the shell and DestroyWindow withdraws it. In between, a
 * key that the shell sends is posted to the modal receiver if one is set, then, for braille keys
 * only, to the sub receiver, and otherwise to the frame's own key receiver. Other windows set and
 * clear the two overriding receivers by message, and dispatch checks again that these are live
 * before using them.
 */
#include "TivFrameWnd.h"

#include "ShellRequests.h"
#include "TivWinApp.h"
#include "tivshellmsg.h"

IMPLEMENT_DYNCREATE(CTivFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CTivFrameWnd, CFrameWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_TIV_SHELL_BRAILLEKEY, OnShellBrailleKey)
ON_MESSAGE(WM_TIV_SHELL_CURSORKEY, OnShellCursorKey)
ON_MESSAGE(WM_TIV_SET_MODAL, OnSetModalKeyWnd)
ON_MESSAGE(WM_TIV_CLEAR_MODAL, OnClearModalKeyWnd)
ON_MESSAGE(WM_TIV_SET_SUB, OnSetSubKeyWnd)
ON_MESSAGE(WM_TIV_CLEAR_SUB, OnClearSubKeyWnd)
END_MESSAGE_MAP()

namespace {

// Key windows arrive as a window object's address in wParam; only a window that
// is alive in this process is taken, so a stale or foreign value is ignored.
CWnd* LiveWindow(WPARAM w)
{
    auto* wnd = reinterpret_cast<CWnd*>(w);
    return CWnd::IsLiveWindowObject(wnd) ? wnd : nullptr;
}

// A receiver that was destroyed without withdrawing is dropped rather than used.
CWnd* StillLive(CWnd*& wnd)
{
    // The parameter is a reference to the member, so the member itself is emptied and later keys
    // fall through to the next receiver.
    if (wnd && !CWnd::IsLiveWindowObject(wnd)) wnd = nullptr;
    return wnd;
}

} // namespace

// The frame starts as its own key receiver, so keys have somewhere to go while no modal or sub
// window is set.
CTivFrameWnd::CTivFrameWnd()
    : m_pKeyWnd(this)
{
}

int CTivFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    // The base call comes first because the registration below sends m_hWnd, and a failed creation
    // must not be registered.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    CTivWinApp* app = TivGetApp();
    m_hShellWnd = app ? app->m_hShellWnd : nullptr;
    ::SendMessage(m_hShellWnd, WM_TIV_REGISTER, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return 0;
}

// The withdrawal is posted before the base call, while m_hWnd still holds the handle that was
// registered.
BOOL CTivFrameWnd::DestroyWindow()
{
    ::PostMessage(m_hShellWnd, WM_TIV_UNREGISTER, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return CWnd::DestroyWindow();
}

LRESULT CTivFrameWnd::OnShellBrailleKey(WPARAM w, LPARAM l)
{
    return DispatchBrailleKey(w, l);
}

LRESULT CTivFrameWnd::OnShellCursorKey(WPARAM w, LPARAM l)
{
    return DispatchCursorKey(w, l);
}

LRESULT CTivFrameWnd::OnSetModalKeyWnd(WPARAM w, LPARAM)
{
    // A value that is not a live window does not keep the former receiver: LiveWindow gives null,
    // which clears it.
    m_pModalKeyWnd = LiveWindow(w);
    return 0;
}

LRESULT CTivFrameWnd::OnClearModalKeyWnd(WPARAM, LPARAM)
{
    m_pModalKeyWnd = nullptr;
    return 0;
}

LRESULT CTivFrameWnd::OnSetSubKeyWnd(WPARAM w, LPARAM)
{
    m_pSubKeyWnd = LiveWindow(w);
    return 0;
}

// Both the modal receiver and the frame's receiver are told that the sub window ended. The lParam
// received here travels on as the wParam of WM_TIV_SUB_ENDED.
LRESULT CTivFrameWnd::OnClearSubKeyWnd(WPARAM, LPARAM l)
{
    m_pSubKeyWnd = nullptr;
    if (StillLive(m_pModalKeyWnd)) m_pModalKeyWnd->PostMessage(WM_TIV_SUB_ENDED, static_cast<WPARAM>(l), 0);
    if (m_pKeyWnd) m_pKeyWnd->PostMessage(WM_TIV_SUB_ENDED, static_cast<WPARAM>(l), 0);
    return 0;
}

BOOL CTivFrameWnd::DispatchBrailleKey(WPARAM w, LPARAM l)
{
    if (StillLive(m_pModalKeyWnd))
        m_pModalKeyWnd->PostMessage(WM_TIV_KEY_MODAL, w, l);
    else if (StillLive(m_pSubKeyWnd))
        m_pSubKeyWnd->PostMessage(WM_TIV_KEY_SUB, w, l);
    else if (m_pKeyWnd)
        m_pKeyWnd->PostMessage(WM_TIV_KEY_FRAME, w, l);
    return TRUE;
}

// Cursor keys pass over the sub receiver. With a sub window set and no modal one, a braille key
// goes to the sub window but a cursor key goes to m_pKeyWnd.
BOOL CTivFrameWnd::DispatchCursorKey(WPARAM w, LPARAM l)
{
    if (StillLive(m_pModalKeyWnd))
        m_pModalKeyWnd->PostMessage(WM_TIV_CURSOR_MODAL, w, l);
    else if (m_pKeyWnd)
        m_pKeyWnd->PostMessage(WM_TIV_CURSOR_FRAME, w, l);
    return TRUE;
}

void CTivFrameWnd::LaunchByShell(const CString& argument, const CString& program)
{
    SendLaunchRequest(m_hShellWnd, m_hWnd, argument, program);
}
