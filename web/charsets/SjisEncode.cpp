// UTF-16 to Shift-JIS by one table look-up a character.
#include "JapaneseCharsets.h"
#include "SjisTable.h"

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string Utf16ToShiftJis(std::u16string_view text)
{
    // Two bytes is the most a unit can take, so the writes below need no room check; the unused
    // tail is cut off at the end.
    std::string out(text.size() * 2, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint16_t code = UnicodeToSjis(text[i]);
        if (code < 0x100) {
            *o++ = static_cast<char>(code);
        } else if (code != kNoSjis) {
            *o++ = static_cast<char>(code >> 8);
            *o++ = static_cast<char>(code & 0xFF);
        } else {
            *o++ = '?';
            // The low half is skipped so that a surrogate pair yields one "?" instead of two. A
            // lone surrogate still gets its own "?".
            if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        }
    }
    out.resize(o - out.data());
    return out;
}
