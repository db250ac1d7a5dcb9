// The simulated phone as the phone library serves it, and the console's phone command.
#include "iphonesensor.h"
#include "phonesim.h"
#include "tivphoneconsole.h"

#include "tivclock.h"
#include "tivdevice.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Guards both vectors, which the phone's thread fills while the test's thread reads them.
std::mutex g_mu;
std::vector<IPN_SensorData> g_samples;
std::vector<std::thread::id> g_threads;

void OnSample(IPN_SensorData* data)
{
    std::lock_guard lock(g_mu);
    // The sample is copied, so the tests do not depend on the pointer after the callback returns.
    g_samples.push_back(*data);
    g_threads.push_back(std::this_thread::get_id());
}

std::size_t SampleCount()
{
    std::lock_guard lock(g_mu);
    return g_samples.size();
}

// Moves the virtual clock on and gives the phone's thread (real) time to answer.
std::size_t AdvanceAndWait(std::uint64_t ms, std::size_t expected)
{
    tiv::AdvanceVirtualClock(ms);
    // Polls for at most 500 times 2 ms, about a second, and stops early once the expected count is
    // there. A test that expects no sample passes a count one too high, so the full wait gives an
    // unwanted sample time to show up.
    for (int i = 0; i < 500 && SampleCount() < expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return SampleCount();
}

class PhoneLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        // From here time moves only when a test advances it.
        tiv::UseVirtualClock(1445383779);
        // The state lives in a file and would carry over from the test before.
        tiv::UpdatePhoneState([](tiv::PhoneSimState& s) { s = tiv::PhoneSimState {}; });
        std::lock_guard lock(g_mu);
        g_samples.clear();
        g_threads.clear();
    }
    void TearDown() override
    {
        // Runs even when a failed ASSERT left the test early, so a sensor still running does not
        // deliver samples to the next test.
        IPN_EndSensor();
        tiv::UseRealClock();
    }
};

TEST_F(PhoneLibrary, AnswersOnlyWhileConnected)
{
    IPN_SensorData data {};
    // The mask looks at IPN_NOT_ANSWERING alone, whatever else the result carries.
    EXPECT_EQ(IPN_StartSensor(2, nullptr) & IPN_NOT_ANSWERING, IPN_NOT_ANSWERING) << "no phone yet";
    EXPECT_EQ(IPN_GetData(&data), IPN_PHONE_LOST);
    EXPECT_EQ(IPN_GetData(nullptr), 1);
    EXPECT_EQ(IPN_StartSensor(1, nullptr), 1) << "mode 1 needs a callback";
    // The callback is valid here, so it is the mode that is refused.
    EXPECT_EQ(IPN_StartSensor(3, &OnSample), 1);
    EXPECT_EQ(IPN_SetSampleTime(0), 1);
    EXPECT_EQ(IPN_SetIPhoneIP(nullptr), 1);

    ASSERT_TRUE(tiv::SetPhonePosition(35.6812, 139.7671, 8));
    ASSERT_TRUE(tiv::SetPhoneHeading(90));
    EXPECT_EQ(IPN_SetIPhoneIP("192.168.0.5"), 0);
    EXPECT_EQ(IPN_SetSampleTime(200), 0);
    EXPECT_EQ(IPN_StartSensor(2, nullptr), 0);
    EXPECT_EQ(tiv::GetPhoneState().address, "192.168.0.5");
    EXPECT_EQ(tiv::GetPhoneState().sampleTimeMs, 200);
    ASSERT_EQ(IPN_GetData(&data), 0);
    EXPECT_DOUBLE_EQ(data.latitude, 35.6812);
    EXPECT_DOUBLE_EQ(data.longitude, 139.7671);
    EXPECT_DOUBLE_EQ(data.accuracy, 8);
    // Headings arrive in hundredths of a degree: 90 becomes 9000.
    EXPECT_EQ(data.heading, 9000);
    EXPECT_EQ(data.trueCourse, 9000);
    EXPECT_EQ(data.accZ, 1000);

    ASSERT_TRUE(tiv::LosePhone());
    EXPECT_EQ(IPN_GetData(&data), IPN_PHONE_LOST);
    // Connected again before the end, so the last IPN_PHONE_LOST can only come from the ended
    // sensor.
    ASSERT_TRUE(tiv::SetPhonePosition(35.6812, 139.7671, 8));
    EXPECT_EQ(IPN_EndSensor(), 0);
    EXPECT_EQ(IPN_GetData(&data), IPN_PHONE_LOST) << "ended";
}

