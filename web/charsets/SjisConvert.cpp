// ISO-2022-JP and EUC-JP texts to Shift-JIS, and single Shift-JIS characters to JIS and
// EUC-JP bytes.
#include "JapaneseCharsets.h"
#include "JisCodes.h"

#include <cstdlib>
#include <cstring>

using charsets::Byte;

namespace {

constexpr unsigned kEsc = 0x1B;

enum class Iso2022Mode { Single, Kanji, Katakana };

// Runs `step` over a zero-terminated text into a new result: `step` converts the unit at p,
// moving p and o on, and returns false where a cut pair ends the conversion. Every step
// writes at most one byte per byte read, so the result stays well inside the 2n + 2 bytes
// callers have always been given.
template <typename Step> char* ConvertText(const char* text, Step step)
{
    if (!text) return nullptr;
    std::size_t length = std::strlen(text);
    char* out = static_cast<char*>(std::malloc(2 * length + 2));
    if (!out) return nullptr;
    const char* p = text;
    const char* end = text + length;
    char* o = out;
    while (p < end && step(p, end, o)) { }
    *o = 0;
    return out;
}

// Reads the escape sequence at `p`; false when it is none of the known ones.
bool ReadEscape(const char* p, const char* end, Iso2022Mode& mode)
{
    if (end - p < 3) return false;
    char a = p[1], b = p[2];
    if (a == '$' && (b == '@' || b == 'B'))
        mode = Iso2022Mode::Kanji;
    else if (a == '(' && b == 'I')
        mode = Iso2022Mode::Katakana;
    else if (a == '(' && (b == 'B' || b == 'J'))
        mode = Iso2022Mode::Single;
    else
        return false;
    return true;
}

} // namespace

char* ConvertIso2022JpToSjis(const char* text)
{
    Iso2022Mode mode = Iso2022Mode::Single;
    return ConvertText(text, [&mode](const char*& p, const char* end, char*& o) {
        if (Byte(*p) == kEsc) {
            p += ReadEscape(p, end, mode) ? 3 : 1;
        } else if (mode == Iso2022Mode::Single) {
            *o++ = *p++;
        } else if (mode == Iso2022Mode::Katakana) {
            *o++ = static_cast<char>(Byte(*p++) + 0x80);
        } else if (end - p < 2) {
            return false;
        } else if (Byte(p[1]) == kEsc) {
            ++p; // half a pair before an escape sequence
        } else {
            charsets::JisPairToSjis(Byte(p[0]), Byte(p[1]), o);
            o += 2;
            p += 2;
        }
        return true;
    });
}

char* ConvertEucJpToSjis(const char* text)
{
    return ConvertText(text, [](const char*& p, const char* end, char*& o) {
        unsigned b = Byte(*p);
        if (b == 0x8E) {
            bool katakana = end - p >= 2 && Byte(p[1]) >= 0xA1 && Byte(p[1]) <= 0xDF;
            if (katakana) *o++ = p[1];
            p += katakana ? 2 : 1;
        } else if (b == 0x8F) {
            p += EucJpSkipLength(p, end);
        } else if (b < 0xA1) {
            *o++ = *p++;
        } else if (end - p < 2) {
            return false;
        } else if (Byte(p[1]) < 0xA1) {
            ++p; // a lead byte without its second byte: the next byte is read as itself
        } else {
            charsets::JisPairToSjis((b - 0x80) & 0xFF, (Byte(p[1]) - 0x80) & 0xFF, o);
            o += 2;
            p += 2;
        }
        return true;
    });
}

void SjisPairToJis(unsigned char& lead, unsigned char& trail)
{
    unsigned s1 = lead, s2 = trail;
    unsigned j1, j2;
    if (s2 >= 0x9F) {
        j1 = 2 * s1 - (s1 < 0xA0 ? 0xE0 : 0x160);
        j2 = s2 - 0x7E;
    } else {
        j1 = 2 * s1 - (s1 < 0xA0 ? 0xE1 : 0x161);
        j2 = s2 - 0x1F - (s2 >= 0x80 ? 1 : 0);
    }
    lead = static_cast<unsigned char>(j1);
    trail = static_cast<unsigned char>(j2);
}

void SjisPairToEucJp(unsigned char& lead, unsigned char& trail)
{
    SjisPairToJis(lead, trail);
    lead = static_cast<unsigned char>(lead + 0x80);
    trail = static_cast<unsigned char>(trail + 0x80);
}
