// File and text helpers of the map readers.
#pragma once

#include <string>
#include <string_view>

namespace navmap {

// Reads a whole file (a device path) into bytes; false when it cannot be opened or read.
bool ReadWholeFile(const char16_t* path, std::string& bytes);

// Narrow text of the device's ANSI code page (CP932) as a wide string.
std::u16string AnsiToWide(std::string_view text);

} // namespace navmap
