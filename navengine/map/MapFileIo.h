// File and text helpers of the map readers.
#pragma once

#include <string>
#include <string_view>

namespace navmap {

// Reads a whole file (a device path) into bytes; false when it cannot be opened or read.
bool ReadWholeFile(const char16_t* path, std::string& bytes);

// Reads a whole file and hands its bytes to parse; 1 when the file was read, else 0 (parse
// is then not called).
template <class Parse> int LoadFile(const char16_t* path, Parse&& parse)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return 0;
    parse(std::string_view(bytes));
    return 1;
}

// Narrow text of the device's ANSI code page (CP932) as a wide string.
std::u16string AnsiToWide(std::string_view text);

} // namespace navmap
