// CryptoAPI hashing call shapes over OpenSSL libcrypto: a verify-only provider context and
// SHA-256 hash objects. Other algorithms and key operations are not offered.
#pragma once

#include "windows.h"

using HCRYPTPROV = std::uintptr_t;
using HCRYPTHASH = std::uintptr_t;
using HCRYPTKEY = std::uintptr_t;
using ALG_ID = unsigned int;

#define PROV_RSA_AES 24u
#define CRYPT_VERIFYCONTEXT 0xF0000000u

#define CALG_SHA_256 0x0000800Cu

#define HP_ALGID 0x0001u
#define HP_HASHVAL 0x0002u
#define HP_HASHSIZE 0x0004u

#define NTE_BAD_HASH 0x80090002u
#define NTE_BAD_ALGID 0x80090008u
#define NTE_BAD_FLAGS 0x80090009u
#define NTE_BAD_TYPE 0x8009000Au
#define NTE_NO_MEMORY 0x8009000Eu
#define NTE_BAD_PROV_TYPE 0x80090014u
#define NTE_BAD_HASH_STATE 0x8009000Cu

// Container and provider names are ignored; only a verify-only context of PROV_RSA_AES opens.
// Failures set the thread's last error (GetLastError) to an NTE_* or ERROR_* code.
BOOL CryptAcquireContextW(HCRYPTPROV* prov, LPCWSTR container, LPCWSTR provider, DWORD provType, DWORD flags);
BOOL CryptReleaseContext(HCRYPTPROV prov, DWORD flags);

// Only CALG_SHA_256 without a key. After HP_HASHVAL has been read the hash takes no more data.
BOOL CryptCreateHash(HCRYPTPROV prov, ALG_ID algid, HCRYPTKEY key, DWORD flags, HCRYPTHASH* hash);
BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD length, DWORD flags);
// With data null, *length receives the size needed; a too small buffer gives
// ERROR_MORE_DATA and the size needed in *length.
BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE* data, DWORD* length, DWORD flags);
BOOL CryptDestroyHash(HCRYPTHASH hash);

#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
