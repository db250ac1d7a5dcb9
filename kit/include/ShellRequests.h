// Requests to the device shell: the error beep and starting a program.
#pragma once

#include <cstdint>
#include <vector>

#include "afxwin.h"
#include "tivshellmsg.h"

// WM_COPYDATA dwData 5: the argument, then the program to start.
struct ShellLaunchRequest {
    char16_t argument[8192];
    char16_t program[8192];
};
static_assert(sizeof(ShellLaunchRequest) == 32768);

// Copies text into a field of `units` code units, cut so that a terminating zero fits.
void CopyRequestField(char16_t* field, int units, const CString& text);

// The shell's beep for an invalid key; always TRUE.
BOOL SendNullMessageBeep(int kind);

// Sends the run-program request to the shell; nothing tells whether it started.
void SendLaunchRequest(HWND shell, HWND from, const CString& argument, const CString& program);
