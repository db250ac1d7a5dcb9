/*
 * Converts texts between the engine's wide characters and the caller's code page, and limits their
 * length in both directions. Outgoing text is converted first and cut afterwards, because the
 * buffer's limit counts bytes.
 */
#include "CallerText.h"

#include "codepage.h"

#include <cstring>

namespace nve {

namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The length of the longest prefix of whole characters that fits in room bytes.
std::size_t WholeCharacters(const std::string& bytes, std::size_t room)
{
    std::size_t end = 0;
    while (end < bytes.size()) {
        std::size_t next = end + (IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1);
        // With a room of 3 and two double-byte characters, end reaches 2, the next step would be
        // 4, and the cut falls at 2.
        if (next > room || next > bytes.size()) break;
        end = next;
    }
    return end;
}

} // namespace

void CopyToCaller(char* buffer, std::size_t size, std::u16string_view text)
{
    if (!buffer || size == 0) return;
    const std::string bytes = WideToMb(text, CP_ACP);
    const std::size_t length = WholeCharacters(bytes, size - 1);
    std::memcpy(buffer, bytes.data(), length);
    buffer[length] = 0;
}

std::u16string FromCaller(const char* text, std::size_t maxChars)
{
    if (!text) return {};
    std::u16string wide = MbToWide(text, CP_ACP);
    if (wide.size() > maxChars) wide.resize(maxChars);
    return wide;
}

} // namespace nve
