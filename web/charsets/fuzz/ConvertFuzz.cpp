// libFuzzer entry for the Japanese converters on arbitrary bytes: the EUC-JP walk,
// ISO-2022-JP and EUC-JP to Shift-JIS, UTF-8 to EUC-JP measured and with small buffers, and
// the bytes read as UTF-16 to Shift-JIS.
#include "JapaneseCharsets.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> exact(data, data + size); // no terminator: reads past the end show
    std::string text(exact.begin(), exact.end());
    if (EucJpToUnicode(std::string_view(exact.data(), size)).size() > size) std::abort();
    for (char* (*convert)(const char*) : { ConvertIso2022JpToSjis, ConvertEucJpToSjis }) {
        char* out = convert(text.c_str());
        if (!out || std::strlen(out) > std::strlen(text.c_str())) std::abort();
        std::free(out);
    }
    int needed = Utf8ToEucJp(exact.data(), static_cast<int>(size), nullptr, 0);
    for (int capacity = 1; capacity <= 3; ++capacity) {
        std::vector<char> buffer(capacity);
        if (Utf8ToEucJp(exact.data(), static_cast<int>(size), buffer.data(), capacity) > capacity)
            std::abort();
    }
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    if (Utf16ToShiftJis(units).size() > 2 * units.size()) std::abort();
    std::vector<char> whole(needed + 1);
    if (Utf8ToEucJp(exact.data(), static_cast<int>(size), whole.data(), needed + 1) != needed) std::abort();
    return 0;
}
