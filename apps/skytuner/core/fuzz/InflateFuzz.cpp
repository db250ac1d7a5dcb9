// InflateBody on arbitrary bytes, into a buffer of the size the JSON decoder gives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "BodyDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> buffer(size * 16 + 1);
    std::size_t length = buffer.size();
    const int result = skytuner::InflateBody(data, size, buffer.data(), length);
    if (result == skytuner::kInflateOutputTooSmall && length <= buffer.size()) std::abort();
    if (result == skytuner::kInflateOk && length > buffer.size()) std::abort();
    if (length > skytuner::kMaxInflatedBytes) std::abort();
    return 0;
}
