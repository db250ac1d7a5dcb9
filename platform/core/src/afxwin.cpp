/*
 * Puts window, message-map, thread and application objects on top of the kernel's window and
 * message functions. A mutex-guarded map from handle to object joins the two sides: CreateEx adds
 * an entry, and CALLBACK_WndProc uses it to find the object whose WindowProc tries the message
 * maps first and default handling second. The entry goes when WM_NCDESTROY arrives, when WM_CREATE
 * is refused, or when the object is destructed. The application object publishes itself in a
 * global pointer, and its Run loop hands queued messages to the windows until GetMessageW returns
 * zero.
 */
#include "afxwin.h"

#include <map>
#include <mutex>

#include "kernel_internal.h"
#include "tivlifetime.h"

namespace {

// Windows may still go during exit.
std::mutex g_wndMu;
auto& g_wndObjects = tiv::Immortal<std::map<HWND, CWnd*>>();
CWinApp* g_app = nullptr;
thread_local CWnd* t_focus = nullptr;

// The lock covers just the search. Handlers run after it is released, as they may create or
// destroy windows, which takes the same non-recursive mutex.
CWnd* Lookup(HWND hwnd)
{
    std::lock_guard lock(g_wndMu);
    auto it = g_wndObjects.find(hwnd);
    return it == g_wndObjects.end() ? nullptr : it->second;
}

} // namespace

// Message maps

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The AfxSig_end row stops the scan of a table, and the null base pointer stops the walk up
    // the classes.
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, nullptr, AfxSig_end, { .vv = nullptr } } };
    static const AFX_MSGMAP map = { nullptr, entries };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Walks from the most derived class to its bases, so a derived handler hides one for the same
// message further up; within a table the first match wins.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // A registered message has no fixed number, so its id is read through the pointer at
            // each lookup. An id still zero matches nothing, not even WM_NULL.
            UINT id = e->pnRegistered ? *e->pnRegistered : e->nMessage;
            if (id == message && id != 0) return e;
        }
        if (!map->pfnGetBaseMap) break;
    }
    return nullptr;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

// Windows

CWnd::~CWnd()
{
    if (!m_hWnd) return;
    // The entry must go before the window does: messages sent during destruction then find no
    // object and get default handling, instead of calling virtual methods on a half-destructed
    // one.
    HWND h = m_hWnd;
    {
        std::lock_guard lock(g_wndMu);
        g_wndObjects.erase(h);
    }
    if (t_focus == this) t_focus = nullptr;
    ::DestroyWindow(h);
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    return hwnd ? Lookup(hwnd) : nullptr;
}

// Compares addresses without dereferencing the argument, so a pointer to an object already deleted
// may be passed.
bool CWnd::IsLiveWindowObject(const void* wnd)
{
    if (!wnd) return false;
    std::lock_guard lock(g_wndMu);
    for (auto& [h, object] : g_wndObjects)
        if (object == wnd) return true;
    return false;
}

