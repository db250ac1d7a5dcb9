// A library with its own copy of the platform, loaded by the bridge test: it makes a
// hidden window and a window timer, posts and sends to its window from a thread of its
// own, and posts to the host's window and thread. Every message its window handles is
// reported to the host with the thread that handled it.
#include "afxwin.h"
#include "winuser.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Report = void (*)(UINT message, WPARAM wParam, DWORD threadId);

Report g_report = nullptr;
HWND g_hostWindow = nullptr;
DWORD g_hostThread = 0;

class CProbeWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER || message == WM_TIMER) {
            if (g_report) g_report(message, wParam, GetCurrentThreadId());
            return static_cast<LRESULT>(wParam) + 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CProbeWnd* g_window = nullptr;

DWORD Worker(LPVOID)
{
    PostMessageW(g_window->m_hWnd, WM_USER + 1, 11, 0);
    PostMessageW(g_hostWindow, WM_USER + 2, 22, 0);
    PostThreadMessageW(g_hostThread, WM_USER + 3, 33, 0);
    // Blocks until the owner's loop has handled it.
    LRESULT answer = SendMessageW(g_window->m_hWnd, WM_USER + 4, 44, 0);
    PostMessageW(g_hostWindow, WM_USER + 5, static_cast<WPARAM>(answer), 0);
    return 0;
}

} // namespace

// Creates the hidden window "BridgeProbe" on the calling thread with a 100 ms window timer
// (id 9); host is a window of the host program. 1 when done.
PROBE_EXPORT int BridgeProbeStart(HWND host, Report report)
{
    g_report = report;
    g_hostWindow = host;
    g_hostThread = GetCurrentThreadId();
    g_window = new CProbeWnd;
    if (!g_window->CreateEx(
            0, AfxRegisterWndClass(0), u"BridgeProbe", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) {
        delete g_window;
        g_window = nullptr;
        return 0;
    }
    return g_window->SetTimer(9, 100) == 9 ? 1 : 0;
}

// Runs the probe's own thread (see Worker) and waits for it here, in the library's
// copy of the platform, while its send to a window of this thread is handled. 1 when the
// thread ended within 10 s.
PROBE_EXPORT int BridgeProbeRunWorker()
{
    HANDLE worker = CreateThread(nullptr, 0, &Worker, nullptr, 0, nullptr);
    if (!worker) return 0;
    DWORD waited = WaitForSingleObject(worker, 10000);
    CloseKernelHandle(worker);
    return waited == WAIT_OBJECT_0 ? 1 : 0;
}

// The library's own view of the calling thread's id.
PROBE_EXPORT DWORD BridgeProbeThreadId()
{
    return GetCurrentThreadId();
}

PROBE_EXPORT HWND BridgeProbeWindow()
{
    return g_window ? g_window->m_hWnd : nullptr;
}

PROBE_EXPORT void BridgeProbeStop()
{
    delete g_window;
    g_window = nullptr;
}
