/*
 * Starts the program and finds the shell window the frame talks to. The base class initialises
 * first; if it leaves no shell handle, the process list is searched for the task program. This
 * comes before the frame is made, because the frame's constructor already sends its option changes
 * to that handle.
 */
#include "MainApp.h"

#include "MainFrame.h"
#include "tlhelp32.h"

namespace {

constexpr const char16_t* kTaskProgram = u"tivtask.exe";

// The last top-level window of the process in the walk.
HWND LastTopLevelWindowOf(DWORD process)
{
    HWND found = nullptr;
    for (HWND wnd = FindWindowW(nullptr, nullptr); wnd; wnd = GetWindow(wnd, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        // GetParent also returns the owner of a popup, so owned dialogs are skipped.
        if (!GetParent(wnd) && owner == process) found = wnd;
    }
    return found;
}

} // namespace

HWND FindTaskWindow()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    HWND result = nullptr;
    PROCESSENTRY32W entry {};
    // Process32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        CString name(entry.szExeFile);
        if (name.MakeLower() == kTaskProgram) result = LastTopLevelWindowOf(entry.th32ProcessID);
    }
    CloseToolhelp32Snapshot(snapshot);
    return result;
}

BOOL CMainApp::InitInstance()
{
    CTivWinApp::InitInstance();
    if (!m_hShellWnd) m_hShellWnd = FindTaskWindow();
    return StartMainFrame(new CMainFrame);
}

CMainFrame* CMainApp::Frame() const
{
    return static_cast<CMainFrame*>(m_pMainWnd);
}
