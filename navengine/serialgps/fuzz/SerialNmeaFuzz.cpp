// libFuzzer entry for the serial reader's parser: the input is a byte stream cut into
// chunks at the points its first byte chooses, with a reopen of the port between.
#include "SerialNmeaParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t step = data[0] % 64 + 1;
    serialgps::NmeaReading reading;
    serialgps::CSerialNmeaParser parser(reading, nullptr);
    for (size_t at = 1; at < size; at += step) {
        parser.Parse(data + at, size - at < step ? size - at : step);
        if (data[at] == '!') parser.Reset();
    }
    const int32_t known = serialgps::kSentenceGga | serialgps::kSentenceGsa | serialgps::kSentenceGsv
        | serialgps::kSentenceRmc | serialgps::kSentenceVtg;
    if ((reading.SentenceKinds & ~known) != 0 || (reading.NewData != 0 && reading.NewData != 1)) std::abort();
    return 0;
}
