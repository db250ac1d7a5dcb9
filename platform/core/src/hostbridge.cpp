/*
 * Fills a table with pointers to this copy's services and hands it out through an exported
 * function. Host looks that function up by name in the running process and caches the answer. It
 * yields null, meaning the local services apply, when the name is missing, the table is this
 * copy's own, or the versions differ.
 */
#include "hostbridge.h"

#include <dlfcn.h>

#include "kernel_internal.h"
#include "tivclock.h"
#include "winuser.h"

namespace {

void WallTimeOut(std::time_t* seconds, int* milliseconds)
{
    tiv::WallTime now = tiv::ClockWallTime();
    *seconds = now.seconds;
    *milliseconds = now.milliseconds;
}

HWND CreateWithProc(WNDPROC proc, const char16_t* className, const char16_t* name)
{
    // Null names become empty ones, as a string view cannot be built from null.
    return tiv::kernel::CreateWindowWithProc(proc, className ? className : u"", name ? name : u"");
}

// Initialised by position: the order must match the fields of Services.
const tiv::host::Services g_own = { 4, &SetTimer, &KillTimer, &tiv::ClockNowMs, &WallTimeOut,
    &tiv::RecordDeviceEvent, &Sleep, &tiv::IsVirtualClock, &RegisterClassW, &CreateWindowExW, &CreateWithProc,
    &tiv::kernel::RemoveWindow, &DestroyWindow, &IsWindow, &FindWindowW, &GetWindowThreadProcessId,
    &PostMessageW, &SendMessageW, &PostThreadMessageW, &PostQuitMessage, &GetMessageW, &PeekMessageW,
    &DispatchMessageW, &RegisterWindowMessageW, &GetCurrentThreadId, &tiv::NoteActivity };

} // namespace

// Exported from programs (see the platform's link options); hidden in libraries.
extern "C" __attribute__((visibility("default"))) const tiv::host::Services* tiv_host_services_v1()
{
    return &g_own;
}

namespace tiv::host {

const Services* Host()
{
    static const Services* host = [] {
        void* symbol = ::dlsym(RTLD_DEFAULT, "tiv_host_services_v1");
        if (!symbol) return static_cast<const Services*>(nullptr);
        const Services* found = reinterpret_cast<const Services* (*)()>(symbol)();
        return found == &g_own || found->version != g_own.version ? nullptr : found;
    }();
    return host;
}

} // namespace tiv::host
