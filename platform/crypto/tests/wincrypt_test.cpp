/*
 * Checks the hashing calls against known SHA-256 digests and checks which requests are refused,
 * with their error codes. Sha256Hex runs the full sequence from acquiring a context to releasing
 * it for each text. The refusal test takes one hash through its states, and its order matters: the
 * size query and the short buffer come before the successful read, which closes the hash to more
 * data.
 */
#include "wincrypt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Sha256Hex(const std::string& text)
{
    HCRYPTPROV prov = 0;
    HCRYPTHASH hash = 0;
    EXPECT_TRUE(CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
    EXPECT_TRUE(CryptCreateHash(prov, CALG_SHA_256, 0, 0, &hash));
    // In two pieces, to show that data accumulates.
    const DWORD half = static_cast<DWORD>(text.size() / 2);
    // An empty text gives two pieces of length 0, which must be accepted; "abc" is split into 1
    // and 2 bytes.
    EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>(text.data()), half, 0));
    EXPECT_TRUE(CryptHashData(
        hash, reinterpret_cast<const BYTE*>(text.data()) + half, static_cast<DWORD>(text.size()) - half, 0));
    BYTE value[32];
    DWORD size = sizeof value;
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0));
    EXPECT_EQ(size, 32u);
    EXPECT_TRUE(CryptDestroyHash(hash));
    EXPECT_TRUE(CryptReleaseContext(prov, 0));
    std::string hex;
    for (BYTE b : value) {
        // The high four bits come first: 0xba becomes "b", then "a".
        hex.push_back("0123456789abcdef"[b >> 4]);
        hex.push_back("0123456789abcdef"[b & 15]);
    }
    return hex;
}

TEST(WinCrypt, Sha256KnownValues)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes plus one padding byte and the 8-byte length make 65, so the padding spills
    // into a second 64-byte block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(WinCrypt, RefusesWhatItDoesNotOffer)
{
    HCRYPTPROV prov = 0;
    EXPECT_FALSE(CryptAcquireContextW(&prov, nullptr, nullptr, 1, CRYPT_VERIFYCONTEXT));
    EXPECT_EQ(GetLastError(), NTE_BAD_PROV_TYPE);
    EXPECT_FALSE(CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_AES, 0));
    ASSERT_TRUE(CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));

    HCRYPTHASH hash = 0;
    EXPECT_FALSE(CryptCreateHash(prov, 0x8003u /* MD5 */, 0, 0, &hash));
    EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
    ASSERT_TRUE(CryptCreateHash(prov, CALG_SHA_256, 0, 0, &hash));

    DWORD size = 0;
    // Neither this query nor the short buffer below may finish the hash; the full read afterwards
    // still has to succeed.
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, nullptr, &size, 0));
    EXPECT_EQ(size, 32u);
    BYTE small[16];
    // size is both input and output: it states the room offered and comes back as 32, the room
    // needed.
    size = sizeof small;
    EXPECT_FALSE(CryptGetHashParam(hash, HP_HASHVAL, small, &size, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 32u);

    BYTE value[32];
    size = sizeof value;
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, value, &size, 0));
    const BYTE more = 'x';
    // The value has been read, so even one more byte is refused.
    EXPECT_FALSE(CryptHashData(hash, &more, 1, 0));
    EXPECT_EQ(GetLastError(), NTE_BAD_HASH_STATE);

    EXPECT_TRUE(CryptDestroyHash(hash));
    EXPECT_TRUE(CryptReleaseContext(prov, 0));
}

} // namespace
