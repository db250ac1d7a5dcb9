// Windows, messages, message queues, timers, threads, events and the clock.
#pragma once

#include "windows.h"

#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_COPYDATA 0x004Au

// Results of modal dialogs.
#define IDOK 1
#define IDCANCEL 2
#define WM_NCDESTROY 0x0082u
#define WM_KEYDOWN 0x0100u
#define WM_CHAR 0x0102u
#define WM_COMMAND 0x0111u
#define WM_TIMER 0x0113u
#define WM_USER 0x0400u
#define WM_APP 0x8000u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_BORDER 0x00800000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define FWS_ADDTOTITLE 0x00008000u
#define SW_HIDE 0
#define SW_SHOW 5
#define SW_SHOWNORMAL 1

#define CREATE_SUSPENDED 0x00000004u
#define THREAD_PRIORITY_NORMAL 0
#define STILL_ACTIVE 259u

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

struct POINT {
    LONG x, y;
};

struct RECT {
    LONG left, top, right, bottom;
};
using LPRECT = RECT*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    void* hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra, cbWndExtra;
    HINSTANCE hInstance;
    void* hIcon;
    void* hCursor;
    void* hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct CRITICAL_SECTION {
    void* impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

// Window classes and windows.
WORD RegisterClassW(const WNDCLASSW* wc);
#define RegisterClass RegisterClassW
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int w,
    int h, HWND parent, void* menu, HINSTANCE instance, LPVOID param);
#define CreateWindowEx CreateWindowExW
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
#define FindWindow FindWindowW
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
#define DefWindowProc DefWindowProcW
// The window's thread; its process (see tlhelp32.h) goes to processId.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
#define GW_HWNDFIRST 0u
#define GW_HWNDNEXT 2u
#define GW_HWNDPREV 3u
// The first window, or the one made after or before hwnd; null at the end.
HWND GetWindow(HWND hwnd, UINT relation);
// The window a window was made under; null for a top-level window.
HWND GetParent(HWND hwnd);

// Messages. An unknown window is a harmless target: nothing happens.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
#define PostMessage PostMessageW
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
#define SendMessage SendMessageW
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM w, LPARAM l);
#define PostThreadMessage PostThreadMessageW
void PostQuitMessage(int exitCode);
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last);
#define GetMessage GetMessageW
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
#define PeekMessage PeekMessageW
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
#define DispatchMessage DispatchMessageW
UINT RegisterWindowMessageW(LPCWSTR name);
#define RegisterWindowMessage RegisterWindowMessageW

// Timers: with a window they arrive as WM_TIMER; without one the procedure runs on
// the thread that set the timer, from its message loop.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Clock: real or virtual (see tivclock.h).
DWORD GetTickCount();
// On the virtual clock the thread that switched to it moves the clock on by ms (it drives
// time, so no one else would); other threads sleep in real time.
void Sleep(DWORD ms);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);

// Threads and synchronisation.
HANDLE CreateThread(void* security, std::size_t stack, LPTHREAD_START_ROUTINE start, LPVOID param,
    DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
#define CreateEvent CreateEventW
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);
// Waits handle messages sent to this thread from other threads meanwhile, so a
// worker's synchronous send never deadlocks against an owner waiting for it.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);
// Closes an event or thread handle; false when the handle is not one of them.
bool CloseKernelHandle(HANDLE handle);

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);

BOOL MessageBeep(UINT type);
