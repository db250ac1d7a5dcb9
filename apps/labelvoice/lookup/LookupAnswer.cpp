/*
 * Turns the bytes of a product answer into a result code, a one-line summary and a details text.
 * ParseLookupAnswer picks the code page with DeclaresUtf8, cuts out the header and the item with
 * ElementContent, and has ScanProductFields split the item into fields. The fields are then
 * written in the order of ProductFieldLabels, with the unlisted ones after them. An early return
 * leaves the default result 1 and both texts empty.
 */
#include "LookupAnswer.h"

#include <string>

#include "codepage.h"

namespace labelvoice {

// The row order is the output order, whatever the order in the item. A label must equal the
// element name exactly; a field that matches no row goes into the details only.
const ProductFieldLabel ProductFieldLabels[18] = {
    { u"図書名", nullptr },
    { u"著者", nullptr },
    { u"出版社", nullptr },
    { u"書籍販売対象", nullptr },
    { u"書籍販売形態", nullptr },
    { u"書籍内容", nullptr },
    { u"定価", nullptr },
    { u"タイトル", nullptr },
    { u"アーティスト", u"アーティスト：" },
    { u"メーカー", nullptr },
    { u"商品名", nullptr },
    { u"分類名", nullptr },
    { u"賞味期限", u"賞味期限：" },
    { u"消費期限", u"消費期限：" },
    { u"有効期間", u"有効期間：" },
    { u"コメント", nullptr },
    { u"プレイリスト", u"プレイリスト：" },
    { u"トラック", nullptr },
};

namespace {

using Text = std::u16string;
constexpr auto npos = Text::npos;

constexpr char16_t kColon[] = u"：";
constexpr char16_t kSummarySpace[] = u"　";

// ASCII letters only: element names of the header are ASCII, and positions must not move.
Text LowerAscii(const Text& text)
{
    Text lower = text;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    return lower;
}

void AppendField(LookupResult& out, const ProductField& field, const char16_t* prefix, bool toSummary)
{
    out.details += field.name;
    out.details += kColon;
    out.details += field.text;
    out.details += u"\r\n";
    if (!toSummary) return;
    if (prefix) out.summary += prefix;
    out.summary += field.text;
    out.summary += kSummarySpace;
}

} // namespace

// In a lower-case copy: the first "<name>", else the first "<name "; its start tag's ">"
// must not follow a "/"; the content runs to the next "</name>". Case is kept in the result.
CString ElementContent(const CString& text, std::u16string_view name)
{
    const Text& original = text.str();
    // The copy has the same length as the original, so positions found in it also hold there.
    const Text lower = LowerAscii(original);
    const Text open = u"<" + Text(name);
    std::size_t start = lower.find(open + u">");
    if (start == npos) start = lower.find(open + u" ");
    if (start == npos) return CString();
    const std::size_t close = lower.find(u'>', start);
    if (close == npos || lower[close - 1] == u'/') return CString();
    const std::size_t end = lower.find(u"</" + Text(name) + u">", close + 1);
    if (end == npos) return CString();
    return CString(original.substr(close + 1, end - close - 1));
}

std::vector<ProductField> ScanProductFields(const CString& item)
{
    const Text& s = item.str();
    std::vector<ProductField> fields;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != u'<') continue;
        if (i + 1 < s.size() && s[i + 1] == u'/') continue;
        const std::size_t close = s.find(u'>', i);
        if (close == npos) break;
        // An element such as <空/> yields no field, and the scan goes on behind its "<".
        if (s[close - 1] == u'/') continue;
        // Attributes are cut off: <分類名 code="12"> gives the name 分類名.
        std::size_t nameEnd = s.find(u' ', i);
        if (nameEnd == npos || nameEnd > close) nameEnd = close;
        const Text name = s.substr(i + 1, nameEnd - i - 1);
        const Text endTag = u"</" + name + u">";
        const std::size_t end = s.find(endTag, close + 1);
        // A start tag without an end tag ends the scan; the fields found before it are kept.
        if (end == npos) break;
        // The element's own text: nested elements are left out whole.
        Text own;
        // For 冷やして<注記>冷蔵</注記>どうぞ the loop copies 冷やして, jumps from <注記> to behind </注記> and copies
        // どうぞ, so own is 冷やしてどうぞ.
        for (std::size_t j = close + 1; j < end;) {
            if (s[j] != u'<') {
                own += s[j++];
                continue;
            }
            const std::size_t nestedClose = s.find(u'>', j);
            // A "<" without a ">" before the end tag counts as text, together with all that
            // follows it.
            if (nestedClose == npos || nestedClose >= end) {
                own += s.substr(j, end - j);
                break;
            }
            const bool closing = j + 1 < s.size() && s[j + 1] == u'/';
            if (closing || s[nestedClose - 1] == u'/') {
                j = nestedClose + 1;
                continue;
            }
            std::size_t nestedNameEnd = s.find(u' ', j);
            if (nestedNameEnd == npos || nestedNameEnd > nestedClose) nestedNameEnd = nestedClose;
            const Text nestedEnd = u"</" + s.substr(j + 1, nestedNameEnd - j - 1) + u">";
            const std::size_t nestedEndAt = s.find(nestedEnd, nestedClose + 1);
            // If the nested element has no end tag inside the parent, only its start tag is
            // skipped and the text behind it still counts.
            j = nestedEndAt == npos || nestedEndAt >= end ? nestedClose + 1 : nestedEndAt + nestedEnd.size();
        }
        fields.push_back({ CString(name), CString(own) });
        // On from the start tag: nested elements become fields of their own.
        i = close;
    }
    return fields;
}

