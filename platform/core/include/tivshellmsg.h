// Messages and records exchanged between the device shell and its programs.
#pragma once

#include <cstdint>

#include "windows.h"

#define WM_TIV_SHELL_BRAILLEKEY 3024u // shell to frame: wParam key code
#define WM_TIV_SHELL_CURSORKEY 3124u // shell to frame: wParam cell
#define WM_TIV_REGISTER 3044u // frame to shell: wParam frame window
#define WM_TIV_UNREGISTER 3064u // frame to shell: wParam frame window
#define WM_TIV_OPTION_CHANGED 3524u // option number, new value
#define WM_TIV_READALL 3074u // wParam 1 ends reading all
#define WM_TIV_READSTOP_POSITION 3824u
#define WM_TIV_OUTPUT_OFF 3934u // wParam non-zero: speech and braille off

#define TIV_COPYDATA_BEEP 4u
#define TIV_COPYDATA_RUN 5u
#define TIV_COPYDATA_JPNTEXT 9u

// WM_COPYDATA dwData 4, the beep for an invalid key: a fixed text in 8192 UTF-16 units
// (zero-filled), a 32-bit 0, then the beep kind (32 for every caller).
struct ShellBeepRequest {
    char16_t text[8192];
    std::uint32_t reserved;
    std::int32_t kind;
};
static_assert(sizeof(ShellBeepRequest) == 16392);
inline constexpr const char16_t* kShellBeepText = u"PyxkSddpzmhMxpeNYWTBY";
inline constexpr int kNullMessageBeep = 32;

// Japanese text input from the shell's converter: WM_COPYDATA with dwData 9.
// A program takes the text only when dwInput is 1.
#define JPNDATA_COPYDATA_ID TIV_COPYDATA_JPNTEXT
#define JPNDATA_TEXT_MAX 512
struct JPNDATA {
    DWORD dwSize; // bytes of the record
    DWORD dwMode; // the converter's input mode
    DWORD dwLength; // UTF-16 units in szText
    DWORD dwInput; // 1: text typed by the user
    WCHAR szText[JPNDATA_TEXT_MAX];
};
