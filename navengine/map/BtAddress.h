// Text form of a Bluetooth device address ("00000000001F") to its 48-bit value.
#pragma once

#include <cstdint>

// Reads optional leading blanks (U+0020), exactly 12 ASCII hexadecimal digits, and
// then a blank or the end of the text. Returns 1 and the value in *address for a
// valid address, else 0 (address then holds the digits read so far). The first
// argument is ignored. A null text or address gives 0.
int ParseBtAddress(void* ignored, const char16_t* text, uint64_t* address);
int ParseBtAddress(void* ignored, const wchar_t* text, uint64_t* address);
