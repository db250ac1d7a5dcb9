// Key code bits of the braille keyboard, as the shell sends them (3024).
#pragma once

#include "windows.h"

namespace tiv::brlkey {
constexpr UINT Dot1 = 8;
constexpr UINT Dot2 = 4;
constexpr UINT Dot3 = 2;
constexpr UINT Dot4 = 32;
constexpr UINT Dot5 = 64;
constexpr UINT Dot6 = 128;
constexpr UINT Space = 16;
constexpr UINT Backspace = 1;
constexpr UINT Enter = 256;
constexpr UINT ScrollUp = 0x2000;
constexpr UINT ScrollDown = 0x4000;
constexpr UINT Dots = Dot1 | Dot2 | Dot3 | Dot4 | Dot5 | Dot6;
} // namespace tiv::brlkey
