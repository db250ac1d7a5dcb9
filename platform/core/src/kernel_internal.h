// Kernel internals shared by the MFC layer and the shell.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string_view>

#include "windows.h"

namespace tiv::kernel {

extern std::mutex g_mu;
extern std::condition_variable& g_cv; // never destroyed

// Enters a window into the table, owned by the calling thread and the program's process.
HWND CreateWindowWithProc(
    WNDPROC proc, std::u16string_view className, std::u16string_view name, HWND parent = nullptr);
// The process a window belongs to (GetWindowThreadProcessId); false for no window.
bool SetWindowProcessId(HWND hwnd, DWORD process);
constexpr DWORD kProgramProcessId = 1;
bool RemoveWindow(HWND hwnd);
void KillWindowTimers(HWND hwnd);

} // namespace tiv::kernel
