// EUC-JP decoding, one character at a time and whole texts.
#include "JapaneseCharsets.h"
#include "JisCodes.h"

using charsets::Byte;

char16_t EucJpCharToUnicode(const char* text, const char* end, const char** next)
{
    if (next) *next = text;
    if (!text || text >= end) return 0;
    unsigned b1 = Byte(text[0]);
    char16_t result = 0;
    int length = 1;
    if (b1 < 0x80) {
        result = static_cast<char16_t>(b1);
    } else if (end - text >= 2) {
        unsigned b2 = Byte(text[1]);
        length = 2;
        if (b1 == 0x8E)
            result = (b2 >= 0xA1 && b2 <= 0xDF) ? static_cast<char16_t>(0xFF61 + (b2 - 0xA1)) : 0;
        else if (b2 >= 0x80) // a lead byte before an ASCII byte is broken: the ASCII byte stays
            result = charsets::JisToUnicode(b1, b2);
    }
    if (result && next) *next = text + length;
    return result;
}

char16_t EucJpCharToUnicode(const char* text, const char** next)
{
    if (!text) {
        if (next) *next = text;
        return 0;
    }
    // Never more than two bytes, and never the byte after the terminating zero.
    const char* end = text + (text[0] == 0 ? 0 : text[1] == 0 ? 1 : 2);
    return EucJpCharToUnicode(text, end, next);
}

int EucJpSkipLength(const char* text, const char* end)
{
    if (!text || text >= end) return 0;
    if (Byte(text[0]) != 0x8F) return 1;
    int length = 1;
    while (length < 3 && text + length < end && Byte(text[length]) >= 0xA1 && Byte(text[length]) <= 0xFE)
        ++length;
    return length;
}

std::u16string EucJpToUnicode(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* next;
        char16_t c = EucJpCharToUnicode(p, end, &next);
        if (next != p) {
            out += c;
            p = next;
        } else {
            p += EucJpSkipLength(p, end);
        }
    }
    return out;
}
