// The phone library stand-in over the simulated phone of phonesim.h. As from a phone on
// the network, samples come on a thread of the library's own, paced by the platform clock.
#include "iphonesensor.h"

#include "phonesim.h"
#include "tivclock.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

// The earth's field as the phone's level magnetometer sees it, 0.1 uT.
constexpr double kHorizontalField = 300;
constexpr int kVerticalField = 350;
// How often the sample thread looks at a virtual clock, real milliseconds.
constexpr int kVirtualPollMs = 2;

int32_t Hundredths(double degrees)
{
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    return static_cast<int32_t>(std::lround(wrapped * 100)) % 36000;
}

IPN_SensorData SampleOf(const tiv::PhoneSimState& s)
{
    const double radians = s.heading * std::numbers::pi / 180;
    IPN_SensorData d {};
    d.magX = static_cast<int32_t>(std::lround(kHorizontalField * std::cos(radians)));
    d.magY = static_cast<int32_t>(std::lround(-kHorizontalField * std::sin(radians)));
    d.magZ = kVerticalField;
    d.accZ = 1000;
    d.heading = Hundredths(s.heading);
    d.trueCourse = Hundredths(s.trueCourse);
    d.walking = s.walking ? 1 : 0;
    d.stepCount = s.steps;
    d.latitude = s.latitude;
    d.longitude = s.longitude;
    d.accuracy = s.accuracy;
    d.altitude = s.altitude;
    d.altitudeAccuracy = s.altitudeAccuracy;
    return d;
}

// Set once the link is gone at exit: a library's own exit step may still end the phone.
constinit bool g_linkEnded = false;

class PhoneLink {
public:
    ~PhoneLink()
    {
        End();
        g_linkEnded = true;
    }

    int SetSampleTime(int ms)
    {
        if (ms <= 0) return 1;
        std::lock_guard lock(m_mu);
        m_sampleMs = ms;
        return 0;
    }

    int Start(int mode, IPN_DataCallback callback)
    {
        if ((mode != 1 && mode != 2) || (mode == 1 && !callback)) return 1;
        End();
        if (!tiv::GetPhoneState().connected) return IPN_NOT_ANSWERING;
        std::lock_guard lock(m_mu);
        m_running = true;
        m_stop = false;
        tiv::UpdatePhoneState([&](tiv::PhoneSimState& s) { s.sampleTimeMs = m_sampleMs; });
        // Paced from the start, whenever the thread gets to run.
        if (mode == 1) m_thread = std::thread(&PhoneLink::Run, this, callback, m_sampleMs, tiv::ClockNowMs());
        return 0;
    }

    int GetData(IPN_SensorData* data)
    {
        if (!data) return 1;
        {
            std::lock_guard lock(m_mu);
            if (!m_running) return IPN_PHONE_LOST;
        }
        tiv::PhoneSimState state = tiv::GetPhoneState();
        if (!state.connected) return IPN_PHONE_LOST;
        *data = SampleOf(state);
        return 0;
    }

    int End()
    {
        std::thread thread;
        {
            std::lock_guard lock(m_mu);
            m_running = false;
            m_stop = true;
            thread = std::move(m_thread);
        }
        m_cv.notify_all();
        if (thread.joinable()) {
            // From the callback itself the thread ends by its own.
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
        return 0;
    }

private:
    // One sample per period of the clock while the phone answers; a stalled clock or a
    // slow callback skips samples rather than bunching them.
    void Run(IPN_DataCallback callback, int periodMs, std::uint64_t start)
    {
        std::uint64_t next = start + periodMs;
        std::unique_lock lock(m_mu);
        while (!m_stop) {
            const std::uint64_t now = tiv::ClockNowMs();
            if (now < next) {
                const auto wait = tiv::IsVirtualClock() ? kVirtualPollMs : static_cast<int>(next - now);
                m_cv.wait_for(lock, std::chrono::milliseconds(wait));
                continue;
            }
            next = next + periodMs > now ? next + periodMs : now + periodMs;
            lock.unlock();
            tiv::PhoneSimState state = tiv::GetPhoneState();
            if (state.connected) {
                IPN_SensorData sample = SampleOf(state);
                callback(&sample);
            }
            lock.lock();
        }
    }

    std::mutex m_mu;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_running = false;
    bool m_stop = false;
    int m_sampleMs = 200;
};

PhoneLink& Link()
{
    static PhoneLink link;
    return link;
}

} // namespace

extern "C" {

int IPN_SetIPhoneIP(const char* address)
{
    if (!address || g_linkEnded) return 1;
    return tiv::UpdatePhoneState([&](tiv::PhoneSimState& s) { s.address = address; }) ? 0 : 1;
}

int IPN_SetSampleTime(int milliseconds)
{
    return g_linkEnded ? 1 : Link().SetSampleTime(milliseconds);
}

int IPN_StartSensor(int mode, IPN_DataCallback callback)
{
    return g_linkEnded ? IPN_NOT_ANSWERING : Link().Start(mode, callback);
}

int IPN_GetData(IPN_SensorData* data)
{
    return g_linkEnded ? IPN_PHONE_LOST : Link().GetData(data);
}

int IPN_EndSensor(void)
{
    return g_linkEnded ? 0 : Link().End();
}

} // extern "C"
