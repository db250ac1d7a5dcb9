// Writes a fuzz input as a device file; false when it cannot be written.
#pragma once

#include "winfile.h"

#include <cstddef>
#include <cstdint>

inline bool WriteFuzzInput(const char16_t* path, const uint8_t* data, size_t size)
{
    HANDLE out = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(out, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(out);
    return ok;
}
