// The demultiplexer on arbitrary bytes: whatever it hands over must be whole pieces inside the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tsdemux.h"

namespace {

struct CheckingSink : tstools::PesSink {
    const std::uint8_t* begin;
    const std::uint8_t* end;
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        if (size == 0 || data < begin || data + size > end) std::abort();
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tstools::TsDemuxer demuxer;
    CheckingSink sink;
    sink.begin = data;
    sink.end = data + size;
    demuxer.Run(data, size, sink, "fuzz");
    return 0;
}
