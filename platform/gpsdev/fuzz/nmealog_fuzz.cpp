// libFuzzer entry for the NMEA log player's reader: the input is a log file's text, cut into
// fixes. Every fix must be whole sentences of printable text, each ended by CR LF.
#include "nmeaplay.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tiv::NmeaLog log = tiv::SplitNmeaLog(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t bytes = 0;
    for (const std::string& fix : log.fixes) {
        if (fix.empty() || fix.front() != '$' || fix.size() < 4
            || fix.compare(fix.size() - 2, 2, "\r\n") != 0)
            std::abort();
        for (std::size_t start = 0; start < fix.size();) {
            const std::size_t end = fix.find("\r\n", start);
            if (end == std::string::npos || end - start > tiv::kNmeaMaxSentence || fix[start] != '$')
                std::abort();
            for (std::size_t i = start; i < end; ++i)
                if (static_cast<unsigned char>(fix[i]) < 0x20 || static_cast<unsigned char>(fix[i]) > 0x7E)
                    std::abort();
            start = end + 2;
        }
        bytes += fix.size();
    }
    if (bytes > 2 * size + 2) std::abort(); // each sentence gets at most one line end more
    return 0;
}
