/*
 * Exercises sealing and opening through the public calls, using the key file at its device path.
 * Two helpers wrap the blob structures so that the tests can work with strings. The key file is
 * shared state: two of the tests delete it, after which earlier blobs no longer open, so each test
 * seals the blobs it needs itself.
 */
#include "dpapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "winfile.h"

#include <unistd.h>

namespace {

// pbData is not const, hence the cast; sealing only reads the input.
std::string Protect(const std::string& plain)
{
    DATA_BLOB in { static_cast<DWORD>(plain.size()),
        reinterpret_cast<BYTE*>(const_cast<char*>(plain.data())) };
    DATA_BLOB out {};
    EXPECT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    std::string sealed(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return sealed;
}

// On failure plain keeps its old content, and there is nothing to release because out stays empty.
bool Unprotect(const std::string& sealed, std::string& plain)
{
    DATA_BLOB in { static_cast<DWORD>(sealed.size()),
        reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data())) };
    DATA_BLOB out {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    plain.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return true;
}

TEST(DataProtection, RoundTripCarriesTheMarkerAndHidesThePlainText)
{
    // The empty text takes the path that skips the cipher's data step, and 300 bytes span 19
    // cipher blocks of 16.
    for (const std::string& plain : { std::string(), std::string("pass&word=+1"), std::string(300, 'x') }) {
        const std::string sealed = Protect(plain);
        EXPECT_EQ(sealed.compare(0, tiv::kProtectedMarkerSize, tiv::kProtectedMarker), 0);
        // Searching for an empty string finds it at position 0, so the check would fail for that
        // case.
        if (!plain.empty()) {
            EXPECT_EQ(sealed.find(plain), std::string::npos);
        }
        std::string back;
        ASSERT_TRUE(Unprotect(sealed, back));
        EXPECT_EQ(back, plain);
    }
    EXPECT_NE(Protect("same"), Protect("same")); // a fresh nonce each time
}

TEST(DataProtection, RefusesChangedCutAndUnmarkedBlobs)
{
    const std::string sealed = Protect("secret");
    std::string plain;
    // The blob has 6 + 12 + 6 + 16 = 40 bytes. A flipped bit in the first 6 fails the marker
    // comparison; one in the nonce, ciphertext or tag fails the tag check.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(Unprotect(changed, plain)) << "byte " << i;
        EXPECT_EQ(GetLastError(), NTE_BAD_DATA);
    }
    // At 39 bytes the blob still passes the minimum of 34, so the tag check has to refuse it; the
    // next two inputs are already too short.
    EXPECT_FALSE(Unprotect(sealed.substr(0, sealed.size() - 1), plain));
    EXPECT_FALSE(Unprotect("secret", plain));
    EXPECT_FALSE(Unprotect("", plain));
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(DataProtection, AnotherDevicesKeyDoesNotOpenTheBlob)
{
    const std::string sealed = Protect("secret");
    const std::string keyPath = ResolveDevicePath(u"\\windows\\tivprotect.key");
    std::string key;
    ASSERT_TRUE(ReadDeviceFile(u"\\windows\\tivprotect.key", key));
    EXPECT_EQ(key.size(), 32u);
    // Readable by the owner only.
    const auto permissions = std::filesystem::status(keyPath).permissions();
    EXPECT_EQ(permissions & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Another device: the key is made anew.
    ASSERT_TRUE(DeleteFileW(u"\\windows\\tivprotect.key"));
    std::string plain;
    // Opening fetches the key first and so creates a new one here: the refusal comes from the tag,
    // not from a missing key.
    EXPECT_FALSE(Unprotect(sealed, plain));
    const std::string other = Protect("secret");
    ASSERT_TRUE(Unprotect(other, plain));
    EXPECT_EQ(plain, "secret");
}

TEST(DataProtection, KeyIsMadeDespiteWhatAKilledProcessLeft)
{
    // The key must be absent, or DeviceKey would simply read it and never touch the leftover.
    ASSERT_TRUE(DeleteFileW(u"\\windows\\tivprotect.key") || GetLastError() == ERROR_FILE_NOT_FOUND);
    // Has to match the temporary name DeviceKey builds, including this process's number; otherwise
    // the test passes by without meeting the collision.
    const std::string leftover = ResolveDevicePath(u"\\windows\\tivprotect.key") + ".new" + std::to_string(getpid());
    std::ofstream(leftover) << "cut short";
    std::string plain;
    ASSERT_TRUE(Unprotect(Protect("secret"), plain));
    EXPECT_EQ(plain, "secret");
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

} // namespace
