// libFuzzer entry for the NMEA reader: the input is a byte stream, cut into two
// chunks at a point taken from its first byte.
#include "NmeaParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    size_t cut = data[0] % size;
    GpsData record {};
    CNmeaParser parser(record);
    parser.ParseChunk(data + 1, cut);
    parser.ParseChunk(data + 1 + cut, size - 1 - cut);
    const uint32_t known
        = kGpsSentenceGga | kGpsSentenceGsa | kGpsSentenceGsv | kGpsSentenceRmc | kGpsSentenceVtg;
    if (record.sentenceMask & ~known) std::abort();
    return 0;
}
