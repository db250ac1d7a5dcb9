// The data-protection service (CryptProtectData and CryptUnprotectData shapes): secrets of
// the device's programs kept protected in their files. Data is sealed with AES-256-GCM under
// a random key of this device, made on first use and kept in "\windows\tivprotect.key"
// (readable by the owner only), outside every program's folder. A protected blob starts with
// a marker, so that its owner can tell it from plain text; a blob of another device, or one
// with a changed byte, does not unprotect.
#pragma once

#include "windows.h"

struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};
using HLOCAL = void*;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
#define NTE_BAD_DATA 0x80090005u
#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif

// Seals in->pbData (cbData bytes, may be 0). The description, entropy, reserved and prompt
// arguments are not used. On success out->pbData is allocated here and released with
// LocalFree. FALSE with the last error set (ERROR_INVALID_PARAMETER for null arguments,
// NTE_BAD_DATA when the device key cannot be read or made).
BOOL CryptProtectData(const DATA_BLOB* in, LPCWSTR description, const DATA_BLOB* entropy, void* reserved,
    void* prompt, DWORD flags, DATA_BLOB* out);
// Opens a blob of CryptProtectData. description, when not null, receives null. FALSE with
// NTE_BAD_DATA for a blob without the marker, cut, changed or sealed by another device.
BOOL CryptUnprotectData(const DATA_BLOB* in, LPWSTR* description, const DATA_BLOB* entropy, void* reserved,
    void* prompt, DWORD flags, DATA_BLOB* out);
// Releases memory that the service allocated; returns null.
HLOCAL LocalFree(HLOCAL memory);

namespace tiv {
// The marker every protected blob starts with.
inline constexpr char kProtectedMarker[] = "TIVDP1";
inline constexpr DWORD kProtectedMarkerSize = 6;
} // namespace tiv
