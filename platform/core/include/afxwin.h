// MFC windows, message maps, threads and the application object.
#pragma once

#include "afx.h"
#include "afxmt.h"

// Turns window messages into calls of C++ member functions, using static tables that the macros
// below build for each class. A table lists message ids with handlers and links to the table of
// the base class, so a search can start at the object's most derived class and move towards
// CCmdTarget. CWnd joins such an object to a window handle, CFrameWnd adds self-deletion, and
// CWinThread and CWinApp carry the thread and program state. A class needs its DECLARE macro in
// the class body and the matching BEGIN/END or IMPLEMENT macro in one source file, or it will not
// link.
class CCmdTarget;
class CWnd;
class CWinApp;

// Run-time class information: a name and, for creatable classes, a factory.
struct CRuntimeClass {
    // Points at the stringised class name, a literal, so it is valid for the whole run and is
    // never freed.
    const char* m_lpszClassName;
    // Null for classes set up with IMPLEMENT_DYNAMIC; IMPLEMENT_DYNCREATE fills it in.
    CCmdTarget* (*m_pfnCreateObject)();
    // Gives null rather than failing when the class has no factory, so callers must check the
    // result. A non-null object comes from new and belongs to the caller.
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define RUNTIME_CLASS(name) (&name::class##name)
// Leaves the access level at public, so members written after it are public until the next access
// specifier.
#define DECLARE_DYNAMIC(name)                                                                                \
public:                                                                                                      \
    static const CRuntimeClass class##name;                                                                  \
    virtual const CRuntimeClass* GetRuntimeClass() const;
#define DECLARE_DYNCREATE(name)                                                                              \
    DECLARE_DYNAMIC(name)                                                                                    \
    static CCmdTarget* CreateObject();
#define IMPLEMENT_DYNAMIC(name, base)                                                                        \
    const CRuntimeClass name::class##name = { #name, nullptr };                                              \
    const CRuntimeClass* name::GetRuntimeClass() const                                                       \
    {                                                                                                        \
        return &name::class##name;                                                                           \
    }
// The factory calls new with no arguments and returns the object as CCmdTarget*, so the class must
// derive from CCmdTarget and have a default constructor.
#define IMPLEMENT_DYNCREATE(name, base)                                                                      \
    CCmdTarget* name::CreateObject()                                                                         \
    {                                                                                                        \
        return new name;                                                                                     \
    }                                                                                                        \
    const CRuntimeClass name::class##name = { #name, &name::CreateObject };                                  \
    const CRuntimeClass* name::GetRuntimeClass() const                                                       \
    {                                                                                                        \
        return &name::class##name;                                                                           \
    }

// Message maps.
class CFrameWnd;
// Holds a handler under one of several signatures. Only the member matching the entry's nSig may
// be read, since calling through another would use the wrong arguments and return type. A new
// signature needs a member here, a value in AfxSig and support in the dispatch code.
union AFX_PMSG {
    void (CWnd::*vv)();
    LRESULT (CWnd::*lwl)(WPARAM, LPARAM);
    int (CWnd::*is)(LPCREATESTRUCT);
    void (CWnd::*vw)(UINT_PTR);
    BOOL (CWnd::*bWCDS)(CWnd*, COPYDATASTRUCT*);
};

enum AfxSig {
    // Marks the end of an entry table, which stores no length; a search must stop here and not run
    // past the array.
    AfxSig_end = 0,
    AfxSig_lwl, // LRESULT (WPARAM, LPARAM)
    AfxSig_is, // int (LPCREATESTRUCT)
    AfxSig_vv, // void ()
    AfxSig_vw, // void (UINT_PTR)
    AfxSig_bWCDS, // BOOL (CWnd*, COPYDATASTRUCT*)
};

// One row of a table. For example, ON_WM_TIMER() gives WM_TIMER, a null pnRegistered, AfxSig_vw
// and pfn.vw set to OnTimer, so the handler is called with a timer id and returns nothing.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    // Null for messages with a fixed id. For a registered message it points at the variable,
    // because the id is only known at run time and may be assigned after the table is built.
    const UINT* pnRegistered; // registered message id, read at dispatch time
    AfxSig nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    // A function rather than a pointer to the map, so a table can name its base without depending
    // on the order in which source files are initialised.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Ends with private:, so whatever follows it in the class body is private unless a new access
// specifier is given.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;                                                        \
                                                                                                             \
private:

// Opens GetThisMessageMap and its entry array and leaves both unclosed, so only entry macros may
// follow until END_MESSAGE_MAP. The table is a function-local static, shared by all objects of the
// class. ThisClass is what the entry macros use to find handlers, and it stays unused when the map
// has no entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the end marker, closes the array and links the map to the base class. If baseClass declares
// no map of its own, the name resolves to the one it inherits, so the chain still holds.
#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, nullptr, AfxSig_end,                                                                              \
        {                                                                                                    \
            .vv = nullptr                                                                                    \
        }                                                                                                    \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] };          \
    return &messageMap;                                                                                      \
    }

