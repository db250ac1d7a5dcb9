// The system code page's encoder as a constant table made at build time (tools/jistable):
// the Shift-JIS (code page 932) bytes of each UTF-16 value, paged by its high byte.
#pragma once

#include <cstdint>

// A value without Shift-JIS bytes (the surrogates among them).
inline constexpr std::uint16_t kNoSjis = 0xFFFF;

// The page of each high byte, and the pages: a value below 0x100 is one byte, any other but
// kNoSjis the lead byte (high) and the trail byte (low).
extern const std::uint8_t UnicodeToSjisPage[256];
extern const std::uint16_t UnicodeToSjisCodes[][256];

inline std::uint16_t UnicodeToSjis(char16_t unit)
{
    return UnicodeToSjisCodes[UnicodeToSjisPage[unit >> 8]][unit & 0xFF];
}
