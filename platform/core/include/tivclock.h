// The one clock that GetTickCount, timers and local time read. Tests replace it
// with a virtual clock that only moves when they advance it.
#pragma once

#include <cstdint>
#include <ctime>

namespace tiv {

// Milliseconds on the clock (monotonic).
std::uint64_t ClockNowMs();

// Wall time on the clock: seconds since the epoch and the milliseconds part.
struct WallTime {
    std::time_t seconds;
    int milliseconds;
};
WallTime ClockWallTime();

// Switches to a virtual clock that starts at the given wall time (local time is
// taken from TZ). Advancing it wakes every message loop so due timers fire. The calling
// thread drives the clock: its Sleep advances it (see winuser.h).
void UseVirtualClock(std::time_t wallStart);
void UseRealClock();
bool IsVirtualClock();
void AdvanceVirtualClock(std::uint64_t ms);
void SetVirtualWallTime(std::time_t wall);

// Earliest due time (clock ms) of the calling thread's timers, or UINT64_MAX.
std::uint64_t NextTimerDue();

} // namespace tiv
