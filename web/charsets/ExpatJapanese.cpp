// The expat hook for feeds declared as EUC-JP or Shift_JIS.
#include "ExpatJapanese.h"

#include "JapaneseCharsets.h"
#include "JisCodes.h"

using charsets::Byte;

namespace {

// Only `a` is lowered, so `b` must already be in lower case: "EUC-JP" equals "euc-jp" only with
// the capitals in `a`.
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        if (x != *b) return false;
    }
    // Both must end together; "euc" stops at the "-" of "euc-jp" and is unequal.
    return *a == *b;
}

// Bytes that stand for themselves in both encodings.
void MapAsciiBytes(int* map)
{
    // Expat sets the whole map to -1, meaning malformed, before it calls the handler, so the
    // control bytes left out here stay refused.
    map[0x09] = 0x09;
    map[0x0A] = 0x0A;
    map[0x0D] = 0x0D;
    for (int b = 0x20; b <= 0x7E; ++b)
        map[b] = b;
}

void MapRange(int* map, int from, int to, int value)
{
    for (int b = from; b <= to; ++b)
        map[b] = value;
}

// In expat's map a value of -n marks the first byte of an n-byte sequence, which expat then passes
// to `convert`.
constexpr int kTwoByteLead = -2;

// 0x8F gets no entry, so a three-byte JIS X 0212 character is an invalid token to the parser.
void MapEucJp(XML_Encoding* info)
{
    MapAsciiBytes(info->map);
    info->map[0x8E] = kTwoByteLead;
    MapRange(info->map, 0xA1, 0xFE, kTwoByteLead);
    info->convert = ExpatEucJpConvert;
}

void MapShiftJis(XML_Encoding* info)
{
    MapAsciiBytes(info->map);
    MapRange(info->map, 0x81, 0x9F, kTwoByteLead);
    // Half-width katakana are single bytes here and need no call to the converter: 0xB1 maps
    // straight to U+FF71.
    for (int b = 0xA1; b <= 0xDF; ++b)
        info->map[b] = 0xFF61 + (b - 0xA1);
    MapRange(info->map, 0xE0, 0xFC, kTwoByteLead);
    info->convert = ExpatSjisConvert;
}

bool IsSjisTrail(unsigned b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

} // namespace

int XMLCALL ExpatUnknownEncodingHandler(void*, const XML_Char* name, XML_Encoding* info)
{
    if (!name || !info) return 0;
    if (EqualsIgnoringCase(name, "euc-jp"))
        MapEucJp(info);
    else if (EqualsIgnoringCase(name, "shift_jis"))
        MapShiftJis(info);
    else
        return 0;
    info->data = nullptr;
    info->release = nullptr;
    return 1;
}

int XMLCALL ExpatEucJpConvert(void*, const char* s)
{
    if (!s) return 0;
    // expat hands over exactly the two bytes the map announced.
    return EucJpCharToUnicode(s, s + 2, nullptr);
}

int XMLCALL ExpatSjisConvert(void*, const char* s)
{
    if (!s) return 0;
    unsigned b1 = Byte(s[0]);
    // The map already settles single bytes during a parse; a direct call gets the same values here
    // without the second byte being read.
    if (b1 < 0x80) return static_cast<int>(b1);
    if (b1 >= 0xA1 && b1 <= 0xDF) return 0xFF61 + static_cast<int>(b1 - 0xA1);
    if (!IsSjisLeadByte(b1)) return 0;
    unsigned b2 = Byte(s[1]);
    if (!IsSjisTrail(b2)) return 0; // a broken pair is no character, whatever its arithmetic
    unsigned row, cell;
    if (b2 >= 0x9F) {
        // The upper trail range holds the even rows: 0x82 0xA0 gives row 0xA4 and cell 0xA2, which
        // JisToUnicode cuts to 0x24 and 0x22.
        row = 2 * b1 - (b1 >= 0xE0 ? 0xE0 : 0x60);
        cell = b2 + 2;
    } else {
        // Odd rows: 0x83 0x41 gives 0xA5 and 0xA2, so 0x25 and 0x22. Trails from 0x80 add one less
        // because 0x7F is skipped. Leads from 0xF0 up land outside the 94 rows and give 0.
        row = 2 * b1 - (b1 >= 0xE0 ? 0xE1 : 0x61);
        cell = b2 + (b2 < 0x7F ? 0x61 : 0x60);
    }
    return charsets::JisToUnicode(row, cell);
}
