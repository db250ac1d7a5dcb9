/*
 * Finds the charset a page declares, either in a Content-Type value or in the page's own bytes.
 * For the bytes, ForEachMetaTag hands the span of each meta tag to a strict reader, and a second
 * walk with a looser reader follows only if the first gave no name. Both readers compare through
 * IsAt, which keeps within the body, and take names from CharsetAt. A name travels as a pointer
 * into kCharsets, with null for none, and becomes a string only on return.
 */
#include "MetaCharset.h"

namespace {

// Kept in lower case because IsAt lowers the body's letters but not those of the word.
constexpr const char* kCharsets[] = { "utf-8", "euc-jp", "iso-2022-jp" };

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the bytes at the position are the word, ASCII case aside, within the body.
bool IsAt(std::string_view body, std::size_t at, std::string_view word)
{
    // The position is checked first: the sizes are unsigned, so the subtraction would wrap for a
    // position beyond the body.
    if (at > body.size() || body.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(body[at + i]) != word[i]) return false;
    return true;
}

// A known charset name and a double quote at the position: its name, else null.
const char* CharsetAt(std::string_view body, std::size_t at)
{
    // The name must end at a double quote, so euc-jp" is accepted while euc-jp; is not.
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
        // Five bytes for "<meta"; IsAt has matched them, so `begin` is at most the body's size.
        const std::size_t begin = at + 5;
        std::size_t end = body.find('>', begin);
        if (end == std::string_view::npos) end = body.size();
        visit(MetaTag { begin, end });
    }
}

// The two attributes may come in either order, so the name is held back until the whole tag is
// read: a charset seen first still counts if http-equiv="content-type" follows, and is discarded
// if another http-equiv does.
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

// Here the value of http-equiv= does not matter, but a tag without that attribute still yields
// null even when it has a charset.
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

} // namespace

std::u16string ContentTypeCharset(std::u16string_view contentType)
{
    std::u16string lower(contentType);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    const std::size_t at = lower.find(u"charset=");
    // 8 is the length of "charset=". When nothing follows it, substr starts exactly at the end and
    // gives an empty string.
    return at == std::u16string::npos ? std::u16string() : lower.substr(at + 8);
}

std::string MetaTagCharset(std::string_view body)
{
    const char* charset = nullptr;
    ForEachMetaTag(body, [&](const MetaTag& tag) {
        // A tag that yields null leaves the name from an earlier tag standing.
        if (const char* name = DeclaredContentType(body, tag)) charset = name;
    });
    if (!charset) {
        ForEachMetaTag(body, [&](const MetaTag& tag) {
            if (const char* name = DeclaredCharset(body, tag)) charset = name;
        });
    }
    return charset ? std::string(charset) : std::string();
}
