/*
 * Stores passwords as text: a marker, then the Windows DPAPI blob in hex. ProtectPassword writes
 * this form and UnprotectPassword reverses it; both return an empty string on failure.
 */
#include "PasswordProtection.h"

#include <string>

#include "codepage.h"
#include "dpapi.h"

namespace {

constexpr char16_t kMarker[] = u"DPAPI:";
// Must equal the number of characters in kMarker, since decoding starts at this offset.
constexpr int kMarkerLength = 6;

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

} // namespace

bool IsProtectedPassword(const CString& stored)
{
    return stored.str().starts_with(kMarker);
}

// An empty password gives an empty result too, so a caller that must detect failure has to check
// the input first.
CString ProtectPassword(const CString& password)
{
    if (password.IsEmpty()) return CString();
    std::string plain = WideToMb(password.str(), CP_UTF8);
    DATA_BLOB in { static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(plain.data()) };
    DATA_BLOB out {};
    const BOOL ok
        = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    // Overwritten before the result is checked, so the plain copy is cleared on both paths.
    std::fill(plain.begin(), plain.end(), '\0');
    if (!ok) return CString();
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text = kMarker;
    for (DWORD i = 0; i < out.cbData; ++i) {
        // High half first: the byte 163 becomes "A3".
        text += kHex[out.pbData[i] >> 4];
        text += kHex[out.pbData[i] & 15];
    }
    // DPAPI allocates the output, and the caller must release it with LocalFree.
    LocalFree(out.pbData);
    return CString(text);
}

CString UnprotectPassword(const CString& stored)
{
    // Text without the marker is returned as it is, so a password stored in plain form still
    // works.
    if (!IsProtectedPassword(stored)) return stored;
    const std::u16string& text = stored.str();
    // Two digits make one byte, so an odd count cannot be a whole blob.
    if ((text.size() - kMarkerLength) % 2 != 0) return CString();
    std::string blob;
    for (std::size_t i = kMarkerLength; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return CString();
        blob += static_cast<char>(high * 16 + low);
    }
    DATA_BLOB in { static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.data()) };
    DATA_BLOB out {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return CString();
    std::string plain(reinterpret_cast<const char*>(out.pbData), out.cbData);
    std::fill(out.pbData, out.pbData + out.cbData, BYTE { 0 });
    LocalFree(out.pbData);
    CString password(MbToWide(plain, CP_UTF8));
    std::fill(plain.begin(), plain.end(), '\0');
    return password;
}
