// The console's compass commands on the virtual clock.
#include "amiconsole.h"
#include "amidev.h"

#include "tivclock.h"
#include "tivdevice.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <set>

namespace {

void RunTimers(std::uint64_t ms, const std::function<void()>& afterEach)
{
    std::uint64_t end = tiv::ClockNowMs() + ms;
    // Jumps from one due time to the next instead of stepping each millisecond. With no timer
    // left, NextTimerDue gives UINT64_MAX and the loop ends.
    while (tiv::NextTimerDue() <= end) {
        std::uint64_t due = tiv::NextTimerDue(), now = tiv::ClockNowMs();
        if (due > now) tiv::AdvanceVirtualClock(due - now);
        MSG msg;
        // Ticks run inside DispatchMessageW, so the queue is drained before afterEach looks at the
        // state.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        afterEach();
    }
}

TEST(AmiConsole, SetsTheAttitudeAndTurnsOnceRound)
{
    tiv::UseVirtualClock(1445383779);
    tiv::RunCompassCommand("90 10 -5");
    tiv::AmiSimState s = tiv::GetAmiState();
    EXPECT_EQ(s.heading, 90);
    EXPECT_EQ(s.pitch, 10);
    EXPECT_EQ(s.roll, -5);
    // "1e999" overflows to infinity, and "45x" leaves a letter unread.
    for (const char* bad : { "north", "nan", "inf 10", "1e999", "45x" }) {
        tiv::RunCompassCommand(bad);
        EXPECT_EQ(tiv::GetAmiState().heading, 90) << "bad input changes nothing: " << bad;
    }

    // 3.6 seconds over 72 steps is 50 ms a tick, so all 81 ticks take 4050 ms of the 10000 run
    // below.
    tiv::RunCompassCommand("turn 3.6");
    std::set<int> headings;
    bool faceDown = false;
    RunTimers(10000, [&] {
        tiv::AmiSimState now = tiv::GetAmiState();
        if (now.roll == 180)
            faceDown = true;
        else
            headings.insert(static_cast<int>(now.heading));
    });
    // The first tick already sets 5, so the 0 comes from the final level tick: 72 headings plus
    // that one.
    EXPECT_EQ(headings.size(), 73u) << "every 5 degrees, 0 to 360";
    EXPECT_TRUE(faceDown);
    EXPECT_EQ(tiv::GetAmiState().roll, 0) << "face up again at the end";
    EXPECT_EQ(tiv::NextTimerDue(), UINT64_MAX) << "the turn's timer is gone";
    bool done = false;
    for (const auto& e : tiv::DeviceTranscript())
        done |= e.kind == tiv::DeviceEvent::Note && e.text == u"compass turn done";
    EXPECT_TRUE(done);
    tiv::UseRealClock();
}

} // namespace
