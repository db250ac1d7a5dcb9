// The serial GPS reader's NMEA 0183 parser: sentences from "$" to CR LF, of which GGA,
// GSA, GSV, VTG and RMC are taken into the shared reading. GGA, VTG and RMC come from the
// GPS ("GP") or the combined ("GN") talker; once a combined sentence of a kind has come,
// the GPS talker's of that kind are ignored until the port opens again. Checksums are not
// tested. A sentence that tells a lost fix (GGA quality 0, RMC status V, GSA mode 1) leaves the
// position: it clears the satellites used, the fix quality and the speed, and nothing else.
// Every sentence, taken or not, is new data: the receiver is talking. Every scan stays inside
// its sentence.
#pragma once

#include "NmeaFix.h"

#include "windows.h"

#include <cstddef>
#include <string_view>

namespace serialgps {

class CSerialNmeaParser {
public:
    static constexpr std::size_t kBufferSize = 2048; // a sentence with its terminating zero
    static constexpr std::size_t kMaxPrns = 32;

    // The reading and the lock (null: none) must outlive the parser. The lock is held
    // only while a sentence's values are stored.
    CSerialNmeaParser(NmeaReading& reading, CRITICAL_SECTION* lock);

    // Feeds bytes of the stream in order; a sentence is handled when its CR LF arrives.
    void Parse(const void* bytes, std::size_t count);
    // The port opened again: the talker latches and a sentence half collected go.
    void Reset();

private:
    struct Handler;
    void AddByte(char c);
    void Handle(std::string_view sentence);
    void ClearFix();
    void ParseGga(std::string_view sentence);
    void ParseGsa(std::string_view sentence);
    void ParseGsv(std::string_view sentence);
    void ParseVtg(std::string_view sentence);
    void ParseRmc(std::string_view sentence);
    bool IsUsed(int prn) const;
    template <typename Store> void Update(Store store);

    NmeaReading& m_reading;
    CRITICAL_SECTION* m_lock;
    char m_buffer[kBufferSize];
    std::size_t m_fill = 0;
    bool m_collecting = false;
    bool m_stored = false; // the sentence being handled stored something
    bool m_seenGnGga = false;
    bool m_seenGnVtg = false;
    bool m_seenGnRmc = false;
    int m_satellites = 0; // of the last GGA
    int32_t m_prns[kMaxPrns] = {}; // of the last GSA whose count matched
    std::size_t m_prnCount = 0;
    int m_gsvMaxElevation = 0; // gathered over a GSV group
    int m_gsvHighCount = 0;
};

} // namespace serialgps
