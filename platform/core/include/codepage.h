// Code-page conversion helpers over MultiByteToWideChar / WideCharToMultiByte.
//
// Code pages: CP_ACP, CP_OEMCP and CP_THREAD_ACP are 932 (Shift-JIS with the Microsoft
// extensions); 20932 and 51932 are EUC-JP with the Microsoft mapping (so text round-trips
// through 932); 50220, 50221 and 50222 are ISO-2022-JP (50220 writes half-width katakana
// as full-width, 50221 with ESC ( I, 50222 with SO/SI); 65001 is UTF-8 (invalid bytes
// decode to U+FFFD, lone surrogates encode as U+FFFD); 1252, 28591 and 20127 are the
// Western single-byte sets. Characters a code page cannot hold become "?".
#pragma once

#include "windows.h"

#include <string>
#include <string_view>

// Converts multibyte text to UTF-16; an unknown code page gives an empty string.
std::u16string MbToWide(std::string_view text, UINT codePage = CP_ACP);

// Converts UTF-16 text to multibyte text; an unknown code page gives an empty string.
std::string WideToMb(std::u16string_view text, UINT codePage = CP_ACP);

// True when the code page is one that the conversions above know.
BOOL IsValidCodePage(UINT codePage);
