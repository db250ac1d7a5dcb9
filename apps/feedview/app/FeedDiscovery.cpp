/*
 * Turns a favorite page's bytes into a list of absolute feed addresses and an optional refresh
 * address. ExaminePage is the main path: it settles the charset, converts the body to Shift-JIS,
 * runs the HTML converter, then reads the converter's base address and element list, which are
 * shared state and valid only after that run. Addresses are combined against the page and its base
 * first, and their entities decoded afterwards. Shortcut reading and download naming use the same
 * charset helpers but do not touch the converter.
 */
#include "FeedDiscovery.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "DownloadFileName.h"
#include "HtmlEntities.h"
#include "HtmlText.h"
#include "JapaneseCharsets.h"
#include "MetaCharset.h"
#include "codepage.h"
#include "wininet.h"

namespace feedview {

namespace {

constexpr UINT kShiftJis = 932;
// Counted in UTF-16 units, terminator included. A combined address that does not fit makes the
// combination fail.
constexpr DWORD kUrlBufferSize = 1024;

// The converter's texts may be null; they become empty strings here, so callers need no test of
// their own.
CString FromSystemText(const char* text)
{
    return text ? MbToCString(text, kShiftJis) : CString();
}

// The length goes in as the buffer's capacity and comes back as the characters written, without
// the terminator. On failure result is left as it was.
bool Combine(const CString& base, const CString& relative, CString& result)
{
    char16_t buffer[kUrlBufferSize] = {};
    DWORD length = kUrlBufferSize;
    if (!InternetCombineUrlW(base, relative, buffer, &length, 0)) return false;
    result = CString(buffer, static_cast<int>(length));
    return true;
}

// The digits before the first ";" give the delay; -1 when any other character stands there.
int RefreshDelay(const CString& text, int semicolon)
{
    int delay = 0;
    for (int i = 0; i < semicolon; ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') return -1;
        // Growth stops once the value reaches 100000, so a long run of digits cannot overflow: the
        // largest result is 99999 * 10 + 9 = 999999. The caller looks only at the sign.
        if (delay < 100000) delay = delay * 10 + (c - u'0');
    }
    return delay;
}

} // namespace

bool ReadShortcutUrl(std::string_view bytes, CString& url)
{
    const std::size_t at = bytes.find("URL=");
    if (at == std::string_view::npos) return false;
    std::string_view value = bytes.substr(at + 4);
    // Only the pair CR LF ends the address; a single LF inside it does not.
    const std::size_t end = value.find("\r\n");
    if (end != std::string_view::npos) value = value.substr(0, end);
    url = MbToCString(value, kShiftJis);
    url.TrimRight(u"\r\n");
    return true;
}

CString PageCharsetOf(const CString& contentType, std::string_view body)
{
    CString charset(ContentTypeCharset(contentType.str()));
    // The body is searched only when the response names no charset, so the response wins over the
    // meta tags.
    if (charset.IsEmpty() && !body.empty()) charset = CString(MetaTagCharset(body).c_str());
    return charset;
}

std::string PageToShiftJis(std::string_view body, const CString& charset)
{
    // The names are compared exactly, in lower case; any other spelling falls through to the
    // unchanged copy at the end.
    if (charset == u"utf-8") return Utf16ToShiftJis(MbToWide(body, CP_UTF8));
    if (charset == u"euc-jp") return Utf16ToShiftJis(EucJpToUnicode(body));
    if (charset == u"iso-2022-jp") {
        // The converter takes a terminated string, which a string_view does not promise, hence the
        // copy. Its result is released with free, and null becomes an empty page.
        const std::string text(body);
        std::unique_ptr<char, decltype(&std::free)> sjis(ConvertIso2022JpToSjis(text.c_str()), &std::free);
        return sjis ? std::string(sjis.get()) : std::string();
    }
    return std::string(body);
}

CString RefreshTarget(const CString& content)
{
    CString text = DecodeHtmlEntities(content);
    text.Trim(u"\r\n");
    const int semicolon = text.Find(u';');
    if (semicolon < 0 || RefreshDelay(text, semicolon) < 0) return CString();
    // The upper-case copy serves only the search. The target is cut from the original text, since
    // paths can depend on letter case. In "5; URL='next.html'" the ";" is at 1 and "URL=" at 3, so
    // the target starts at 7 with the quote.
    CString upper = text;
    upper.MakeUpper();
    const int at = upper.Find(u"URL=", semicolon);
    if (at < 0) return CString();
    CString target = text.Mid(at + 4);
    const char16_t quote = target[0];
    if (quote == u'\'' || quote == u'"') {
        target = target.Mid(1);
        const int close = target.Find(quote);
        // Without a closing quote the rest of the text is the target.
        if (close >= 0) target = target.Left(close);
    }
    return target;
}

bool CombinePageUrl(const CString& pageUrl, const CString& base, const CString& address, CString& result)
{
    CString start = pageUrl;
    if (!base.IsEmpty() && !Combine(pageUrl, base, start)) return false;
    return Combine(start, address, result);
}

PageFeeds ExaminePage(std::string_view body, const CString& contentType, const CString& pageUrl)
{
    PageFeeds page;
    page.charset = PageCharsetOf(contentType, body);
    const std::string sjis = PageToShiftJis(body, page.charset);
    // Fills the element list and the base address read below, so it must come before them.
    HtmlToText(sjis.c_str());
    const CString base = FromSystemText(HtmlGetBaseUrl());
    const int count = HtmlGetElementCount();
    for (int i = 0; i < count; ++i) {
        const PageElement* e = HtmlGetElement(i);
        if (!e || e->type != PE_FEED_LINK) continue;
        FeedEntry feed;
        feed.title = DecodeHtmlEntities(FromSystemText(e->text));
        feed.title.Trim(u" \r\n");
        CString absolute;
        if (!CombinePageUrl(pageUrl, base, FromSystemText(e->href), absolute)) continue;
        feed.url = DecodeHtmlEntities(absolute);
        page.feeds.Add(feed);
    }
    // Only the last element is looked at, so a refresh counts only when it ends the list.
    const PageElement* last = count > 0 ? HtmlGetElement(count - 1) : nullptr;
    if (last && last->type == PE_REFRESH && last->href) {
        const CString target = RefreshTarget(FromSystemText(last->href));
        CString absolute;
        if (!target.IsEmpty() && CombinePageUrl(pageUrl, base, target, absolute))
            page.refreshUrl = DecodeHtmlEntities(absolute);
    }
    return page;
}

CString DecodeUrlText(const CString& text, const CString& charset)
{
    // Decoding works on Shift-JIS bytes, so plain characters and escapes end up in one byte
    // sequence. "%" (0x25) is never the second byte of a Shift-JIS character, so the byte-wise
    // scan cannot split one.
    const std::string in = WideToMb(text.str(), kShiftJis);
    std::string bytes;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Both hex digits must be there, otherwise the "%" is kept: "100%" stays as it is. The
        // digit tests also guarantee that stoi has something to convert.
        if (in[i] == '%' && i + 2 < in.size() && std::isxdigit(static_cast<unsigned char>(in[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
            bytes += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += in[i];
        }
    }
    if (charset == u"utf-8") return CString(MbToWide(bytes, CP_UTF8));
    if (charset == u"euc-jp") return CString(EucJpToUnicode(bytes));
    // An empty charset makes PageToShiftJis return the bytes unchanged, which is what the
    // remaining charsets need.
    return MbToCString(PageToShiftJis(bytes, charset == u"iso-2022-jp" ? charset : CString()), kShiftJis);
}

CString DownloadTarget(const CString& offered, const CString& url, const CString& charset)
{
    CString name = offered;
    if (name.IsEmpty()) {
        name = u"new.txt";
        const int slash = url.ReverseFind(u'/');
        if (slash > 6) name = url.Mid(slash + 1);
    }
    // Decoding comes before the cut, so an escaped separator is caught as well: "a%2Fb.txt"
    // becomes "a/b.txt" and then "a". The cut also drops a query, as in "list.txt?x=1". Either
    // step can leave nothing, hence the second fallback to "new.txt" below.
    name = DecodeUrlText(name, charset);
    const int bad = name.FindOneOf(u"\\/:*?\"<>|");
    if (bad >= 0) name = name.Left(bad);
    name = MakePlainFileName(name);
    if (name.IsEmpty()) name = u"new.txt";
    return CString(u"\\flashdisk\\download\\") + name;
}

} // namespace feedview
