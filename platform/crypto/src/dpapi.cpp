/*
 * Seals and opens byte blobs with AES-256-GCM under one key that callers on the device share
 * through a file. Both entry points check their arguments, get the key from DeviceKey, which reads
 * or creates that file, and then run OpenSSL's authenticated cipher. A blob is laid out as marker
 * (6 bytes), nonce (12), ciphertext (as long as the plain text) and tag (16), and sealing and
 * opening must keep to the same offsets. Results are handed over in malloc memory, which the
 * caller gives back through LocalFree.
 */
#include "dpapi.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "winfile.h"

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char16_t* kKeyFile = u"\\windows\\tivprotect.key";

BOOL FailDpapi(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

// Succeeds only when the file holds exactly size bytes; an early end or a read error gives false.
bool ReadAll(int fd, unsigned char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // One more read has to meet the end of the file, so a 33-byte key file is refused just as a
    // 31-byte one is. The probe lands in data[0], which changes the buffer only when the result is
    // false.
    return ::read(fd, data, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The device key: read, or made and written (owner-only, never replacing one that another
// process wrote first).
bool DeviceKey(unsigned char key[kKeySize])
{
    // The temporary name below differs between processes but not between threads of one process,
    // so the threads have to take turns.
    static std::mutex mu;
    std::lock_guard lock(mu);
    const std::string path = ResolveDevicePath(kKeyFile);
    if (path.empty()) return false;
    // A pass that makes a key does not return it: the next pass reads back whatever file then
    // stands at the path, so processes racing here end up with the same key.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            bool ok = ReadAll(fd, key, kKeySize);
            ::close(fd);
            // A key file of the wrong length is a failure and is not replaced; a new key would
            // leave every blob sealed under the old one unopenable.
            return ok;
        }
        if (RAND_bytes(key, kKeySize) != 1) return false;
        const std::string temp = path + ".new" + std::to_string(::getpid());
        // A file of this name is what a killed process of the same number left.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // The data is flushed before link gives the file its final name, so a reader does not find
        // a half-written key there.
        bool written = WriteAll(fd, key, kKeySize) && ::fsync(fd) == 0;
        ::close(fd);
        // link fails when another process made the key meanwhile: then that one is read.
        if (written) (void)::link(temp.c_str(), path.c_str());
        ::unlink(temp.c_str());
        OPENSSL_cleanse(key, kKeySize);
        if (!written) return false;
    }
    return false;
}

// malloc(0) may return null, so at least one byte is requested: null then means out of memory, and
// an empty plain text still gets a pointer to release.
BYTE* Allocate(std::size_t size)
{
    return static_cast<BYTE*>(std::malloc(size ? size : 1));
}

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

BOOL CryptProtectData(const DATA_BLOB* in, LPCWSTR, const DATA_BLOB*, void*, void*, DWORD, DATA_BLOB* out)
{
    if (!in || !out || (in->cbData && !in->pbData)) return FailDpapi(ERROR_INVALID_PARAMETER);
    *out = { 0, nullptr };
    unsigned char key[kKeySize];
    if (!DeviceKey(key)) return FailDpapi(NTE_BAD_DATA);
    // Six bytes of plain text give 6 + 12 + 6 + 16 = 40 bytes.
    const std::size_t size = tiv::kProtectedMarkerSize + kNonceSize + in->cbData + kTagSize;
    BYTE* blob = Allocate(size);
    if (!blob) return FailDpapi(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(blob, tiv::kProtectedMarker, tiv::kProtectedMarkerSize);
    BYTE* nonce = blob + tiv::kProtectedMarkerSize;
    BYTE* sealed = nonce + kNonceSize;
    CipherContext c;
    // OpenSSL requires this output, but it is not read: GCM output is as long as its input, so the
    // offsets come from cbData.
    int length = 0;
    // The marker is bound to the sealed data as additional data.
    bool ok = c.ctx && RAND_bytes(nonce, kNonceSize) == 1
        && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1
        && EVP_EncryptUpdate(c.ctx, nullptr, &length, blob, tiv::kProtectedMarkerSize) == 1
        && (in->cbData == 0
            || EVP_EncryptUpdate(c.ctx, sealed, &length, in->pbData, static_cast<int>(in->cbData)) == 1)
        && EVP_EncryptFinal_ex(c.ctx, sealed + in->cbData, &length) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, sealed + in->cbData) == 1;
    OPENSSL_cleanse(key, kKeySize);
    if (!ok) {
        std::free(blob);
        return FailDpapi(NTE_BAD_DATA);
    }
    *out = { static_cast<DWORD>(size), blob };
    return TRUE;
}

BOOL CryptUnprotectData(
    const DATA_BLOB* in, LPWSTR* description, const DATA_BLOB*, void*, void*, DWORD, DATA_BLOB* out)
{
    if (description) *description = nullptr;
    if (!in || !out || (in->cbData && !in->pbData)) return FailDpapi(ERROR_INVALID_PARAMETER);
    *out = { 0, nullptr };
    constexpr std::size_t overhead = tiv::kProtectedMarkerSize + kNonceSize + kTagSize;
    // The shortest valid blob is 34 bytes and holds an empty plain text. Testing the length first
    // keeps memcmp inside the input and the subtraction below from wrapping.
    if (in->cbData < overhead
        || std::memcmp(in->pbData, tiv::kProtectedMarker, tiv::kProtectedMarkerSize) != 0)
        return FailDpapi(NTE_BAD_DATA);
    unsigned char key[kKeySize];
    if (!DeviceKey(key)) return FailDpapi(NTE_BAD_DATA);
    const std::size_t plainSize = in->cbData - overhead;
    const BYTE* nonce = in->pbData + tiv::kProtectedMarkerSize;
    const BYTE* sealed = nonce + kNonceSize;
    // The control call takes a non-const pointer, while the input is const, hence the copy.
    unsigned char tag[kTagSize];
    std::memcpy(tag, sealed + plainSize, kTagSize);
    BYTE* plain = Allocate(plainSize);
    if (!plain) return FailDpapi(ERROR_NOT_ENOUGH_MEMORY);
    CipherContext c;
    int length = 0;
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1
        && EVP_DecryptUpdate(c.ctx, nullptr, &length, in->pbData, tiv::kProtectedMarkerSize) == 1
        && (plainSize == 0
            || EVP_DecryptUpdate(c.ctx, plain, &length, sealed, static_cast<int>(plainSize)) == 1)
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1
        && EVP_DecryptFinal_ex(c.ctx, plain + plainSize, &length) == 1;
    OPENSSL_cleanse(key, kKeySize);
    if (!ok) {
        // Decryption writes its output before the final step compares the tag, so the buffer may
        // hold unverified text here. It is wiped, and out stays empty.
        OPENSSL_cleanse(plain, plainSize);
        std::free(plain);
        return FailDpapi(NTE_BAD_DATA);
    }
    *out = { static_cast<DWORD>(plainSize), plain };
    return TRUE;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}
