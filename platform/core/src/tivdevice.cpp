/*
 * Collects what the device would output, such as sounds and beeps, as events in one process-wide
 * transcript. The Windows sound calls at the end turn into events and pass through
 * RecordDeviceEvent, which hands each to the host bridge if there is one, and otherwise stores it
 * and tells the listener. One mutex guards the transcript and the listener.
 */
#include "tivdevice.h"

#include <mutex>

#include "hostbridge.h"
#include "mmsystem.h"
#include "tivlifetime.h"

namespace tiv {

namespace {

// A library's exit step may still beep or speak while the process exits.
std::mutex g_mu;
auto& g_events = tiv::Immortal<std::vector<DeviceEvent>>();
auto& g_listener = tiv::Immortal<std::function<void(const DeviceEvent&)>>();

} // namespace

const char* DeviceEventKindName(DeviceEvent::Kind kind)
{
    switch (kind) {
    case DeviceEvent::Speech:
        return "speech";
    case DeviceEvent::Braille:
        return "braille";
    case DeviceEvent::Sound:
        return "sound";
    case DeviceEvent::Beep:
        return "beep";
    case DeviceEvent::Run:
        return "run";
    case DeviceEvent::Note:
        return "note";
    case DeviceEvent::Media:
        return "media";
    }
    return "?";
}

void RecordDeviceEvent(DeviceEvent event)
{
    if (auto* host = host::Host()) return host->recordEvent(std::move(event));
    std::function<void(const DeviceEvent&)> listener;
    {
        std::lock_guard lock(g_mu);
        g_events.push_back(event);
        // The listener is copied under the lock and called after it is released, so it may itself
        // record events or replace the listener without deadlocking.
        listener = g_listener;
    }
    if (listener) listener(event);
}

std::vector<DeviceEvent> DeviceTranscript()
{
    std::lock_guard lock(g_mu);
    return g_events;
}

void ClearDeviceTranscript()
{
    std::lock_guard lock(g_mu);
    g_events.clear();
}

void SetDeviceListener(std::function<void(const DeviceEvent&)> listener)
{
    std::lock_guard lock(g_mu);
    g_listener = std::move(listener);
}

} // namespace tiv

BOOL sndPlaySoundW(LPCWSTR sound, UINT)
{
    // A null or empty name records nothing, yet the call still reports success.
    if (sound && *sound) tiv::RecordDeviceEvent({ tiv::DeviceEvent::Sound, sound, u"", 0 });
    return TRUE;
}

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags)
{
    return sndPlaySoundW(sound, flags);
}

BOOL MessageBeep(UINT type)
{
    tiv::RecordDeviceEvent({ tiv::DeviceEvent::Beep, u"", u"", static_cast<int>(type) });
    return TRUE;
}
