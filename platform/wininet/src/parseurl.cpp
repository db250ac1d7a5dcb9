// AfxParseURL: the URL split the suite's download worker relies on.
#include "afxinet.h"

#include <cwctype>
#include <string_view>

namespace {

// Splits a URL into service number, server, object and port. The scheme is looked up in a table
// for its service and default port, the text up to the first '/', '?' or '#' is the authority, and
// the rest becomes the object. The outputs are cleared first and filled only after all checks have
// passed, so a failed call leaves them empty with port 0. A scheme missing from the table is no
// failure: it gives AFX_INET_SERVICE_UNK, and port 0 unless the URL names one.
struct Scheme {
    std::u16string_view name;
    DWORD service;
    INTERNET_PORT port;
};

constexpr Scheme kSchemes[] = {
    { u"http", AFX_INET_SERVICE_HTTP, 80 },
    { u"https", AFX_INET_SERVICE_HTTPS, 443 },
    { u"ftp", AFX_INET_SERVICE_FTP, 21 },
    { u"gopher", AFX_INET_SERVICE_GOPHER, 70 },
    { u"file", AFX_INET_SERVICE_FILE, 0 },
    { u"mailto", AFX_INET_SERVICE_MAILTO, 0 },
    { u"news", AFX_INET_SERVICE_NEWS, 0 },
    { u"nntp", AFX_INET_SERVICE_NNTP, 119 },
    { u"telnet", AFX_INET_SERVICE_TELNET, 23 },
    { u"wais", AFX_INET_SERVICE_WAIS, 0 },
    { u"mid", AFX_INET_SERVICE_MID, 0 },
    { u"cid", AFX_INET_SERVICE_CID, 0 },
    { u"prospero", AFX_INET_SERVICE_PROSPERO, 0 },
    { u"afs", AFX_INET_SERVICE_AFS, 0 },
};

// Folds ASCII letters only, so the result does not depend on the locale.
char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Characters above 0x7F are let through, so host names in other scripts are accepted.
bool BadHostChar(char16_t c)
{
    return c <= 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u'?' || c == u'#' || c == u'@'
        || c == u'<' || c == u'>' || c == u'"';
}

bool ParsePort(std::u16string_view text, INTERNET_PORT& port)
{
    // At most five digits keep the value at 99999 or less, so it cannot overflow before the range
    // check. Leading zeros are allowed: "00080" is 80.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<INTERNET_PORT>(value);
    return true;
}

// Splits "host[:port]" or "[v6]:port"; the server keeps an IPv6 literal without brackets.
bool SplitHostPort(std::u16string_view authority, CString& server, INTERNET_PORT& port)
{
    std::u16string_view host = authority, portText;
    if (!authority.empty() && authority[0] == u'[') {
        std::size_t close = authority.find(u']');
        // Also refuses "[]", where close is 1.
        if (close == std::u16string_view::npos || close < 2) return false;
        // For "[::1]:8080" close is 4, so the host is "::1" and the rest ":8080".
        host = authority.substr(1, close - 1);
        std::u16string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != u':') return false;
            portText = rest.substr(1);
            // A colon with no digits behind it is refused. Without a colon the port keeps the
            // default the caller put in.
            if (!ParsePort(portText, port)) return false;
        }
        for (char16_t c : host)
            if (!(std::iswxdigit(c) || c == u':' || c == u'.')) return false;
    } else {
        // Splitting at the last colon leaves any earlier one in the host, where the check below
        // refuses it; an IPv6 literal therefore needs its brackets.
        std::size_t colon = authority.rfind(u':');
        if (colon != std::u16string_view::npos) {
            host = authority.substr(0, colon);
            if (!ParsePort(authority.substr(colon + 1), port)) return false;
        }
        if (host.empty()) return false;
        for (char16_t c : host)
            if (BadHostChar(c) || c == u':' || c == u'[' || c == u']') return false;
    }
    server = CString(host);
    return true;
}

} // namespace

BOOL AfxParseURL(LPCWSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port)
{
    serviceType = AFX_INET_SERVICE_UNK;
    server.Empty();
    object.Empty();
    port = 0;
    if (!url) return FALSE;
    std::u16string_view text(url);
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);

    std::size_t sep = text.find(u"://");
    // Without "://", or with nothing before it, the text is not taken as a URL.
    if (sep == std::u16string_view::npos || sep == 0) return FALSE;
    std::u16string_view scheme = text.substr(0, sep);
    DWORD service = AFX_INET_SERVICE_UNK;
    INTERNET_PORT defaultPort = 0;
    for (const Scheme& s : kSchemes) {
        if (SameNoCase(scheme, s.name)) {
            service = s.service;
            defaultPort = s.port;
        }
    }

    std::u16string_view rest = text.substr(sep + 3);
    std::size_t end = rest.find_first_of(u"/?#");
    std::u16string_view authority = rest.substr(0, end);
    std::u16string_view tail = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end);
    // User name and password are dropped. The last '@' counts, so "u@x@h" leaves "h".
    std::size_t at = authority.rfind(u'@');
    if (at != std::u16string_view::npos) authority = authority.substr(at + 1);

    INTERNET_PORT parsedPort = defaultPort;
    CString host;
    if (!SplitHostPort(authority, host, parsedPort)) return FALSE;
    // Runs before the fragment is cut, so a control character there fails the URL too. Blanks
    // pass.
    for (char16_t c : tail)
        if (c < 0x20 || c == 0x7F) return FALSE;

    std::size_t hash = tail.find(u'#');
    if (hash != std::u16string_view::npos) tail = tail.substr(0, hash);
    std::u16string path(tail);
    if (path.empty() || path[0] != u'/') path.insert(path.begin(), u'/');

    serviceType = service;
    server = host;
    object = CString(path);
    port = parsedPort;
    return TRUE;
}
