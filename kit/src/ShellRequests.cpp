/*
 * Sends beep and launch requests to another window as fixed-size WM_COPYDATA records. SendMessage
 * returns only after the receiver has handled the message, so the heap record outlives its use and
 * is freed on return.
 */
#include "ShellRequests.h"

#include <algorithm>
#include <memory>

#include "TivWinApp.h"
#include "tivshellmsg.h"

// Clears the whole field, then cuts the text to leave a final zero: 8192 units hold at most 8191
// characters. The field needs at least one unit.
void CopyRequestField(char16_t* field, int units, const CString& text)
{
    std::fill(field, field + units, u'\0');
    int n = std::min(text.GetLength(), units - 1);
    std::copy(text.GetString(), text.GetString() + n, field);
}

BOOL SendNullMessageBeep(int kind)
{
    // Heap rather than the stack: the record is large.
    auto request = std::make_unique<ShellBeepRequest>();
    CopyRequestField(request->text, 8192, kShellBeepText);
    request->reserved = 0;
    request->kind = kind;

    CWinApp* app = AfxGetApp();
    CTivWinApp* tiv = TivGetApp();
    HWND mainWnd = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    HWND receiver = tiv ? tiv->m_hShellWnd : nullptr;
    CString appName = app && app->m_pszAppName ? app->m_pszAppName : u"";
    // In the program named tivtask the request goes to its own main window. MakeLower changes only
    // the local copy of the name.
    if (appName.MakeLower() == u"tivtask") receiver = mainWnd;

    COPYDATASTRUCT cds { TIV_COPYDATA_BEEP, sizeof(ShellBeepRequest), request.get() };
    ::SendMessage(receiver, WM_COPYDATA, reinterpret_cast<WPARAM>(mainWnd), reinterpret_cast<LPARAM>(&cds));
    return TRUE;
}

void SendLaunchRequest(HWND shell, HWND from, const CString& argument, const CString& program)
{
    auto request = std::make_unique<ShellLaunchRequest>();
    CopyRequestField(request->argument, 8192, argument);
    CopyRequestField(request->program, 8192, program);
    COPYDATASTRUCT cds { TIV_COPYDATA_RUN, sizeof(ShellLaunchRequest), request.get() };
    ::SendMessage(shell, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&cds));
}
