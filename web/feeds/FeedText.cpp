/*
 * Cleans feed text in one pass over its UTF-16 units, with a flag that tells whether the pass is
 * inside a tag. Outside tags, an "&" is first measured as a whole reference, then decoded by
 * number or by table and written back as UTF-16. Zero stands for "no character" throughout, so a
 * reference that fails to decode adds nothing. Decoded characters are not scanned again: "&lt;"
 * gives a plain "<" and opens no tag.
 */
#include "FeedText.h"

#include <string_view>

#include "HtmlEntities.h"

namespace {

constexpr char32_t kNoCharacter = 0;

bool IsNameCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int DigitValue(char16_t c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9') value = c - u'0';
    if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
    // Letters are valued as hex whatever the base, and this test refuses them in decimal: "a" is
    // 10, not below 10, so -1.
    return value < base ? value : -1;
}

// The code of "#123" or "#x7B"; 0 for anything else in the digits or a value that is no
// character.
char32_t NumericCode(std::u16string_view body)
{
    int base = 10;
    body.remove_prefix(1);
    if (!body.empty() && (body[0] == u'x' || body[0] == u'X')) {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty()) return kNoCharacter;
    char32_t code = 0;
    for (char16_t c : body) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return kNoCharacter;
        code = code * base + digit;
        // Tested at each digit, so a long run of digits stops here before the 32-bit value can
        // wrap.
        if (code > 0x10FFFF) return kNoCharacter;
    }
    // Half of a surrogate pair alone would make the output ill-formed UTF-16.
    if (code >= 0xD800 && code <= 0xDFFF) return kNoCharacter;
    return code;
}

char32_t NamedCode(std::u16string_view reference)
{
    // The names are compared with the whole reference, "&" and ";" included; a null or empty name
    // ends the table.
    for (const HtmlEntity* e = g_HtmlEntities; e->name && *e->name; ++e)
        if (reference == e->name) return e->code;
    return kNoCharacter;
}

void AppendCode(std::u16string& out, char32_t code)
{
    if (code == kNoCharacter) return;
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // U+1F600 leaves 0xF600 here, whose top bits 0x3D and low bits 0x200 give the pair D83D DE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

// Length of the reference at text[at] ("&" to ";" inclusive), or 0 when no reference
// starts there.
size_t ReferenceLength(std::u16string_view text, size_t at)
{
    const size_t semicolon = text.find(u';', at + 1);
    if (semicolon == std::u16string_view::npos || semicolon == at + 1) return 0;
    for (size_t i = at + 1; i < semicolon; ++i) {
        if (!IsNameCharacter(text[i]) && !(i == at + 1 && text[i] == u'#')) return 0;
    }
    return semicolon - at + 1;
}

} // namespace

void StoreFeedText(CString& field, const CString& text)
{
    const std::u16string_view in(text.str());
    std::u16string out;
    out.reserve(in.size());
    bool inTag = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (c == u'<' || c == u'>') {
            // A "<" with no ">" after it drops the rest of this text; the next call starts outside
            // a tag again.
            inTag = c == u'<';
            continue;
        }
        if (inTag) continue;
        const size_t length = c == u'&' ? ReferenceLength(in, i) : 0;
        if (length == 0) {
            out += c;
            continue;
        }
        const std::u16string_view reference = in.substr(i, length);
        AppendCode(
            out, reference[1] == u'#' ? NumericCode(reference.substr(1, length - 2)) : NamedCode(reference));
        // One less than the length, because the loop's own step adds the last unit.
        i += length - 1;
    }
    field += CString(out);
}
