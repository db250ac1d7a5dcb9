// The device's output as one transcript: everything the device would speak,
// show on the braille line, play or ask the shell for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tiv {

struct DeviceEvent {
    enum Kind { Speech, Braille, Sound, Beep, Run, Note, Media };
    Kind kind;
    // spoken or shown text, cue file, program path; for Media the player's call ("load PATH",
    // "play", "stop", "volume LEVEL")
    std::u16string text;
    std::u16string extra; // run-program argument
    int value = 0; // beep kind, braille cursor position
};

const char* DeviceEventKindName(DeviceEvent::Kind kind);

// Appends an event and tells the listener, if any.
void RecordDeviceEvent(DeviceEvent event);
std::vector<DeviceEvent> DeviceTranscript();
void ClearDeviceTranscript();

// One listener (the console prints each event as it happens); empty to remove.
void SetDeviceListener(std::function<void(const DeviceEvent&)> listener);

} // namespace tiv
