// Frame base of every program's main window: registration with the shell and
// the routing of the shell's keys to the window that should handle them.
#pragma once

#include "afxwin.h"

#define WM_TIV_KEY_FRAME 3034u
#define WM_TIV_KEY_MODAL 3035u
#define WM_TIV_KEY_SUB 3036u
#define WM_TIV_CURSOR_FRAME 3134u
#define WM_TIV_CURSOR_MODAL 3135u
#define WM_TIV_SET_MODAL 3144u
#define WM_TIV_CLEAR_MODAL 3164u
#define WM_TIV_SET_SUB 3174u
#define WM_TIV_CLEAR_SUB 3184u
#define WM_TIV_SUB_ENDED 3324u

class CTivFrameWnd : public CFrameWnd {
public:
    DECLARE_DYNCREATE(CTivFrameWnd)
    CTivFrameWnd();

    BOOL DestroyWindow() override;
    virtual void DoDataExchange(void*) { }
    virtual BOOL DispatchBrailleKey(WPARAM wParam, LPARAM lParam);
    virtual BOOL DispatchCursorKey(WPARAM wParam, LPARAM lParam);
    CWnd* GetModalKeyWnd() const { return m_pModalKeyWnd; }

    // Asks the shell to start a program with an argument (run-program request).
    void LaunchByShell(const CString& argument, const CString& program);

    HWND m_hShellWnd = nullptr;
    CWnd* m_pKeyWnd;
    CWnd* m_pSubKeyWnd = nullptr;
    CWnd* m_pModalKeyWnd = nullptr;

    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnShellBrailleKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnShellCursorKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetModalKeyWnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnClearModalKeyWnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSubKeyWnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnClearSubKeyWnd(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
