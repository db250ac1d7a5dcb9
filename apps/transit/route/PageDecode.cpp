// Decoding an answer: the charset from the header or the meta tags, the bytes as text.
#include <cstdlib>
#include <memory>

#include "JapaneseCharsets.h"
#include "RouteAnswer.h"
#include "codepage.h"

namespace transit {

namespace {

constexpr UINT kShiftJis = 932;
constexpr const char* kCharsets[] = { "utf-8", "euc-jp", "iso-2022-jp" };

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the bytes at the position are the word, ASCII case aside, within the body.
bool IsAt(std::string_view body, std::size_t at, std::string_view word)
{
    if (at > body.size() || body.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(body[at + i]) != word[i]) return false;
    return true;
}

// A known charset name and a double quote at the position: its name, else null.
const char* CharsetAt(std::string_view body, std::size_t at)
{
    for (const char* name : kCharsets) {
        const std::string_view n(name);
        if (IsAt(body, at, n) && IsAt(body, at + n.size(), "\"")) return name;
    }
    return nullptr;
}

struct MetaTag {
    std::size_t begin; // the byte after "meta"
    std::size_t end; // the ">" or the end of the body
};

template <class Visit> void ForEachMetaTag(std::string_view body, Visit visit)
{
    for (std::size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at + 1)) {
        if (!IsAt(body, at + 1, "meta")) continue;
        const std::size_t begin = at + 5;
        std::size_t end = body.find('>', begin);
        if (end == std::string_view::npos) end = body.size();
        visit(MetaTag { begin, end });
    }
}

// First pass: http-equiv="content-type" with content="text/html; charset=NAME".
const char* DeclaredContentType(std::string_view body, const MetaTag& tag)
{
    constexpr std::string_view kEquiv = "http-equiv=";
    constexpr std::string_view kContent = "content=\"text/html; charset=";
    bool marked = false;
    const char* candidate = nullptr;
    for (std::size_t i = tag.begin; i < tag.end; ++i) {
        if (IsAt(body, i, kEquiv)) {
            if (!IsAt(body, i + kEquiv.size(), "\"content-type\"")) return nullptr;
            marked = true;
        } else if (IsAt(body, i, kContent)) {
            if (const char* name = CharsetAt(body, i + kContent.size())) candidate = name;
        }
    }
    return marked ? candidate : nullptr;
}

// Second pass: any http-equiv tag with charset=NAME.
const char* DeclaredCharset(std::string_view body, const MetaTag& tag)
{
    constexpr std::string_view kCharset = "charset=";
    bool marked = false;
    const char* candidate = nullptr;
    for (std::size_t i = tag.begin; i < tag.end; ++i) {
        if (IsAt(body, i, "http-equiv=")) marked = true;
        if (IsAt(body, i, kCharset))
            if (const char* name = CharsetAt(body, i + kCharset.size())) candidate = name;
    }
    return marked ? candidate : nullptr;
}

std::u16string FromShiftJis(std::string_view bytes)
{
    return MbToWide(bytes, kShiftJis);
}

// A converter's result as text; the converters stop at the first zero byte.
std::u16string ThroughConverter(std::string_view body, char* (*convert)(const char*))
{
    const std::string text(body);
    std::unique_ptr<char, decltype(&std::free)> sjis(convert(text.c_str()), &std::free);
    return sjis ? FromShiftJis(sjis.get()) : std::u16string();
}

} // namespace

CString CharsetOfContentType(const CString& contentType)
{
    const std::u16string lower = AsciiLower(contentType.str());
    const std::size_t at = lower.find(u"charset=");
    return at == std::u16string::npos ? CString() : CString(lower.substr(at + 8));
}

CString CharsetOfMetaTags(std::string_view body)
{
    const char* charset = nullptr;
    ForEachMetaTag(body, [&](const MetaTag& tag) {
        if (const char* name = DeclaredContentType(body, tag)) charset = name;
    });
    if (!charset) {
        ForEachMetaTag(body, [&](const MetaTag& tag) {
            if (const char* name = DeclaredCharset(body, tag)) charset = name;
        });
    }
    return charset ? CString(charset) : CString();
}

CString DecodePageText(std::string_view body, const CString& charset)
{
    std::u16string text;
    if (charset == u"utf-8")
        text = FromShiftJis(WideToMb(MbToWide(body, CP_UTF8), kShiftJis));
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
        const std::size_t close = open == std::u16string_view::npos ? open : text.find(u"-->", open + 4);
        if (close == std::u16string_view::npos) break;
        out.append(text.substr(from, open - from));
        from = close + 3;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace transit
