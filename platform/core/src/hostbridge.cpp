#include "hostbridge.h"

#include <dlfcn.h>

#include "tivclock.h"
#include "winuser.h"

namespace {

void WallTimeOut(std::time_t* seconds, int* milliseconds)
{
    tiv::WallTime now = tiv::ClockWallTime();
    *seconds = now.seconds;
    *milliseconds = now.milliseconds;
}

const tiv::host::Services g_own = { 2, &SetTimer, &KillTimer, &tiv::ClockNowMs, &WallTimeOut,
    &tiv::RecordDeviceEvent, &Sleep, &tiv::IsVirtualClock };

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
