// A library loaded at run time links its own copy of the platform. The services that
// must be one per process (window-less timers run by the host's message loop, the
// clock and sleeping on it, the device transcript) are taken from the host program's
// copy when there is one.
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
};

// The host program's services when this copy lives in a loaded library, else null.
const Services* Host();

} // namespace tiv::host
