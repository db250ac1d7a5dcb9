// Decoding an answer: the charset from the header or the meta tags, the bytes as text.
#include <cstdlib>
#include <memory>

#include "JapaneseCharsets.h"
#include "MetaCharset.h"
#include "RouteAnswer.h"
#include "codepage.h"

namespace transit {

namespace {

constexpr UINT kPageShiftJis = 932;

std::u16string FromShiftJis(std::string_view bytes)
{
    return MbToWide(bytes, kPageShiftJis);
}

// A converter's result as text; the converters stop at the first zero byte.
std::u16string ThroughConverter(std::string_view body, char* (*convert)(const char*))
{
    // A view need not end in a zero byte, and the converters take a plain char pointer, so they
    // get a terminated copy.
    const std::string text(body);
    // The converted text is released with free when this returns; a null result becomes an empty
    // text.
    std::unique_ptr<char, decltype(&std::free)> sjis(convert(text.c_str()), &std::free);
    return sjis ? FromShiftJis(sjis.get()) : std::u16string();
}

} // namespace

CString CharsetOfContentType(const CString& contentType)
{
    return CString(ContentTypeCharset(contentType.str()));
}

CString CharsetOfMetaTags(std::string_view body)
{
    return CString(MetaTagCharset(body).c_str());
}

CString DecodePageText(std::string_view body, const CString& charset)
{
    // All branches end in FromShiftJis, even UTF-8, so the text holds only what passes through
    // code page 932, whatever the page's charset. The charset is compared exactly and must be in
    // lower case.
    std::u16string text;
    if (charset == u"utf-8")
        text = FromShiftJis(WideToMb(MbToWide(body, CP_UTF8), kPageShiftJis));
    else if (charset == u"euc-jp")
        text = ThroughConverter(body, &ConvertEucJpToSjis);
    else if (charset == u"iso-2022-jp")
        text = ThroughConverter(body, &ConvertIso2022JpToSjis);
    else
        text = FromShiftJis(body);
    return CString(RemoveComments(text));
}

std::u16string RemoveComments(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find(u"<!--", from);
        // Searching from open + 4 keeps the dashes of "<!--" from counting as the closing ones. In
        // "a<!--b-->c" open is 1, close is 6 and copying goes on at 9. An unclosed comment stays
        // in the text.
        const std::size_t close = open == std::u16string_view::npos ? open : text.find(u"-->", open + 4);
        if (close == std::u16string_view::npos) break;
        out.append(text.substr(from, open - from));
        from = close + 3;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace transit
