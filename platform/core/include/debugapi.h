// The device's debug output: the lines a developer's debugger would show. They are never
// spoken, shown in braille or recorded in the device transcript. They go to standard error
// when the environment variable TIV_DEBUG_OUTPUT is set (to anything but "" or "0"), and to
// the listener a test installs.
#pragma once

#include "windows.h"

#include <functional>
#include <string>

void OutputDebugStringW(LPCWSTR text);
#define OutputDebugString OutputDebugStringW

namespace tiv {

// One listener, called on the writing thread with each text as given; empty removes it.
void SetDebugOutputListener(std::function<void(const std::u16string&)> listener);

} // namespace tiv