TEST_F(PhoneLibrary, SamplesComeOnItsOwnThreadWithTheClock)
{
    ASSERT_TRUE(tiv::SetPhonePosition(35.0, 139.0, 5));
    ASSERT_EQ(IPN_SetSampleTime(200), 0);
    ASSERT_EQ(IPN_StartSensor(1, &OnSample), 0);
    // Each round advances by one sample time and waits for one more sample. The third sets 45 * 3
    // = 135 degrees, which is read below as 13500.
    for (std::size_t n = 1; n <= 3; ++n) {
        tiv::SetPhoneHeading(45.0 * static_cast<double>(n));
        ASSERT_EQ(AdvanceAndWait(200, n), n);
    }
    {
        std::lock_guard lock(g_mu);
        EXPECT_EQ(g_samples.back().heading, 13500);
        EXPECT_DOUBLE_EQ(g_samples.back().latitude, 35.0);
        EXPECT_NE(g_threads.back(), std::this_thread::get_id());
    }
    // The third sample came at 600 ms and the clock now stands at 700, half a sample time later.
    EXPECT_EQ(AdvanceAndWait(100, 4), 3u) << "not before its time";
    EXPECT_EQ(AdvanceAndWait(5000, 4), 4u) << "a stalled clock gives one sample, not a burst";
    // The late sample came at 5700 ms and the clock is now at 5800. That is a multiple of 200, yet
    // nothing is due: the interval counts from the late sample, not from the start.
    EXPECT_EQ(AdvanceAndWait(100, 5), 4u);

    ASSERT_TRUE(tiv::LosePhone());
    // 400 ms is two sample times, so the silence is due to the lost phone and not to the clock.
    EXPECT_EQ(AdvanceAndWait(400, 5), 4u) << "a lost phone sends nothing";
    ASSERT_TRUE(tiv::SetPhonePosition(35.0, 139.0, 5));
    EXPECT_EQ(AdvanceAndWait(200, 5), 5u) << "and sends again when it answers";
    EXPECT_EQ(IPN_EndSensor(), 0);
    EXPECT_EQ(AdvanceAndWait(1000, 6), 5u) << "nothing after the end";
}

TEST(PhoneConsole, SetsTurnsAndLosesThePhone)
{
    // This test does not use the fixture, so it resets the state itself; the cleared transcript
    // makes the first note below that of the first command.
    tiv::UpdatePhoneState([](tiv::PhoneSimState& s) { s = tiv::PhoneSimState {}; });
    tiv::ClearDeviceTranscript();
    tiv::RunPhoneCommand("35.6812 139.7671 12 270");
    tiv::PhoneSimState s = tiv::GetPhoneState();
    EXPECT_TRUE(s.connected);
    EXPECT_DOUBLE_EQ(s.latitude, 35.6812);
    EXPECT_DOUBLE_EQ(s.longitude, 139.7671);
    EXPECT_DOUBLE_EQ(s.accuracy, 12);
    EXPECT_DOUBLE_EQ(s.heading, 270);
    tiv::RunPhoneCommand("heading 10");
    tiv::RunPhoneCommand("accuracy 3.5");
    EXPECT_DOUBLE_EQ(tiv::GetPhoneState().heading, 10);
    EXPECT_DOUBLE_EQ(tiv::GetPhoneState().accuracy, 3.5);
    // Covers words that are not numbers, too few or too many numbers, values out of range and
    // extra words. Latitude and accuracy must keep their earlier values, which shows that a bad
    // line is refused before anything is written.
    for (const char* bad : { "north", "35", "95 139", "35 181", "35 139 -1", "35 139 nan", "heading",
             "accuracy -2", "lose now", "35 139 1 2 3" }) {
        tiv::RunPhoneCommand(bad);
        EXPECT_DOUBLE_EQ(tiv::GetPhoneState().latitude, 35.6812) << bad;
        EXPECT_DOUBLE_EQ(tiv::GetPhoneState().accuracy, 3.5) << bad;
    }
    tiv::RunPhoneCommand("lose");
    EXPECT_FALSE(tiv::GetPhoneState().connected);

    std::vector<std::u16string> notes;
    for (const auto& e : tiv::DeviceTranscript())
        if (e.kind == tiv::DeviceEvent::Note) notes.push_back(e.text);
    // The three accepted commands come first with a note each, so index 2 follows "accuracy 3.5"
    // and also shows the heading set just before it. The bad lines add usage notes, and "lose"
    // gives the last one.
    ASSERT_GE(notes.size(), 4u);
    EXPECT_EQ(notes[0], u"phone 35.681200 139.767100 accuracy 12.0 heading 270.0");
    EXPECT_EQ(notes[2], u"phone 35.681200 139.767100 accuracy 3.5 heading 10.0");
    EXPECT_EQ(notes.back(), u"phone lost");
}

} // namespace
