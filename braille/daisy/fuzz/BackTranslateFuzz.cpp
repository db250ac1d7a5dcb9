// libFuzzer entry for the back-translation of braille ASCII lines: the first byte picks the
// buffer (a text line or a header field), the rest is two lines split at the first NUL byte,
// translated with the state carried from the first to the second. Each result must end
// inside its buffer, and be Shift-JIS when its line was ASCII.
#include "BackTranslation.h"
#include "ShiftJisCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int bufferSize = data[0] & 1 ? 256 : 2050;
    const std::string input(data + 1, data + size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const std::string lines[]
        = { input.substr(0, split), split < input.size() ? input.substr(split + 1) : "" };
    daisy::TranslationState state;
    for (const std::string& line : lines) {
        std::vector<char> out(static_cast<std::size_t>(bufferSize));
        daisy::BackTranslateLine(line.c_str(), out.data(), bufferSize, state);
        const std::size_t length = strnlen(out.data(), out.size());
        if (length >= out.size()) std::abort();
        bool ascii = true;
        for (char c : line)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii && !daisy::test::IsShiftJis({ out.data(), length })) std::abort();
    }
    return 0;
}
