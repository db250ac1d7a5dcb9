/*
 * Converts between wide strings and the system code page, shortening narrow text at a character
 * boundary so that no double-byte character is split.
 */
#include "NarrowText.h"

#include "codepage.h"

namespace {

bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

std::string NarrowWithin(const CString& text, std::size_t bytes)
{
    std::string narrow = WideToMb(text.str(), CP_ACP);
    if (bytes == 0) return {};
    if (narrow.size() < bytes) return narrow;
    std::size_t end = 0;
    for (std::size_t i = 0; i < narrow.size();) {
        std::size_t next = i + (IsLeadByte(static_cast<unsigned char>(narrow[i])) ? 2 : 1);
        if (next > narrow.size()) next = narrow.size();
        // One byte is kept for the NUL: with bytes 4, two double-byte characters fill 4, so just
        // the first stays.
        if (next + 1 > bytes) break;
        end = i = next;
    }
    narrow.resize(end);
    return narrow;
}

CString WideOf(const char* narrow)
{
    return CString(MbToWide(narrow, CP_ACP));
}
