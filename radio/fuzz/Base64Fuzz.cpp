// libFuzzer entry for the Base64 decoder: any text, decoded into a buffer of the size the first
// byte asks for, is written within it; and every byte string comes back from its Base64.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const CBase64 coder;
    const int capacity = data[0] % 64;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);
    std::vector<std::uint8_t> exact(static_cast<std::size_t>(capacity));
    const int written = coder.Decode(text, length, exact.data(), capacity);
    if (written < 0 || written > capacity) std::abort();

    std::vector<char> encoded(static_cast<std::size_t>(CBase64::EncodedLength(length)));
    int encodedLength = 0;
    coder.Encode(reinterpret_cast<const std::uint8_t*>(text), length, encoded.data(), encodedLength);
    if (encodedLength != CBase64::EncodedLength(length)) std::abort();
    std::vector<std::uint8_t> back(static_cast<std::size_t>(CBase64::DecodedCapacity(encodedLength)));
    const int decoded
        = coder.Decode(encoded.data(), encodedLength, back.data(), static_cast<int>(back.size()));
    if (decoded != length
        || (length && std::memcmp(back.data(), text, static_cast<std::size_t>(length)) != 0))
        std::abort();
    return 0;
}
