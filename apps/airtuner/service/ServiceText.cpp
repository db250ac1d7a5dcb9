/*
 * Builds the small text pieces that requests need and picks values out of replies. GetXmlElement
 * and GetXmlAttribute are plain text searches that share no state; a caller walks a list by
 * handing the same position variable back to GetXmlElement. The other functions are independent
 * conversions for query values, the device model, area ids and coordinates, with a fixed result
 * such as 0 for ids and angles out of range.
 */
#include "ServiceText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "TivWinApp.h"
#include "codepage.h"

namespace airtuner {

namespace {

constexpr int kFirstArea = 1;
constexpr int kLastArea = 47;

// Compares against ASCII ranges, so the locale cannot let other bytes through unescaped.
bool IsKeptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.';
}

// Each spelling of the device's product words and what it becomes.
struct ModelWord {
    const char16_t* word;
    const char16_t* shortForm;
};
// Applied from top to bottom, and the order matters: "S/W" must go before "/", or the slash would
// vanish first and leave "SW". So "A/B,S/W build7" ends as "AB_7".
constexpr ModelWord kModelWords[] = {
    { u"TIVIO", u"T" },
    { u"Tivio", u"T" },
    { u"DOTLYN", u"D" },
    { u"Dotlyn", u"D" },
    { u"SCRIBA", u"S_" },
    { u"Scriba", u"S_" },
    { u"build", u"_" },
    { u",", u"" },
    { u"S/W", u"" },
    { u"/", u"" },
};

std::u16string Fixed6(double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal point is a "." everywhere. It writes no
    // terminator; result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::u16string(buffer, result.ptr);
}

} // namespace

CString UrlEncode(const CString& text, const CString& charset)
{
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string out;
    // Encoding goes byte by byte, so one character may give several groups: "あ" in UTF-8 becomes
    // "%E3%81%82". The bytes must be unsigned, or c >> 4 could be a negative index.
    for (unsigned char c : WideToMb(text.str(), charset == u"utf-8" ? CP_UTF8 : CP_ACP)) {
        if (c == ' ') {
            out += u'+';
        } else if (IsKeptAsIs(c)) {
            out += static_cast<char16_t>(c);
        } else {
            out += u'%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CString(out);
}

CString GetXmlElement(const CString& text, const CString& tag, int* position)
{
    const int from = position ? std::max(*position, 0) : 0;
    // Set to -1 up front, after the start was read from it, so that every early return already
    // reports "none".
    if (position) *position = -1;
    const int spaced = text.Find(u"<" + tag + u" ", from);
    const int closed = text.Find(u"<" + tag + u">", from);
    const int begin = spaced < 0 ? closed : (closed < 0 ? spaced : std::min(spaced, closed));
    if (begin < 0) return CString();
    const int gt = text.Find(u'>', begin + 1);
    if (gt < 0) return CString();
    int end = -1;
    const int slashGt = text.Find(u"/>", begin + 1);
    // The first "/>" closes this element only if its ">" is the one ending the start tag. In "<a
    // ><b/></a>" it belongs to the inner element, so the closing tag is searched instead.
    if (slashGt >= 0 && slashGt + 1 == gt) {
        end = gt + 1;
    } else {
        const CString closing = u"</" + tag + u">";
        const int at = text.Find(closing, gt + 1);
        if (at >= 0) end = at + closing.GetLength();
    }
    if (end < 0) return CString();
    if (position) *position = end;
    return text.Mid(begin, end - begin);
}

CString GetXmlAttribute(const CString& element, const CString& name)
{
    const int gt = element.Find(u'>');
    if (gt < 0) return CString();
    // Cut at the first ">", so attributes of inner elements cannot match.
    const CString startTag = element.Left(gt);
    const CString pattern = name + u"=\"";
    const int at = startTag.Find(pattern);
    if (at < 0) return CString();
    const int begin = at + pattern.GetLength();
    const int quote = startTag.Find(u'"', begin);
    return quote < 0 ? CString() : startTag.Mid(begin, quote - begin);
}

CString ShortenDeviceModel(const CString& model)
{
    CString text = model;
    text.Remove(u' ');
    for (const ModelWord& word : kModelWords)
        text.Replace(word.word, word.shortForm);
    return text;
}

int AreaNumberOfId(const CString& id)
{
    if (!id.str().starts_with(u"JP")) return 0;
    // The prefix test guarantees two characters to skip. "JP13" gives 13, and "JP48" gives 0 like
    // an id without the prefix.
    const long number = WideStrToLong(id.GetString() + 2);
    return number >= kFirstArea && number <= kLastArea ? static_cast<int>(number) : 0;
}

CString FormatLocation(double latitude, double longitude)
{
    return CString(Fixed6(latitude) + u"," + Fixed6(longitude));
}

double ArcMsToDegrees(long arcMs)
{
    // A degree has 60 * 60 * 1000 = 3600000 milliseconds of arc, so 127800000 is 35.5 degrees.
    return static_cast<double>(arcMs) / 3600000.0;
}

long DegreesToArcMs(double degrees)
{
    // Toward zero, but a value read from the settings comes back as it was: the product of a
    // division may fall a hair short of the whole number.
    const double arcMs = std::trunc(degrees * 3600000.0 + std::copysign(1e-6, degrees));
    // The negated test also catches NaN and infinity, and it comes before the cast, which is
    // undefined for values that long cannot hold. 180 degrees give 648000000, which fits a 32-bit
    // long.
    if (!(std::fabs(arcMs) < static_cast<double>(std::numeric_limits<long>::max()))) return 0;
    return static_cast<long>(arcMs);
}

} // namespace airtuner
