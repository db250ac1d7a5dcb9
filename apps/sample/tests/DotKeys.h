// The braille key code of a dot pattern (dot 1 = bit 0 ... dot 6 = bit 5).
#pragma once

#include "tivkeycodes.h"

namespace sampletest {

inline UINT KeyOfDots(int bits)
{
    using namespace tiv::brlkey;
    static const UINT keys[] = { Dot1, Dot2, Dot3, Dot4, Dot5, Dot6 };
    UINT key = 0;
    for (int dot = 0; dot < 6; ++dot)
        if (bits & (1 << dot)) key |= keys[dot];
    return key;
}

} // namespace sampletest
