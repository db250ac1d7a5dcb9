// A short sine tone encoded as AAC-LC in ADTS frames by libavcodec's AAC encoder: the audio of
// the sample stations, which loop it, so that a person who runs a player hears it play. Each
// station has a pitch of its own. The frames carry no number.
#pragma once

#include <string>

namespace radiogen {

// The ADTS bytes of a tone of the pitch (Hz) lasting about the given time, faded in and out
// over 10 ms so that a loop of it does not click. Empty, with the reason in *error, when the
// arguments are out of range (a rate ADTS cannot name, channels outside 1 and 2, a pitch not
// below half the rate, a time outside 1 ms to 60 s) or the encoder refuses.
std::string EncodeTone(
    int sampleRate, int channels, double pitchHz, int milliseconds, std::string* error = nullptr);

// The pitch of sample station n (0, 1, 2 ...): steps of a whole tone up from 440 Hz, within
// two octaves.
double StationTonePitch(int station);

} // namespace radiogen
