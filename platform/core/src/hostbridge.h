// A library loaded at run time links its own copy of the platform. The services that
// must be one per process are taken from the host program's copy when there is one:
// window-less timers run by the host's message loop, the clock and sleeping on it, the
// device transcript, and (since version 3) windows, window classes, messages, window
// timers and thread ids, so that a window a library creates is dispatched by the host's
// loop on the creating thread and the library's posts reach the host's windows.
#pragma once

#include <cstdint>
#include <ctime>

#include "tivdevice.h"
#include "windows.h"
#include "winuser.h"

namespace tiv::host {

struct Services {
    int version;
    UINT_PTR (*setTimer)(HWND, UINT_PTR, UINT, TIMERPROC);
    BOOL (*killTimer)(HWND, UINT_PTR);
    std::uint64_t (*clockNowMs)();
    void (*clockWallTime)(std::time_t* seconds, int* milliseconds);
    void (*recordEvent)(DeviceEvent event);
    void (*sleep)(DWORD ms);
    bool (*isVirtualClock)();
    // Version 3: the window table, the message queues and the thread ids.
    WORD (*registerClass)(const WNDCLASSW*);
    HWND (*createWindowEx)
    (DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, void*, HINSTANCE, LPVOID);
    HWND (*createWindowWithProc)(WNDPROC proc, const char16_t* className, const char16_t* name);
    bool (*removeWindow)(HWND);
    BOOL (*destroyWindow)(HWND);
    BOOL (*isWindow)(HWND);
    HWND (*findWindow)(LPCWSTR, LPCWSTR);
    DWORD (*windowThread)(HWND, LPDWORD);
    BOOL (*postMessage)(HWND, UINT, WPARAM, LPARAM);
    LRESULT (*sendMessage)(HWND, UINT, WPARAM, LPARAM);
    BOOL (*postThreadMessage)(DWORD, UINT, WPARAM, LPARAM);
    void (*postQuitMessage)(int);
    BOOL (*getMessage)(LPMSG, HWND, UINT, UINT);
    BOOL (*peekMessage)(LPMSG, HWND, UINT, UINT, UINT);
    LRESULT (*dispatchMessage)(const MSG*);
    UINT (*registerWindowMessage)(LPCWSTR);
    DWORD (*currentThreadId)();
    // Version 4: running work (tivactivity.h).
    void (*noteActivity)(int delta);
};

// The host program's services when this copy lives in a loaded library, else null.
const Services* Host();

} // namespace tiv::host

namespace tiv {

// Adds delta to the process's count of running work.
void NoteActivity(int delta);

} // namespace tiv
