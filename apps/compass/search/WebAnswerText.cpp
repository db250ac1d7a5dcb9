// The character set of a web answer and its decoding to UTF-16.
#include "WebAnswers.h"

#include "JapaneseCharsets.h"
#include "MetaCharset.h"
#include "codepage.h"

#include <cstdlib>
#include <cstring>

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `text` at `at` begins with the lower-case `word`, letter case aside.
bool StartsNoCase(std::string_view text, size_t at, std::string_view word)
{
    // Tests the position first, because the unsigned subtraction would wrap round to a huge length
    // if `at` lay past the end.
    if (at > text.size() || text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (LowerAscii(text[at + i]) != word[i]) return false;
    return true;
}

// The charset named by the header: the value after "charset=", without quotes or a further
// parameter.
std::string HeaderCharset(std::string_view contentType)
{
    std::u16string wide;
    wide.reserve(contentType.size());
    // Goes through unsigned char so that a byte of 0x80 or more widens to 0x0080..0x00FF and is
    // not sign-extended.
    for (char c : contentType) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    const std::u16string value = ContentTypeCharset(wide);
    std::string charset;
    for (char16_t c : value) {
        if (c == u'"' || c == u'\'') {
            // A quote before the value is skipped and a later one ends it, so both "utf-8" in
            // quotes and a bare utf-8 give the same name.
            if (charset.empty()) continue;
            break;
        }
        if (c == u';' || c == u' ' || c == u'\t') break;
        charset += static_cast<char>(c < 0x80 ? c : u'?');
    }
    return charset;
}

// The encoding of the last XML declaration that names one of the three known sets.
std::string DeclaredCharset(std::string_view body)
{
    static constexpr std::string_view kNames[] = { "utf-8", "euc-jp", "iso-2022-jp" };
    std::string charset;
    for (size_t lt = body.find('<'); lt != std::string_view::npos; lt = body.find('<', lt + 1)) {
        if (!StartsNoCase(body, lt + 1, "?xml")) continue;
        const size_t close = body.find('>', lt + 5);
        // A declaration without its ">" ends the scan, and the set found in an earlier declaration
        // stays.
        if (close == std::string_view::npos) break;
        std::string_view candidate;
        for (size_t at = lt + 5; at < close; ++at) {
            if (!StartsNoCase(body, at, "encoding=")) continue;
            size_t value = at + 9;
            if (value < body.size() && (body[value] == '"' || body[value] == '\'')) ++value;
            // Compares only the beginning of the value, so a longer name such as euc-jp-ms counts
            // as euc-jp. A later "encoding=" in the same declaration replaces the candidate.
            for (std::string_view name : kNames)
                if (StartsNoCase(body, value, name)) candidate = name;
        }
        if (!candidate.empty()) charset = candidate;
        lt = close;
    }
    return charset;
}

std::u16string DecodeUtf8(std::string_view body)
{
    static constexpr std::string_view kMinus = "\xE2\x88\x92";
    // Text without the minus sign is converted straight from the view, without the copy made
    // below.
    if (body.find(kMinus) == std::string_view::npos) return MbToWide(body, CP_UTF8);
    std::string bytes(body);
    // Both characters take three bytes in UTF-8, so the replacement moves nothing, and at + 3 is
    // the first byte not yet searched.
    for (size_t at = bytes.find(kMinus); at != std::string::npos; at = bytes.find(kMinus, at + 3))
        bytes.replace(at, 3, "\xEF\xBC\x8D");
    return MbToWide(bytes, CP_UTF8);
}

std::u16string DecodeIso2022Jp(std::string_view body)
{
    // The converter reads up to the first zero byte, as the body text ends there.
    const std::string text(body.substr(0, body.find('\0')));
    char* sjis = ConvertIso2022JpToSjis(text.c_str());
    // The converter hands over a buffer that is released with free once its text is widened; null
    // gives an empty text.
    if (!sjis) return std::u16string();
    std::u16string wide = MbToWide(sjis, 932);
    std::free(sjis);
    return wide;
}

} // namespace

std::string WebBodyCharset(std::string_view body, std::string_view contentType, int kind)
{
    if (kind == kWebMapFeatures || kind == kWebPlaces) return "utf-8";
    std::string charset = HeaderCharset(contentType);
    if (charset.empty()) charset = DeclaredCharset(body);
    return charset;
}

std::u16string DecodeWebBody(std::string_view body, std::string_view contentType, int kind)
{
    const std::string charset = WebBodyCharset(body, contentType, kind);
    // An empty name matches none of the three, so an answer that declares nothing is also read as
    // code page 932.
    if (charset == "utf-8") return DecodeUtf8(body);
    if (charset == "euc-jp") return EucJpToUnicode(body);
    if (charset == "iso-2022-jp") return DecodeIso2022Jp(body);
    return MbToWide(body, 932);
}

bool IsAcceptedWebContentType(std::string_view contentType)
{
    // Compares only the beginning, so "text/xml; charset=utf-8" passes. The comparison starts at
    // the first character, so a leading blank would make it fail.
    for (std::string_view type : { "application/xml", "text/xml", "application/osm3s+xml" })
        if (StartsNoCase(contentType, 0, type)) return true;
    return false;
}
