// Registry, kept in a settings file in the device root.
//
// The file is "<device root>/registry.ini", UTF-8: one "[<root>\<key path>]" section per
// key (root HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT or HKEY_USERS; "[<root>]"
// for values on a root key itself) and one
// line "name=type:value" per value, type "sz" (text), "expand_sz" (text), "dword" (decimal)
// or "hex" / "hex(<type number>)" (bytes as two-digit hex, comma separated). In names and
// texts "\\", "\n", "\r" and "\t" are escapes; names also escape "=", "[", ";" and "#".
// A missing file is an empty registry. Every change re-reads the file under a lock
// (flock on "registry.ini.lock"), so processes sharing the device root never lose each
// other's changes, and replaces it atomically. Key names ignore case.
//
// The system's HTTP user agent is the REG_SZ value "User Agent" under HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Internet Settings" (kUserAgentKey and
// kUserAgentValue below); a missing value means an empty user agent.
//
// Every call returns a Win32 error code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing
// key or value, ERROR_MORE_DATA, ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER, ...).
#pragma once

#include "windows.h"

#include <string>

struct FILETIME; // winfile.h
struct SECURITY_ATTRIBUTES;
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_ALL_ACCESS 0x000F003Fu

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif

inline constexpr const WCHAR* kUserAgentKey
    = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
inline constexpr const WCHAR* kUserAgentValue = u"User Agent";
// REG_SZ under kUserAgentKey: the device path of a PEM file of further CA certificates that
// the HTTP client trusts beside the system's (a local test server's own CA).
inline constexpr const WCHAR* kTrustedCaFileValue = u"Trusted CA File";

// Opens an existing key (subKey NULL or empty: the key itself). Access rights are not checked.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
#define RegOpenKeyEx RegOpenKeyExW
// Opens a key, creating it and any missing parent; *disposition tells which happened.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
    SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
#define RegCreateKeyEx RegCreateKeyExW
// With data NULL only the size (bytes) goes to *size; a short buffer gives ERROR_MORE_DATA
// and the size needed. REG_SZ data is UTF-16 with its terminator.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
#define RegQueryValueEx RegQueryValueExW
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
#define RegSetValueEx RegSetValueExW
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
#define RegDeleteValue RegDeleteValueW
// Deletes a key and everything below it.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
#define RegDeleteKey RegDeleteKeyW
// Subkeys in name order; ERROR_NO_MORE_ITEMS past the last. *nameSize is in characters:
// in, the buffer's size; out, the name's length without the terminator.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
    LPDWORD classSize, FILETIME* lastWrite);
#define RegEnumKeyEx RegEnumKeyExW
// Values in the order they were first set.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
    LPBYTE data, LPDWORD dataSize);
#define RegEnumValue RegEnumValueW
// Counts and longest lengths (names in characters without terminator, data in bytes).
LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
    LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
    LPDWORD securityDescriptor, FILETIME* lastWrite);
#define RegQueryInfoKey RegQueryInfoKeyW
LONG RegCloseKey(HKEY key);

// The host path of the registry file.
std::string GetRegistryFilePath();
