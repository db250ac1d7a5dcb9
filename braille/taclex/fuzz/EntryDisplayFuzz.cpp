// libFuzzer entry for entry bodies: the body is shown as the entry of every kind and paged,
// jumped and followed through with a bounded sequence of commands and requests. Byte 0 is
// the width, byte 1 the view and the number of commands, which follow; the rest, as braille
// cells, is the body.
#include "DicIndex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr int kCommands[] = { 10, 11, 12, 13, 14, 25, 26, 27, 28, 29, 30, 31, 32, 33, 40 };
    if (size < 2) return 0;
    const int width = data[0];
    const std::size_t steps = std::min<std::size_t>(data[1] & 31, size - 2);
    const uint8_t* commands = data + 2;
    std::u16string body;
    for (std::size_t i = 2 + steps; i < size; ++i)
        body += static_cast<char16_t>(u' ' + (data[i] & 63));
    static taclex::SharedDisplayState shared;
    for (int dicNo = 1; dicNo <= 35; ++dicNo) {
        taclex::DicIndex index(u"\\temp\\none.dic", dicNo, width, &shared);
        index.displayMode = data[1] >> 7;
        index.PrepareEntry(CString(body));
        for (std::size_t i = 0; i < steps; ++i) {
            const int c = commands[i];
            if (c < 192)
                index.DisplayString(kCommands[c % std::size(kCommands)]);
            else
                index.SearchOnArrow(c % 2 ? 34 + c % 3 : 38, c % 41 - 1, c % 37 - 1);
        }
    }
    return 0;
}