// The cast to a CWnd member pointer makes a handler with the wrong parameters or return type a
// compile error. The stored pointer may only be called on an object that really is a ThisClass,
// which holds because the search starts from the object's own virtual GetMessageMap.
#define AFX_MSG_FN(field, type, fn)                                                                          \
    {                                                                                                        \
        .field = static_cast<type>(&ThisClass::fn)                                                           \
    }
// The cast lets signed or enum ids be used inside braces, where narrowing is refused. The entry
// brings its own trailing comma, so uses are written without separators.
#define ON_MESSAGE(message, memberFxn)                                                                       \
    { static_cast<UINT>(message), nullptr, AfxSig_lwl,                                                       \
        AFX_MSG_FN(lwl, LRESULT(CWnd::*)(WPARAM, LPARAM), memberFxn) },
// Stores the address of the variable, not its value, so it must be a UINT that lives as long as
// the table. The id in nMessage is the same for every such entry and cannot tell them apart;
// pnRegistered does.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    { 0xC000u, &nMessageVariable, AfxSig_lwl, AFX_MSG_FN(lwl, LRESULT(CWnd::*)(WPARAM, LPARAM), memberFxn) },
// Takes no handler name: the class must have or inherit an OnCreate. Without one of its own, the
// entry resolves to CWnd::OnCreate.
#define ON_WM_CREATE()                                                                                       \
    { WM_CREATE, nullptr, AfxSig_is, AFX_MSG_FN(is, int(CWnd::*)(LPCREATESTRUCT), OnCreate) },
#define ON_WM_DESTROY() { WM_DESTROY, nullptr, AfxSig_vv, AFX_MSG_FN(vv, void(CWnd::*)(), OnDestroy) },
#define ON_WM_CLOSE() { WM_CLOSE, nullptr, AfxSig_vv, AFX_MSG_FN(vv, void(CWnd::*)(), OnClose) },
#define ON_WM_TIMER() { WM_TIMER, nullptr, AfxSig_vw, AFX_MSG_FN(vw, void(CWnd::*)(UINT_PTR), OnTimer) },
#define ON_WM_COPYDATA()                                                                                     \
    { WM_COPYDATA, nullptr, AfxSig_bWCDS,                                                                    \
        AFX_MSG_FN(bWCDS, BOOL(CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData) },

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
public:
    // Finds the handler of a message in this object's message map chain.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

protected:
    // Names the map of one fixed class and is what a derived map links to, while the virtual
    // GetMessageMap gives the map of the object's actual class.
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    // A copy would leave two objects claiming the same window handle.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    // Reads the member directly, so it needs a valid object; "safe" covers only a window not yet
    // created, which gives null.
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The window object of a handle, or null for an unknown handle or a window
    // that has no object (made with CreateWindowEx).
    static CWnd* FromHandle(HWND hwnd);
    // Same lookup as FromHandle, so a window without an object gives null here too.
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }
    // True when the pointer is a window object with a live window; the pointer
    // itself is never dereferenced.
    static bool IsLiveWindowObject(const void* wnd);

    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
        UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
        int w, int h, HWND parent, void* menu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Does nothing here, so a plain CWnd stays with whoever created it. Classes that own
    // themselves override it, as CFrameWnd does.
    virtual void PostNcDestroy() { }
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    // Keeps no visibility state: the argument is ignored and the result is TRUE whatever came
    // before, unlike Win32, which reports the earlier visibility.
    BOOL ShowWindow(int) { return TRUE; }
    void UpdateWindow() { }
    CWnd* SetFocus();
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return m_enabled; }
    CWnd* GetParent() const { return m_parent; }
    // The text is kept in the object, so it can be set and read back whether or not a window
    // exists.
    void SetWindowText(LPCWSTR text) { m_text = text; }
    void GetWindowText(CString& text) const { text = m_text; }
    int GetDlgCtrlID() const { return static_cast<int>(m_id); }
    static CWnd* GetFocus();

    // This and the handlers below are not virtual. A derived class replaces one by declaring its
    // own version and adding the matching ON_WM_ entry to its map; without that entry its version
    // is not reached by message dispatch. By the Win32 rule for WM_CREATE, 0 lets creation go on
    // and -1 stops it.
    int OnCreate(LPCREATESTRUCT) { return 0; }
    void OnDestroy() { }
    // Goes through the virtual DestroyWindow, so an override of that runs too. A class that wants
    // to refuse closing maps WM_CLOSE to a handler that does not call this.
    void OnClose() { DestroyWindow(); }
    void OnTimer(UINT_PTR) { }
    // FALSE tells the sender that the data was not processed.
    BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) { return FALSE; }

    DECLARE_MESSAGE_MAP()

