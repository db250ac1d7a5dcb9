// Prints every character of JIS X 0201 and of the two-byte rows of CP932 as the platform reads
// it: the Shift-JIS bytes, the UTF-16 code and "H" or "F" by the half-width flag of
// GetStringTypeExW (CT_CTYPE3), one tab-separated line each, for check_halfwidth.py.
#include <cstdio>
#include <string>

#include "windows.h"
#include "winnls.h"

namespace {

void Dump(const std::string& bytes)
{
    WCHAR wide[4] = {};
    const int n = MultiByteToWideChar(
        CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 4);
    if (n != 1) return; // not a character of the code page
    WORD type = 0;
    if (!GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE3, wide, 1, &type)) return;
    for (unsigned char b : bytes)
        std::printf("%02X", b);
    std::printf("\t%04X\t%s\n", static_cast<unsigned>(wide[0]), (type & C3_HALFWIDTH) != 0 ? "H" : "F");
}

} // namespace

int main()
{
    for (int b = 0x20; b <= 0xDF; ++b)
        if (b <= 0x7E || b >= 0xA1) Dump(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) Dump({ static_cast<char>(lead), static_cast<char>(trail) });
    }
    return 0;
}