// Within one declaration the first encoding=" after a space decides, but every declaration in the
// bytes is looked at and one naming utf-8 is enough.
bool DeclaresUtf8(std::string_view bytes)
{
    bool utf8 = false;
    for (std::size_t at = bytes.find("<?xml"); at != std::string_view::npos;
         at = bytes.find("<?xml", at + 1)) {
        const std::size_t end = bytes.find('>', at);
        const std::string_view declaration
            = bytes.substr(at + 5, end == std::string_view::npos ? end : end - at - 5);
        for (std::size_t blank = declaration.find(' '); blank != std::string_view::npos;
             blank = declaration.find(' ', blank + 1)) {
            const std::string_view rest = declaration.substr(blank + 1);
            if (!rest.starts_with("encoding=\"")) continue;
            if (rest.substr(10).starts_with("utf-8\"")) utf8 = true;
            break;
        }
    }
    return utf8;
}

LookupResult ParseLookupAnswer(std::string_view bytes)
{
    LookupResult out;
    // Cut at a zero byte, as the answer is read as a C string.
    bytes = bytes.substr(0, bytes.find('\0'));
    const CString text(MbToWide(bytes, DeclaresUtf8(bytes) ? CP_UTF8 : CP_ACP));
    const CString header = ElementContent(text, u"header");
    if (header.IsEmpty()) return out;
    const CString status = ElementContent(header, u"statuscode");
    const CString count = ElementContent(header, u"count");
    // Both values are compared as exact text: "00" or "0 " is no success, while a missing count is
    // empty, not "0", and passes.
    if (status.str() != u"0" || count.str() == u"0") return out;
    const CString item = ElementContent(text, u"item");
    if (item.IsEmpty()) return out;

    std::vector<ProductField> fields = ScanProductFields(item);
    // Marks the fields a label has taken, so that the last loop adds just the rest. Fields sharing
    // a name are written together, in document order.
    std::vector<bool> shown(fields.size(), false);
    for (const ProductFieldLabel& label : ProductFieldLabels)
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!shown[i] && fields[i].name.str() == label.label) {
                AppendField(out, fields[i], label.summaryPrefix, true);
                shown[i] = true;
            }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!shown[i]) AppendField(out, fields[i], nullptr, false);
    // An item with content but no child elements also gets here: result 0 with both texts empty.
    out.result = 0;
    return out;
}

} // namespace labelvoice
