// InternetCombineUrlW: a reference resolved against a base URL as RFC 3986 (section 5.2)
// resolves it.
#include "wininet.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using Text = std::u16string;
using View = std::u16string_view;

// Combines a base URL and a reference into one absolute URL. The entry point trims both texts and
// cuts each into parts, recomposes the reference when it has a scheme of its own or else resolves
// it against the base, then escapes and copies the result. The parts are views into the caller's
// two texts, so those must not change until the result is composed. A part that is absent and one
// that is empty stay apart: the reference "a?" keeps its question mark, "a" gets none.
struct UrlParts {
    std::optional<View> scheme;
    std::optional<View> authority;
    View path;
    std::optional<View> query;
    std::optional<View> fragment;
};

bool IsAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsSchemeChar(char16_t c)
{
    return IsAlpha(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The scheme's length when the text begins with "scheme:", else 0.
std::size_t SchemeLength(View text)
{
    if (text.empty() || !IsAlpha(text[0])) return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == u':') return i;
        // A slash, '?' or '#' before the first colon ends the search, so "a/b:c" counts as a
        // relative path.
        if (!IsSchemeChar(text[i])) return 0;
    }
    return 0;
}

UrlParts Split(View text)
{
    UrlParts parts;
    if (std::size_t n = SchemeLength(text)) {
        parts.scheme = text.substr(0, n);
        text.remove_prefix(n + 1);
    }
    // The fragment is cut before the query because a '?' behind '#' belongs to the fragment:
    // "p#a?b" has the fragment "a?b" and no query.
    if (std::size_t hash = text.find(u'#'); hash != View::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (std::size_t question = text.find(u'?'); question != View::npos) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    // Query and fragment are gone by now, so a slash inside them cannot be taken for the end of
    // the authority: "//h?x=/y" gives the authority "h" and an empty path.
    if (text.substr(0, 2) == u"//") {
        std::size_t end = text.find(u'/', 2);
        parts.authority = text.substr(2, end == View::npos ? View::npos : end - 2);
        text = end == View::npos ? View() : text.substr(end);
    }
    parts.path = text;
    return parts;
}

// Section 5.2.4: "." and ".." segments taken out of a path.
Text RemoveDotSegments(View in)
{
    Text out;
    // Cuts the output back to before its last slash: "/a/b" becomes "/a". Without a slash
    // everything goes, so surplus ".." segments stop at the root.
    auto dropLastSegment = [&out] {
        std::size_t slash = out.rfind(u'/');
        out.erase(slash == Text::npos ? 0 : slash);
    };
    while (!in.empty()) {
        if (in.substr(0, 3) == u"../") {
            in.remove_prefix(3);
        } else if (in.substr(0, 2) == u"./") {
            in.remove_prefix(2);
        } else if (in.substr(0, 3) == u"/./") {
            in.remove_prefix(2);
        } else if (in == u"/.") {
            in = u"/";
        } else if (in.substr(0, 4) == u"/../") {
            // The second slash stays as the start of the next segment: "/../c" goes on as "/c".
            in.remove_prefix(3);
            dropLastSegment();
        } else if (in == u"/..") {
            in = u"/";
            dropLastSegment();
        } else if (in == u"." || in == u"..") {
            in = View();
        } else {
            // The search skips a leading slash, so each pass moves one segment together with the
            // slash before it and takes at least one character, which ends the loop.
            std::size_t next = in.find(u'/', in[0] == u'/' ? 1 : 0);
            if (next == View::npos) next = in.size();
            out += in.substr(0, next);
            in.remove_prefix(next);
        }
    }
    return out;
}

// Puts the path in place of the base's last segment: "/a/b" with "c" gives "/a/c". A base with an
// authority but no path gets a slash first, else "c" would run into the host name.
Text Merge(const UrlParts& base, View path)
{
    if (base.authority && base.path.empty()) return u"/" + Text(path);
    std::size_t slash = base.path.rfind(u'/');
    Text merged = slash == View::npos ? Text() : Text(base.path.substr(0, slash + 1));
    return merged + Text(path);
}

// Section 5.2.2 and 5.3: the target of the reference, composed.
Text Resolve(const UrlParts& base, const UrlParts& ref)
{
    std::optional<View> authority = base.authority;
    std::optional<View> query = ref.query;
    Text path;
    if (ref.authority) {
        authority = ref.authority;
        path = RemoveDotSegments(ref.path);
    } else if (ref.path.empty()) {
        path = Text(base.path);
        if (!ref.query) query = base.query;
    } else if (ref.path[0] == u'/') {
        path = RemoveDotSegments(ref.path);
    } else {
        path = RemoveDotSegments(Merge(base, ref.path));
    }
    // Dereferenced without a test: the entry point comes here only when the base has a scheme.
    Text out = Text(*base.scheme) + u':';
    if (authority) out += u"//" + Text(*authority);
    out += path;
    if (query) out += u'?' + Text(*query);
    if (ref.fragment) out += u'#' + Text(*ref.fragment);
    return out;
}

Text Compose(const UrlParts& url)
{
    Text out = Text(*url.scheme) + u':';
    if (url.authority) out += u"//" + Text(*url.authority);
    out += RemoveDotSegments(url.path);
    if (url.query) out += u'?' + Text(*url.query);
    if (url.fragment) out += u'#' + Text(*url.fragment);
    return out;
}

bool IsBlankOrControl(char16_t c)
{
    return c <= 0x20 || c == 0x7F;
}

View Trimmed(View text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

// Blanks and control characters as "%XX"; everything else stays.
Text EncodeUnsafe(const Text& url)
{
    static const char16_t* hex = u"0123456789ABCDEF";
    Text out;
    for (char16_t c : url) {
        if (IsBlankOrControl(c)) {
            // Two digits are enough, as only values up to 0x7F get here: a blank becomes "%20".
            out += u'%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

BOOL FailCombine(DWORD code)
{
    SetLastError(code);
    return FALSE;
}

} // namespace

BOOL InternetCombineUrlW(
    LPCWSTR baseUrl, LPCWSTR relativeUrl, LPWSTR buffer, LPDWORD bufferLength, DWORD flags)
{
    // A null buffer passes only with a length of 0. The size check below then fails for certain,
    // so a caller can ask for the size and nothing is written through null.
    if (!baseUrl || !relativeUrl || !bufferLength || (!buffer && *bufferLength))
        return FailCombine(ERROR_INVALID_PARAMETER);
    UrlParts base = Split(Trimmed(baseUrl));
    UrlParts ref = Split(Trimmed(relativeUrl));
    Text result;
    if (ref.scheme)
        result = Compose(ref);
    else if (base.scheme)
        result = Resolve(base, ref);
    else
        return FailCombine(ERROR_INTERNET_INVALID_URL);
    // Escaping comes before the size check because each escaped character grows from one to three.
    if (!(flags & ICU_NO_ENCODE)) result = EncodeUnsafe(result);
    if (result.size() + 1 > *bufferLength) {
        *bufferLength = static_cast<DWORD>(result.size() + 1);
        return FailCombine(ERROR_INSUFFICIENT_BUFFER);
    }
    result.copy(buffer, result.size());
    // copy() writes no terminator.
    buffer[result.size()] = 0;
    *bufferLength = static_cast<DWORD>(result.size());
    return TRUE;
}
