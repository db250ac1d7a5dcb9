/*
 * Offers SHA-256 through opaque handles on top of OpenSSL's EVP digests. A handle is the address
 * of a heap object carrying a magic number, which AsProvider or AsHash tests before the object is
 * used. The calls run in order: acquire a context, create a hash, feed it data in as many pieces
 * as needed, read the value, destroy the hash. Reading the value closes the digest and keeps the
 * result, so it can be read again but not extended. The context is consulted only when a hash is
 * created; the hash holds no link to it.
 */
#include "wincrypt.h"

#include <cstring>
#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

// The context carries nothing; its handle only has to be distinct and nonzero.
struct Provider {
    unsigned magic = 0x50524f56u;
};

// Owns ctx until CryptDestroyHash; value is meaningful only once finished is true.
struct Hash {
    unsigned magic = 0x48415348u;
    EVP_MD_CTX* ctx = nullptr;
    bool finished = false;
    unsigned char value[32] {};
};

BOOL Fail(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// Returns null for 0 and for an object with another number. The two kinds carry different numbers,
// so a hash handle passed as a context is refused.
Provider* AsProvider(HCRYPTPROV h)
{
    auto* p = reinterpret_cast<Provider*>(h);
    return (p && p->magic == Provider {}.magic) ? p : nullptr;
}

Hash* AsHash(HCRYPTHASH h)
{
    auto* p = reinterpret_cast<Hash*>(h);
    return (p && p->magic == Hash {}.magic) ? p : nullptr;
}

} // namespace

BOOL CryptAcquireContextW(HCRYPTPROV* prov, LPCWSTR, LPCWSTR, DWORD provType, DWORD flags)
{
    // OpenSSL is never cleaned up at exit: a thread may still hash while the statics go (a
    // library's exit step joins it).
    static const bool ready = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    // The static is set once, even when several threads arrive together, so a failed start makes
    // later calls fail too.
    if (!ready) return Fail(NTE_NO_MEMORY);
    if (!prov) return Fail(ERROR_INVALID_PARAMETER);
    *prov = 0;
    if (provType != PROV_RSA_AES) return Fail(NTE_BAD_PROV_TYPE);
    // The flags must match exactly; an additional bit is refused as well.
    if (flags != CRYPT_VERIFYCONTEXT) return Fail(NTE_BAD_FLAGS);
    auto* p = new (std::nothrow) Provider;
    if (!p) return Fail(NTE_NO_MEMORY);
    *prov = reinterpret_cast<HCRYPTPROV>(p);
    return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV prov, DWORD)
{
    Provider* p = AsProvider(prov);
    if (!p) return Fail(ERROR_INVALID_HANDLE);
    p->magic = 0;
    delete p;
    return TRUE;
}

BOOL CryptCreateHash(HCRYPTPROV prov, ALG_ID algid, HCRYPTKEY key, DWORD flags, HCRYPTHASH* hash)
{
    if (!hash) return Fail(ERROR_INVALID_PARAMETER);
    *hash = 0;
    if (!AsProvider(prov)) return Fail(ERROR_INVALID_HANDLE);
    if (algid != CALG_SHA_256 || key != 0) return Fail(NTE_BAD_ALGID);
    if (flags != 0) return Fail(NTE_BAD_FLAGS);
    auto* h = new (std::nothrow) Hash;
    if (!h) return Fail(NTE_NO_MEMORY);
    h->ctx = EVP_MD_CTX_new();
    if (!h->ctx || EVP_DigestInit_ex(h->ctx, EVP_sha256(), nullptr) != 1) {
        // ctx may be null here, which EVP_MD_CTX_free accepts.
        EVP_MD_CTX_free(h->ctx);
        delete h;
        return Fail(NTE_NO_MEMORY);
    }
    *hash = reinterpret_cast<HCRYPTHASH>(h);
    return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD length, DWORD flags)
{
    Hash* h = AsHash(hash);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (flags != 0) return Fail(NTE_BAD_FLAGS);
    if (h->finished) return Fail(NTE_BAD_HASH_STATE);
    if (length > 0 && !data) return Fail(ERROR_INVALID_PARAMETER);
    if (length > 0 && EVP_DigestUpdate(h->ctx, data, length) != 1) return Fail(NTE_BAD_HASH);
    return TRUE;
}

BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE* data, DWORD* length, DWORD flags)
{
    Hash* h = AsHash(hash);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (!length || flags != 0) return Fail(ERROR_INVALID_PARAMETER);

    // Shared size protocol: null data only reports the size, a short buffer is left untouched and
    // fails with the size needed, and otherwise the bytes are copied and *length is set to their
    // count.
    auto put = [&](const void* src, DWORD size) -> BOOL {
        if (!data) {
            *length = size;
            return TRUE;
        }
        if (*length < size) {
            *length = size;
            return Fail(ERROR_MORE_DATA);
        }
        std::memcpy(data, src, size);
        *length = size;
        return TRUE;
    };

    switch (param) {
    case HP_ALGID: {
        const ALG_ID id = CALG_SHA_256;
        return put(&id, sizeof id);
    }
    case HP_HASHSIZE: {
        const DWORD size = sizeof h->value;
        return put(&size, sizeof size);
    }
    // The size checks of put are repeated here because finalizing cannot be undone: a size query
    // or a 16-byte buffer must leave the hash open for more data.
    case HP_HASHVAL:
        if (!data) {
            *length = sizeof h->value;
            return TRUE;
        }
        if (*length < sizeof h->value) {
            *length = sizeof h->value;
            return Fail(ERROR_MORE_DATA);
        }
        // A second read skips the final step, which OpenSSL allows once per digest, and returns
        // the stored bytes.
        if (!h->finished) {
            unsigned int n = 0;
            if (EVP_DigestFinal_ex(h->ctx, h->value, &n) != 1 || n != sizeof h->value)
                return Fail(NTE_BAD_HASH);
            h->finished = true;
        }
        return put(h->value, sizeof h->value);
    default:
        return Fail(NTE_BAD_TYPE);
    }
}

BOOL CryptDestroyHash(HCRYPTHASH hash)
{
    Hash* h = AsHash(hash);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    EVP_MD_CTX_free(h->ctx);
    h->magic = 0;
    delete h;
    return TRUE;
}
