/*
 * Encodes text for a URL-encoded form, byte by byte in the ANSI code page.
 */
#include "FormEncoding.h"

#include "codepage.h"

CString FormEncode(const CString& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    for (unsigned char c : WideToMb(value.str(), CP_ACP)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '*' || c == '-' || c == '.' || c == '_';
        if (plain) {
            out += static_cast<char16_t>(c);
        } else if (c == ' ') {
            out += u'+';
        } else {
            // Works on bytes, so a multibyte character can become several escapes; "a b&" gives
            // "a+b%26".
            out += u'%';
            out += static_cast<char16_t>(kHex[c >> 4]);
            out += static_cast<char16_t>(kHex[c & 15]);
        }
    }
    return CString(out);
}
