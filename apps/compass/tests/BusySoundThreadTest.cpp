// The busy cue's worker: a stop asked for before it first waited ends it without a sound; a
// running one sounds each period until it is stopped.
#include "BusySoundThread.h"

#include "tivdevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

int Cues()
{
    int count = 0;
    for (const tiv::DeviceEvent& event : tiv::DeviceTranscript())
        count += event.kind == tiv::DeviceEvent::Sound && event.text == u"copy.wav";
    return count;
}

TEST(BusySoundThread, AStopBeforeTheFirstWaitEndsItSilently)
{
    tiv::ClearDeviceTranscript();
    for (int i = 0; i < 20; ++i) {
        CBusySoundThread cue;
        cue.Start();
        cue.Stop();
        EXPECT_TRUE(cue.WaitForEnd(2000)) << "the stop was not lost";
        cue.Close();
    }
    EXPECT_EQ(Cues(), 0);
}

TEST(BusySoundThread, SoundsEachPeriodUntilStopped)
{
    tiv::ClearDeviceTranscript();
    auto cue = std::make_unique<CBusySoundThread>(10);
    cue->Start();
    for (int i = 0; i < 500 && Cues() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cue->Stop();
    cue->WaitForEnd();
    cue->Close();
    const int played = Cues();
    EXPECT_GE(played, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Cues(), played) << "none after the end";
    cue.reset();
}

TEST(BusySoundThread, ARunningCueIsStoppedByItsDestructor)
{
    auto cue = std::make_unique<CBusySoundThread>(10);
    cue->Start();
    cue.reset();
}

} // namespace
