/*
 * Stores ini values as plain ASCII: writing turns other characters into "#xxxx;" escapes and
 * reading turns them back. GetInt reads through GetString, so numbers are unescaped as well.
 */
#include "EscapingIniFile.h"

#include "TivWinApp.h"

namespace {

// "#" and ";" are not in the set, so they are escaped themselves and a "#" in the text cannot be
// mistaken for an escape.
bool StandsAsIs(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'\\'
        || c == u'.' || c == u'+' || c == u'-';
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

CString EscapeIniValue(const CString& value)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string out;
    out.reserve(value.GetLength());
    for (char16_t c : value.str()) {
        if (StandsAsIs(c)) {
            out += c;
        } else {
            // Four lower-case digits for each UTF-16 unit, high digit first: a blank (0x0020)
            // gives "#0020;".
            out += u'#';
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
            out += u';';
        }
    }
    return CString(out);
}

CString UnescapeIniValue(const CString& text)
{
    CString spaced = text;
    // "#sp;" is a second spelling of a blank, one that EscapeIniValue does not write.
    spaced.Replace(u"#sp;", u" ");
    const std::u16string& in = spaced.str();
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        // "#" with one to four hex digits and ";" in the next five units is one character;
        // any other "#" is kept as it stands.
        if (in[i] == u'#' && i + 5 < in.size() && in[i + 5] == u';') {
            unsigned code = 0;
            bool ok = true;
            for (size_t k = 1; k <= 4; ++k) {
                int v = HexValue(in[i + k]);
                // All four units must be hex digits, or the "#" is copied and the scan goes on
                // behind it.
                if (v < 0) {
                    ok = false;
                    break;
                }
                code = code * 16 + static_cast<unsigned>(v);
            }
            if (ok) {
                out += static_cast<char16_t>(code);
                i += 6;
                continue;
            }
        }
        out += in[i++];
    }
    return CString(out);
}

CString CEscapedIniFile::GetString(
    const CString& section, const CString& key, const CString& defaultValue) const
{
    // A marker default tells a missing key from one stored empty; the caller's default is returned
    // without unescaping.
    static const CString kMissing = u"\x01missing";
    CString raw = ::CIniFile::GetString(section, key, kMissing);
    if (raw == kMissing) return defaultValue;
    return UnescapeIniValue(raw);
}

int CEscapedIniFile::GetInt(const CString& section, const CString& key, int defaultValue) const
{
    CString value = GetString(section, key, u"__error__");
    if (value == u"__error__") return defaultValue;
    // Text without digits gives 0, not the default.
    return static_cast<int>(WideStrToLong(value.str().c_str()));
}

int CEscapedIniFile::WriteString(const CString& section, const CString& key, const CString& value, int save)
{
    // Returns -1 when nothing is loaded or the save fails; with save 0 the value is set without
    // calling Save.
    if (!IsLoaded()) return -1;
    SetString(section, key, EscapeIniValue(value));
    if (save && !Save()) return -1;
    return 0;
}