LRESULT CWnd::CALLBACK_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = Lookup(hwnd);
    if (!wnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The object is detached fully before PostNcDestroy, which may delete it: with m_hWnd null the
    // destructor returns at once. Nothing may touch wnd after that call.
    if (message == WM_NCDESTROY) {
        {
            std::lock_guard lock(g_wndMu);
            g_wndObjects.erase(hwnd);
        }
        wnd->m_hWnd = nullptr;
        if (t_focus == wnd) t_focus = nullptr;
        // Losing the main window ends the message loop of the thread that handles this message.
        if (g_app && g_app->m_pMainWnd == wnd) {
            g_app->m_pMainWnd = nullptr;
            PostQuitMessage(0);
        }
        wnd->PostNcDestroy();
        return 0;
    }
    return wnd->WindowProc(message, wParam, lParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::Create(
    LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*)
{
    // Set before CreateEx, which looks the parent up by handle only if m_parent is still null.
    m_parent = parent;
    m_id = id;
    return CreateEx(0, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int w,
    int h, HWND parent, void* menu, LPVOID param)
{
    // An object holds one window at a time; a second creation fails until the first window is
    // gone.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = w;
    cs.cy = h;
    cs.hwndParent = parent;
    cs.hMenu = menu;
    cs.lpCreateParams = param;
    // A refusal here leaves nothing to undo, since neither window nor map entry exists yet.
    if (!PreCreateWindow(cs)) return FALSE;
    if (!m_parent && parent) m_parent = FromHandle(parent);
    m_text = windowName ? windowName : u"";
    HWND hwnd = tiv::kernel::CreateWindowWithProc(
        &CWnd::CALLBACK_WndProc, className ? className : u"", windowName ? windowName : u"", parent);
    {
        std::lock_guard lock(g_wndMu);
        g_wndObjects[hwnd] = this;
    }
    // The map entry and the handle are both in place before WM_CREATE, so its handler can already
    // use this window, set timers or send itself messages.
    m_hWnd = hwnd;
    // A result of -1 refuses the creation. Entry, window and handle are then all taken back, so
    // the object can try CreateEx again.
    if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        {
            std::lock_guard lock(g_wndMu);
            g_wndObjects.erase(hwnd);
        }
        tiv::kernel::RemoveWindow(hwnd);
        m_hWnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// Returns false when no handler fits, which tells WindowProc to fall back to the default handling;
// result is then left as it was.
bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
    if (!e) return false;
    // nSig says which member of the pointer union was stored, and the call must go through that
    // same member. Handlers without a return value answer 0.
    switch (e->nSig) {
    case AfxSig_lwl:
        *result = (this->*e->pfn.lwl)(wParam, lParam);
        return true;
    case AfxSig_is:
        *result = (this->*e->pfn.is)(reinterpret_cast<LPCREATESTRUCT>(lParam));
        return true;
    case AfxSig_vv:
        (this->*e->pfn.vv)();
        *result = 0;
        return true;
    case AfxSig_vw:
        (this->*e->pfn.vw)(wParam);
        *result = 0;
        return true;
    // wParam carries the sender's window handle; the handler gets a null pointer when no object is
    // mapped to it.
    case AfxSig_bWCDS:
        *result = (this->*e->pfn.bWCDS)(
            FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        return true;
    default:
        return false;
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing goes through the virtual DestroyWindow, as MFC's OnClose does.
    if (message == WM_CLOSE) {
        DestroyWindow();
        return 0;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!m_hWnd) return 0;
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return m_hWnd ? ::KillTimer(m_hWnd, id) : FALSE;
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = t_focus;
    t_focus = this;
    return previous;
}

CWnd* CWnd::GetFocus()
{
    return t_focus;
}

// Returns the previous state, nonzero if the window was disabled. Only the object's own flag
// changes.
BOOL CWnd::EnableWindow(BOOL enable)
{
    BOOL wasDisabled = !m_enabled;
    m_enabled = enable;
    return wasDisabled;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD style, CWnd* parent, void*)
{
    m_nIDHelp = nIDResource;
    m_parent = parent;
    return CreateEx(0, u"AfxFrameOrView", u"", style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr);
}

// Threads

namespace {

// The exit code is taken before the delete. m_bAutoDelete is read after the procedure has ended,
// so it can still be changed while the thread runs.
DWORD ThreadTrampoline(LPVOID p)
{
    auto* thread = static_cast<CWinThread*>(p);
    UINT code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    if (thread->m_bAutoDelete) delete thread;
    return code;
}

} // namespace

CWinThread::~CWinThread()
{
    if (m_hThread) CloseKernelHandle(m_hThread);
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT, DWORD createFlags, void*)
{
    if (!proc) return nullptr;
    auto* thread = new CWinThread;
    thread->m_pfnThreadProc = proc;
    thread->m_pThreadParams = param;
    DWORD tid = 0;
    // The thread starts suspended whatever the caller asked for. Otherwise a short procedure could
    // end and delete the object while its handle, id and priority are still being set.
    thread->m_hThread = CreateThread(nullptr, 0, &ThreadTrampoline, thread, CREATE_SUSPENDED, &tid);
    if (!thread->m_hThread) {
        delete thread;
        return nullptr;
    }
    thread->m_nThreadID = tid;
    ::SetThreadPriority(thread->m_hThread, priority);
    // Once resumed, an auto-deleting thread may free the object at any moment, so nothing here
    // reads it afterwards. With CREATE_SUSPENDED the caller must resume it.
    if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

// Application

CWinApp::CWinApp(LPCWSTR appName)
{
    if (appName) {
        m_appName = appName;
        m_pszAppName = m_appName.GetString();
    }
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = nullptr;
}

void CWinApp::SetStartup(const CString& exeName, const CString& commandLine)
{
    // The m_psz pointers and m_lpCmdLine point into the CString members, so each is fetched again
    // after its string is assigned. The executable name stands in for a missing application name.
    g_app = this;
    m_exeName = exeName;
    m_pszExeName = m_exeName.GetString();
    if (!m_pszAppName || m_appName.IsEmpty()) {
        m_appName = exeName;
        m_pszAppName = m_appName.GetString();
    }
    m_cmdLine = commandLine;
    m_lpCmdLine = m_cmdLine.GetBuffer(0);
}

int CWinApp::Run()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        CWnd* target = CWnd::FromHandle(msg.hwnd);
        // Only the target window is asked, not its parents. A nonzero answer means the message is
        // used up and is not dispatched.
        if (target && target->PreTranslateMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_app ? g_app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

// Equal arguments give the same name and register the class once: style 3 with three null handles
// gives "Afx:3:0:0:0". The returned pointer stays valid because map nodes do not move and entries
// are not removed.
LPCWSTR AfxRegisterWndClass(UINT classStyle, void* cursor, void* background, void* icon)
{
    static std::mutex mu;
    static auto& names = tiv::Immortal<std::map<std::u16string, bool>>();
    CString name;
    auto bits = [](void* p) { return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)); };
    name.Format(u"Afx:%x:%llx:%llx:%llx", classStyle, bits(cursor), bits(background), bits(icon));
    std::lock_guard lock(mu);
    auto [it, added] = names.emplace(name.str(), true);
    if (added) {
        WNDCLASSW wc {};
        wc.style = classStyle;
        wc.lpfnWndProc = &DefWindowProcW;
        wc.lpszClassName = it->first.c_str();
        RegisterClassW(&wc);
    }
    return it->first.c_str();
}
