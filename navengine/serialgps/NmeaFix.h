// The serial GPS reader's records: the latest fix, copied whole, and what the reader
// shares with the thread that takes the fix.
#pragma once

#include <cstdint>

namespace serialgps {

// Laid out as the navigation engine's and the radio player's fix record.
struct NmeaFix {
    double Latitude; // degrees, south negative
    double Longitude; // degrees, west negative
    double Altitude; // metres
    double Pdop;
    double Hdop;
    double Vdop;
    int32_t Speed; // metres per hour
    uint8_t SatellitesUsed;
    uint8_t FixQuality;
    uint8_t MaxElevation; // degrees, highest of the used satellites
    uint8_t HighSatellites; // used satellites above 69 degrees
    int32_t Prns[32]; // used satellites; as many valid as SatellitesUsed
};
static_assert(sizeof(NmeaFix) == 184, "NmeaFix layout");

// Bits of SentenceKinds: the sentences parsed since the port opened.
enum SentenceKind : int32_t {
    kSentenceGga = 0x01,
    kSentenceGsa = 0x04,
    kSentenceGsv = 0x08,
    kSentenceRmc = 0x10,
    kSentenceVtg = 0x20,
};

// Written by the reader thread, read by the taker, both under the reader's lock.
struct NmeaReading {
    int32_t NewData = 0; // 1 when changed since last taken
    NmeaFix Fix {};
    int32_t Course = 0; // over ground, 1/100 degree
    int32_t MagneticCourse = 0; // 1/100 degree
    int32_t SpeedMph = 0; // metres per hour
    int32_t SentenceKinds = 0;
};

} // namespace serialgps
