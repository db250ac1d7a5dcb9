// Texts crossing the engine's C interface: narrow text of the system code page (CP932).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nve {

// Sizes of the caller's buffers for texts the engine writes.
constexpr std::size_t kNameBytes = 64;
constexpr std::size_t kAddressBytes = 1024;
constexpr std::size_t kTextBytes = 2000;

// Writes the text into the caller's buffer of size bytes as CP932, cut before a character
// that would not fit whole, and always ends it with a NUL inside the size. Nothing is
// written for a null buffer or a size of 0.
void CopyToCaller(char* buffer, std::size_t size, std::u16string_view text);

// The caller's NUL-terminated CP932 text as wide characters, at most maxChars of them.
std::u16string FromCaller(const char* text, std::size_t maxChars);

} // namespace nve
