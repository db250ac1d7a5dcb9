#include "PageText.h"

#include <string>
#include <unordered_map>

#include "HtmlEntities.h"
#include "codepage.h"
#include "wininet.h"

namespace tomeport {

namespace {

constexpr DWORD kUrlBuffer = 1024;

// The kit's table holds the same rows with amp last; the library's order puts it second.
const HtmlEntity& QuotRow()
{
    return g_HtmlEntities[0];
}
const HtmlEntity& AmpRow()
{
    return g_HtmlEntities[kHtmlEntityCount - 1];
}

// The rows after quot and amp, by name ("lt", not "&lt;").
const std::unordered_map<std::u16string_view, char16_t>& LaterRows()
{
    static const auto* rows = [] {
        auto* map = new std::unordered_map<std::u16string_view, char16_t>;
        for (int i = 1; i < kHtmlEntityCount - 1; ++i) {
            std::u16string_view name = g_HtmlEntities[i].name;
            map->emplace(name.substr(1, name.size() - 2), g_HtmlEntities[i].code);
        }
        return map;
    }();
    return *rows;
}

// One row over the whole text: every occurrence, left to right.
void ReplaceRow(std::u16string& text, const HtmlEntity& row)
{
    const std::u16string_view name = row.name;
    std::u16string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(name, from)) != std::u16string::npos; from = at + name.size()) {
        out.append(text, from, at - from);
        out += row.code;
    }
    if (from == 0) return;
    out.append(text, from);
    text.swap(out);
}

} // namespace

CString ReplyText(std::string_view bytes)
{
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    return CString(MbToWide(bytes, kShiftJisCodePage));
}

// The rows after amp make characters that are neither "&", ";" nor a letter, so no
// replacement of theirs can form a reference that a later row would replace: one pass over
// the text does what their passes in turn would.
CString ReplaceEntities(const CString& text)
{
    std::u16string s = text.str();
    if (s.find(u'&') == std::u16string::npos) return text;
    ReplaceRow(s, QuotRow());
    ReplaceRow(s, AmpRow());
    const auto& rows = LaterRows();
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t amp = s.find(u'&', i);
        if (amp == std::u16string::npos) break;
        const std::size_t semicolon = s.find_first_of(u"&;", amp + 1);
        out.append(s, i, amp - i);
        if (semicolon != std::u16string::npos && s[semicolon] == u';') {
            auto it = rows.find(std::u16string_view(s).substr(amp + 1, semicolon - amp - 1));
            if (it != rows.end()) {
                out += it->second;
                i = semicolon + 1;
                continue;
            }
        }
        out += u'&';
        i = amp + 1;
    }
    out.append(s, i);
    return CString(std::move(out));
}

CString StringFromRange(const CString& text, int first, int end)
{
    const int length = text.GetLength();
    first = first < 0 ? 0 : (first > length ? length : first);
    end = end < first ? first : (end > length ? length : end);
    return text.Mid(first, end - first);
}

CString CombineUrl(const CString& base, const CString& relative)
{
    char16_t buffer[kUrlBuffer] = {};
    DWORD length = kUrlBuffer;
    if (!InternetCombineUrlW(base, relative, buffer, &length, 0)) return CString();
    return CString(buffer, static_cast<int>(length));
}

bool TextBetween(const CString& text, const char16_t* open, const char16_t* close, int from, CString& found, int* next)
{
    const int start = text.Find(open, from);
    if (start < 0) return false;
    const int contentStart = start + static_cast<int>(std::char_traits<char16_t>::length(open));
    const int end = text.Find(close, contentStart);
    if (end < 0) return false;
    found = StringFromRange(text, contentStart, end);
    if (next) *next = end + static_cast<int>(std::char_traits<char16_t>::length(close));
    return true;
}

} // namespace tomeport
