/*
 * Cuts values out of markup and header blocks, converts Base64, percent-escaped and UTF-8 text,
 * turns local dates into time values, and hides credentials. Hiding takes two steps:
 * CredentialRanges searches for known names and collects index ranges, then Mask sorts and merges
 * these and copies the text with stars in their place. The templates let wide text and plain bytes
 * take the same path. No state is kept between calls.
 */
#include "RadioText.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "Base64.h"
#include "codepage.h"

namespace radio {

namespace {

// Changes ASCII letters only, so other characters compare as they are, whatever the locale.
template <class C> C AsciiLower(C c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<C>(c - 'A' + 'a') : c;
}

// The first place at or after `from` where the ASCII name stands, without regard to case.
template <class C>
std::size_t FindNoCase(std::basic_string_view<C> text, std::string_view name, std::size_t from)
{
    if (name.size() > text.size()) return std::basic_string_view<C>::npos;
    // A `from` past the end fails this bound and gives npos. CredentialRanges relies on that when
    // a hidden header value closes the text and it searches on from one place further.
    for (std::size_t at = from; at + name.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < name.size() && AsciiLower(text[at + i]) == static_cast<C>(AsciiLower(name[i])))
            ++i;
        if (i == name.size()) return at;
    }
    return std::basic_string_view<C>::npos;
}

template <class C> bool IsNameChar(C c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

template <class C> bool EndsValue(C c)
{
    return c == '&' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '<'
        || c == ';';
}

template <class C> bool IsBlank(C c)
{
    return c == ' ' || c == '\t';
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// A header's value from `start` on and the lines folded under it (a line opening with a blank
// continues the header above it): each line's value past its opening blanks, up to its line end.
// Returns where the last line's value ends.
template <class C>
std::size_t AddHeaderValue(std::basic_string_view<C> text, std::size_t start, Ranges& ranges)
{
    for (;;) {
        while (start < text.size() && IsBlank(text[start]))
            ++start;
        std::size_t end = std::min(text.find(C('\n'), start), text.size());
        const std::size_t next = end + 1;
        if (end > start && text[end - 1] == '\r') --end;
        if (end > start) ranges.emplace_back(start, end);
        // A blank at the start of the next line means the header goes on there. Without a line
        // end, `next` is one past the size, which ends the loop too.
        if (next >= text.size() || !IsBlank(text[next])) return end;
        start = next;
    }
}

// Where the values to hide lie: [start, end) ranges in text order.
template <class C> Ranges CredentialRanges(std::basic_string_view<C> text)
{
    Ranges ranges;
    auto scan = [&](std::string_view name, bool header) {
        for (std::size_t at = FindNoCase(text, name, 0); at != text.npos;
             at = FindNoCase(text, name, at + 1)) {
            // A match inside a longer name does not count: in "bypass=1" the "pass=" follows a 'y'
            // and is left visible, while in "?pass=1" it is hidden.
            if (at > 0 && IsNameChar(text[at - 1])) continue;
            const std::size_t start = at + name.size();
            if (header) {
                // A name inside the value or its folded lines is hidden with them: go on past them.
                at = AddHeaderValue(text, start, ranges);
                continue;
            }
            std::size_t end = start;
            // In "mail=a&pass=b" the mail value is [5, 6), stopped by the '&', and the pass value
            // is [12, 13), stopped by the end of the text.
            while (end < text.size() && !EndsValue(text[end]))
                ++end;
            if (end > start) ranges.emplace_back(start, end);
        }
    };
    // Each scan appends its own finds, so ranges are grouped by name rather than by place until
    // Mask sorts them.
    scan("mail=", false);
    scan("pass=", false);
    scan("airtuner_session=", false);
    scan("x-airtuner-authtoken:", true);
    scan("x-airtuner-partialkey:", true);
    // "airtuner_session": "value" in a JSON answer.
    const std::string_view member = "\"airtuner_session\"";
    for (std::size_t at = FindNoCase(text, member, 0); at != text.npos;
         at = FindNoCase(text, member, at + 1)) {
        std::size_t i = at + member.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        // The quoted name may also stand as a plain value. Only a colon and then an opening quote
        // make it a member with a string to hide; a number or null is left as it is.
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i >= text.size() || text[i] != '"') continue;
        std::size_t end = ++i;
        // A backslash takes the next character along, so an escaped quote does not end the value.
        // Without a closing quote, everything up to the end of the text is hidden.
        while (end < text.size() && text[end] != '"')
            end += text[end] == '\\' && end + 1 < text.size() ? 2 : 1;
        if (end > i) ranges.emplace_back(i, std::min(end, text.size()));
    }
    return ranges;
}

template <class C> bool IsLineEnd(C c)
{
    return c == '\r' || c == '\n';
}

// Each line's part of the hidden text becomes "****"; the line ends stay, so that a value
// running past its line does not join two lines.
template <class C> void AppendHidden(std::basic_string<C>& out, std::basic_string_view<C> hidden)
{
    for (std::size_t i = 0; i < hidden.size();) {
        if (IsLineEnd(hidden[i])) {
            out.push_back(hidden[i++]);
            continue;
        }
        while (i < hidden.size() && !IsLineEnd(hidden[i]))
            ++i;
        // Four stars whatever the length, so the output does not tell how long the value was.
        for (char c : std::string_view("****"))
            out.push_back(static_cast<C>(c));
    }
}

template <class C> std::basic_string<C> Mask(std::basic_string_view<C> text)
{
    auto ranges = CredentialRanges(text);
    std::sort(ranges.begin(), ranges.end());
    // Overlapping ranges are hidden as one.
    Ranges hidden;
    // Sorted by start, a range can overlap only the last one kept. With [20, 50) kept, a pass=
    // value at [30, 34) inside it is absorbed, and std::max keeps the end at 50.
    for (const auto& range : ranges)
        if (!hidden.empty() && range.first < hidden.back().second)
            hidden.back().second = std::max(hidden.back().second, range.second);
        else
            hidden.push_back(range);
    std::basic_string<C> out;
    std::size_t at = 0;
    for (const auto& [start, end] : hidden) {
        // Merged ranges do not overlap, so `start` is not below `at` and the length cannot wrap
        // around.
        out.append(text.substr(at, start - at));
        AppendHidden(out, text.substr(start, end - start));
        at = end;
    }
    out.append(text.substr(at));
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Takes what lies between the first '>' and the last '<', so inner tags stay: "<a><b>x</b></a>"
// gives "<b>x</b>". Text without such a pair gives an empty string.
CString GetElementText(const CString& text)
{
    const std::u16string& s = text.str();
    const std::size_t open = s.find(u'>');
    const std::size_t close = s.rfind(u'<');
    if (open == s.npos || close == s.npos || close < open) return CString();
    return CString(s.substr(open + 1, close - open - 1));
}

// Finds the first place of the name anywhere in the block, without regard to ASCII case, and takes
// the rest of that line. The value starts right behind the name: "Type:" on "Type: a\r\n" gives "
// a", with the front blank kept and the end trimmed.
CString GetHeaderValue(const CString& headers, const CString& name)
{
    const std::u16string& block = headers.str();
    const std::u16string& wanted = name.str();
    if (wanted.empty()) return CString();
    std::size_t at = block.npos;
    for (std::size_t i = 0; i + wanted.size() <= block.size() && at == block.npos; ++i) {
        std::size_t k = 0;
        while (k < wanted.size() && AsciiLower(block[i + k]) == AsciiLower(wanted[k]))
            ++k;
        if (k == wanted.size()) at = i;
    }
    if (at == block.npos) return CString();
    const std::size_t start = at + wanted.size();
    const std::size_t lineEnd = block.find(u'\n', start);
    std::u16string value = block.substr(start, lineEnd == block.npos ? block.npos : lineEnd - start);
    while (!value.empty() && (value.back() == u' ' || value.back() == u'\t' || value.back() == u'\r'))
        value.pop_back();
    return CString(value);
}

CString Utf8ToString(const char* utf8)
{
    return utf8 ? CString(MbToWide(std::string_view(utf8), CP_UTF8)) : CString();
}

// Encodes the UTF-16 units with the low byte first, as DecodeBase64Text reads them: "A" becomes
// the bytes 41 00 and then "QQA=".
CString EncodeWideBase64(const CString& text)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text.str()) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    const int count = static_cast<int>(bytes.size());
    std::string encoded(static_cast<std::size_t>(CBase64::EncodedLength(count)), '\0');
    int length = 0;
    CBase64().Encode(bytes.data(), count, encoded.data(), length);
    encoded.resize(static_cast<std::size_t>(length));
    return CString(MbToWide(encoded, CP_ACP));
}

CString DecodeBase64Text(const CString& text)
{
    const std::string narrow = WideToMb(text.str(), CP_ACP);
    const int length = static_cast<int>(narrow.size());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(CBase64::DecodedCapacity(length)));
    const int count = CBase64().Decode(narrow.data(), length, bytes.data(), static_cast<int>(bytes.size()));
    std::u16string wide;
    // Two bytes make one unit; an odd last byte is dropped, and a count below 2 gives an empty
    // string.
    for (int i = 0; i + 1 < count; i += 2)
        wide.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return CString(wide);
}

CString UrlDecode(const CString& text, const CString& charset)
{
    // Escapes are decoded into bytes before the charset is applied, because one character may span
    // several of them: "%E6%97%A5" is a single character in UTF-8.
    const std::string bytes = WideToMb(text.str(), CP_ACP);
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Both digits must be there and be hexadecimal; otherwise the '%' is copied as it stands,
        // so "%4" and "%zz" come through unchanged. A '+' is not turned into a blank.
        const int high = i + 2 < bytes.size() && bytes[i] == '%' ? HexDigit(bytes[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(bytes[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(bytes[i]);
        }
    }
    return CString(MbToWide(out, charset == u"utf-8" ? CP_UTF8 : CP_ACP));
}

CString MaskCredentials(const CString& text)
{
    return CString(Mask(std::u16string_view(text.str())));
}

std::string MaskCredentials(std::string_view bytes)
{
    return Mask(bytes);
}

std::int64_t LocalStandardTime(int year, int month, int day, int hour, int minute)
{
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // Zero makes mktime read the fields as standard time, even on a summer date. Fields out of
    // range are carried over, so hour 25 is 1:00 on the next day.
    local.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&local));
}

} // namespace radio
