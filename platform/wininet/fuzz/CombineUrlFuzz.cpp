// libFuzzer entry for InternetCombineUrlW: the input, read as UTF-16, is a base URL and a
// reference separated by the first U+000A.
#include "wininet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::u16string text(size / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
    std::size_t cut = text.find(u'\n');
    std::u16string base = text.substr(0, cut);
    std::u16string ref = cut == std::u16string::npos ? std::u16string() : text.substr(cut + 1);
    // The function takes null-terminated strings, so anything behind a null would go unseen.
    for (std::u16string* part : { &base, &ref })
        part->erase(std::find(part->begin(), part->end(), u'\0'), part->end());
    WCHAR buffer[1024];
    DWORD length = 1024;
    if (InternetCombineUrlW(base.c_str(), ref.c_str(), buffer, &length, 0)) {
        // On success the length excludes the terminator, so it must be below 1024 with a null at
        // that index.
        if (length >= 1024 || buffer[length] != 0) std::abort();
        for (DWORD i = 0; i < length; ++i)
            if (buffer[i] <= 0x20 || buffer[i] == 0x7F) std::abort();
    } else if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && length <= 1024) {
        // When the buffer is too small, the length must report a need above the 1024 offered.
        std::abort();
    }
    return 0;
}
