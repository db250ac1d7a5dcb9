// Bytes from a display into the key reassembly of every family: keys stay in their
// ranges and no report is kept past its length.
#include "DisplayKeys.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pgmtlink::PairKeyReport pair;
    pgmtlink::EscKeyReport esc;
    pgmtlink::FlatKeyReport flat;
    pgmtlink::SessionKeyReport session;
    pgmtlink::SwitchKeys switches;
    for (std::size_t i = 0; i < size; ++i) {
        const int keys[] = { pair.Feed(data[i], 1 + (i & 1)), esc.Feed(data[i]), flat.Feed(data[i]),
            session.Feed(data[i], switches) };
        for (int key : keys)
            if (key != -1 && (key < 0x20 || key > 3455)) __builtin_trap();
    }
    return 0;
}
