// EDEL text into a dot buffer, which is then walked as an embosser print walks it.
#include "EdelText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pgmtlink::DotBuffer dots;
    const int points = pgmtlink::EdelParse(dots, std::string_view(reinterpret_cast<const char*>(data), size));
    if (points < 0 || static_cast<std::size_t>(points) > size) __builtin_trap();
    int seen = 0;
    dots.ForEachDot([&](int x, int y, int code) {
        if (x < 0 || x >= 32 * 15 || y < 0 || y >= 22 * 33 || code < 1 || code > 3) __builtin_trap();
        ++seen;
    });
    if (seen > points) __builtin_trap();
    return 0;
}