protected:
    CWnd* m_parent = nullptr;
    UINT m_id = 0;
    CString m_text;
    BOOL m_enabled = TRUE;

private:
    static LRESULT CALLBACK_WndProc(HWND, UINT, WPARAM, LPARAM);
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

class CFrameWnd : public CWnd {
public:
    DECLARE_DYNCREATE(CFrameWnd)
    CFrameWnd() = default;
    virtual BOOL LoadFrame(UINT nIDResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
        CWnd* parent = nullptr, void* context = nullptr);
    // The frame must be created with new, never on the stack or as a member, and nothing may touch
    // or delete it after this call.
    void PostNcDestroy() override { delete this; }
    UINT GetResourceId() const { return m_nIDHelp; }

    DECLARE_MESSAGE_MAP()

protected:
    UINT m_nIDHelp = 0;
};

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    ~CWinThread() override;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // Set it to FALSE before the thread can end if the object or its handle is needed afterwards.
    // Starting the thread with CREATE_SUSPENDED, clearing the flag and then calling ResumeThread
    // leaves no gap in which the thread could finish first.
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;
    // The leading :: is needed because the member of the same name would otherwise hide the global
    // function.
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    operator HANDLE() const { return m_hThread; }

    AFX_THREADPROC m_pfnThreadProc = nullptr;
    // Passed as a bare pointer, so what it points at must stay valid for as long as the thread
    // procedure uses it.
    LPVOID m_pThreadParams = nullptr;
};

// Starts a worker thread; the object deletes itself when the thread ends if
// m_bAutoDelete is still TRUE then.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
    UINT stackSize = 0, DWORD createFlags = 0, void* security = nullptr);

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszExeName = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // Null until SetRegistryKey is called, then a view into m_registryKey that must not be freed.
    LPCWSTR m_pszRegistryKey = nullptr;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual int ExitInstance() { return 0; }
    void SetRegistryKey(LPCWSTR key)
    {
        // Copies the key, so the caller's buffer may go away afterwards; a null key is stored as
        // an empty string.
        m_registryKey = key ? key : u"";
        // Must come after the assignment, which can move the string's buffer and leave an earlier
        // pointer dangling. For the same reason, a copy of m_pszRegistryKey kept elsewhere may not
        // survive a second call.
        m_pszRegistryKey = m_registryKey.GetString();
    }

    // Set by the shell before InitInstance: program name and command line.
    void SetStartup(const CString& exeName, const CString& commandLine);

private:
    CString m_appName, m_exeName, m_cmdLine, m_registryKey;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// A window class with these attributes, registered once; the name stays valid for the process.
LPCWSTR AfxRegisterWndClass(
    UINT classStyle, void* cursor = nullptr, void* background = nullptr, void* icon = nullptr);
