/*
 * Accumulates a fixed-width hexadecimal text into an integer, four bits per digit. Both public
 * overloads forward to one template, so char16_t and wchar_t text are judged by the same rules.
 */
#include "BtAddress.h"

namespace {

constexpr int kDigits = 12;

// ASCII only: a wider class test would let full-width letters through with values
// far beyond 15.
int HexValue(char32_t c)
{
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}

template <typename Char> int Parse(const Char* text, uint64_t* address)
{
    if (!text || !address) return 0;
    *address = 0;
    while (*text == Char(' '))
        ++text;
    for (int i = 0; i < kDigits; ++i, ++text) {
        int value = HexValue(static_cast<char32_t>(*text));
        // The terminating NUL is no digit either, so a text that is too short stops here and is
        // not read past its end.
        if (value < 0) return 0;
        *address = *address * 16 + static_cast<uint64_t>(value);
    }
    return (*text == Char(' ') || *text == Char(0)) ? 1 : 0;
}

} // namespace

int ParseBtAddress(void*, const char16_t* text, uint64_t* address)
{
    return Parse(text, address);
}

int ParseBtAddress(void*, const wchar_t* text, uint64_t* address)
{
    return Parse(text, address);
}
