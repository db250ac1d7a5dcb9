/*
 * Turns a login's prefix, name and password into one hex digest, so the password itself need not
 * travel. MakeLoginDigest joins the three texts with only the name lower-cased, converts them to
 * UTF-8 and runs the Windows CryptoAPI steps in their required order: provider, hash object, data,
 * result. A step that fails returns an empty string, and HashHandles releases whatever had been
 * obtained.
 */
#include "LoginDigest.h"

#include "codepage.h"
#include <wincrypt.h>

#include <locale>
#include <vector>

namespace boardnet {

namespace {

const std::ctype<wchar_t>* UnicodeCtype()
{
    // Looked up once, on the first call, and kept for the process. Null when the locale cannot be
    // created; ToLowerUnicode then lowers only A to Z.
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            static const std::locale utf8("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(utf8);
        } catch (...) {
            return nullptr;
        }
    }();
    return facet;
}

// Releases what the hashing obtained, whichever step stopped it.
struct HashHandles {
    HCRYPTPROV prov = 0;
    HCRYPTHASH hash = 0;
    ~HashHandles()
    {
        // The hash goes first because it belongs to the provider.
        if (hash) CryptDestroyHash(hash);
        if (prov) CryptReleaseContext(prov, 0);
    }
};

} // namespace

std::u16string ToLowerUnicode(std::u16string_view text)
{
    const std::ctype<wchar_t>* ct = UnicodeCtype();
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (ct) {
            const wchar_t lower = ct->tolower(static_cast<wchar_t>(c));
            // A result that would not fit one UTF-16 unit, or would land among the surrogates,
            // leaves the character as it was.
            if (lower >= 0 && lower <= 0xFFFF && (lower < 0xD800 || lower > 0xDFFF))
                c = static_cast<char16_t>(lower);
        } else if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return out;
}

std::string MakeLoginDigest(
    std::u16string_view prefix, std::u16string_view name, std::u16string_view password)
{
    std::u16string text(prefix);
    text += ToLowerUnicode(name);
    text += password;

    const std::string utf8 = WideToMb(text, CP_UTF8);

    HashHandles h;
    if (!CryptAcquireContextW(&h.prov, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return {};
    if (!CryptCreateHash(h.prov, CALG_SHA_256, 0, 0, &h.hash)) return {};
    if (!CryptHashData(
            h.hash, reinterpret_cast<const BYTE*>(utf8.data()), static_cast<DWORD>(utf8.size()), 0))
        return {};
    DWORD size = 0;
    // With a null buffer the call only reports the size: 32 bytes for SHA-256, hence 64 digits.
    if (!CryptGetHashParam(h.hash, HP_HASHVAL, nullptr, &size, 0) || size == 0) return {};
    std::vector<BYTE> value(size);
    if (!CryptGetHashParam(h.hash, HP_HASHVAL, value.data(), &size, 0)) return {};

    static constexpr char kHex[] = "0123456789abcdef";
    std::string digest;
    digest.reserve(size * 2);
    for (DWORD i = 0; i < size; ++i) {
        // High half first: byte 0x4F becomes "4f".
        digest.push_back(kHex[value[i] >> 4]);
        digest.push_back(kHex[value[i] & 15]);
    }
    return digest;
}

} // namespace boardnet
