// The kana table of the Japanese back-translation: 168 rows of 10 bytes, half-width katakana
// (Shift-JIS) and the braille ASCII that gives them, in lookup order; the "$$$" row ends it.
// Rows 0 and 1 (the two marks alone) are never looked up. Longer braille precedes the shorter
// braille it begins with, so the first row that matches is the longest.
#pragma once

#include <cstddef>

namespace daisy {

// Two plain char arrays, so a row holds no pointers and can be built at compile time. Each field
// has room for four bytes and the NUL at which KanaLookup.cpp stops reading. Row 7, for instance,
// is D8 AE 00 00 00 for ﾘｮ, then 40 4A 00 00 00 for "@J".
struct KanaRow {
    char kana[5]; // NUL-terminated Shift-JIS, 1 to 3 half-width characters
    char braille[5]; // NUL-terminated braille ASCII, 1 to 3 cells
};
// Members of type char need no padding, so the size is 5 + 5. Widening a field or adding another
// stops the build here.
static_assert(sizeof(KanaRow) == 10);

// A row from the kana as UTF-8 (readable here), stored as Shift-JIS half-width katakana
// (U+FF61..U+FF9F are the bytes 0xA1..0xDF).
template <std::size_t K, std::size_t B>
consteval KanaRow KanaRowOf(const char8_t (&kana)[K], const char (&braille)[B])
{
    // B counts the terminating NUL of the literal, so 5 means four cells and the NUL, which is all
    // the field can hold. The longest braille in the table, "$$$", has B = 4.
    static_assert(B <= 5, "braille of at most 4 bytes");
    // Starts out all zero, and neither loop below writes a terminator: the bytes they leave
    // untouched are what ends both strings.
    KanaRow row {};
    std::size_t out = 0;
    // Here i walks the UTF-8 source and out the Shift-JIS result, and they move at different
    // speeds: a katakana takes three source bytes and gives one. K includes the NUL, so the loop
    // stops before it. For ﾋﾟｮ, K is 10 and out ends at 3.
    for (std::size_t i = 0; i + 1 < K; ++out) {
        // Index 4 is kept for the NUL. The function is consteval, so a row that reaches a throw
        // fails to compile and no check is left for run time.
        if (out >= 4) throw "kana too long";
        const unsigned char c = kana[i];
        // ASCII is copied as it stands; in this table just the "$$$" end row takes this path. The
        // continue still runs ++out in the loop header, so only i is advanced here.
        if (c < 0x80) {
            row.kana[out] = static_cast<char>(c);
            ++i;
            continue;
        }
        // EF is the UTF-8 lead byte of U+F000 to U+FFFF, where the half-width katakana lie. With i
        // + 3 < K both continuation bytes come before the NUL, so the next line cannot read past
        // the literal.
        if (c != 0xEF || i + 3 >= K) throw "not a half-width katakana";
        // Joins the low six bits of each continuation byte to the F that the lead byte stands for.
        // ﾝ is EF BE 9D: 3E shifted left by six gives F80, 1D is added, and the code is FF9D.
        const unsigned code = 0xF000u | ((kana[i + 1] & 0x3Fu) << 6) | (kana[i + 2] & 0x3Fu);
        // The lead byte EF also begins other characters, such as the full-width letters. Without
        // this range check a full-width A, U+FF21, would be stored as 61, a plain "a".
        if (code < 0xFF61 || code > 0xFF9F) throw "not a half-width katakana";
        // Both ranges run in the same order, so a fixed offset converts them: for ﾝ, FF9D - FF61 =
        // 3C, and 3C + A1 = DD. Where char is signed the stored value is negative, so code that
        // uses it as a number or an index has to go through unsigned char.
        row.kana[out] = static_cast<char>(code - 0xFF61 + 0xA1);
        i += 3;
    }
    // Copies the cells without the NUL and without changing their case. Upper-casing is left to
    // the keys in KanaLookup.cpp, so code that reads the table directly sees the lower-case cell
    // of row 142.
    for (std::size_t i = 0; i + 1 < B; ++i)
        row.braille[i] = braille[i];
    return row;
}

// Row 142 is typed as given, with a lower-case cell; lines are upper-cased before lookup and
// the lookup matches every row upper-cased, so that row gives ｳﾞ for "C.
inline constexpr KanaRow kKanaTable[168] = {
    KanaRowOf(u8"ﾟ", ","), // 0
    KanaRowOf(u8"ﾞ", "\""), // 1
    KanaRowOf(u8"ﾝ", "0"), // 2
    KanaRowOf(u8"ﾜ", "'"), // 3
    KanaRowOf(u8"ﾛ", "J"), // 4
    KanaRowOf(u8"ﾚ", "G"), // 5
    KanaRowOf(u8"ﾙ", "D"), // 6
    KanaRowOf(u8"ﾘｮ", "@J"), // 7
    KanaRowOf(u8"ﾘｭ", "@D"), // 8
    KanaRowOf(u8"ﾘｬ", "@E"), // 9
    KanaRowOf(u8"ﾘ", "H"), // 10
    KanaRowOf(u8"ﾗ", "E"), // 11
    KanaRowOf(u8"ﾖ", ">"), // 12
    KanaRowOf(u8"ﾕ", "+"), // 13
    KanaRowOf(u8"ﾔ", "/"), // 14
    KanaRowOf(u8"ﾓ", ")"), // 15
    KanaRowOf(u8"ﾒ", "="), // 16
    KanaRowOf(u8"ﾑ", "Y"), // 17
    KanaRowOf(u8"ﾐｮ", "@)"), // 18
    KanaRowOf(u8"ﾐｭ", "@Y"), // 19
    KanaRowOf(u8"ﾐｬ", "@Z"), // 20
    KanaRowOf(u8"ﾐ", "("), // 21
    KanaRowOf(u8"ﾏ", "Z"), // 22
    KanaRowOf(u8"ﾎﾟ", ",!"), // 23
    KanaRowOf(u8"ﾎﾞ", "\"!"), // 24
    KanaRowOf(u8"ﾎ", "!"), // 25
    KanaRowOf(u8"ﾍﾟ", ",&"), // 26
    KanaRowOf(u8"ﾍﾞ", "\"&"), // 27
    KanaRowOf(u8"ﾍ", "&"), // 28
    KanaRowOf(u8"ﾌﾟ", ",X"), // 29
    KanaRowOf(u8"ﾌﾞ", "\"X"), // 30
    KanaRowOf(u8"ﾌｭ", ".+"), // 31
    KanaRowOf(u8"ﾌｫ", "5!"), // 32
    KanaRowOf(u8"ﾌｪ", "5&"), // 33
    KanaRowOf(u8"ﾌｨ", "5V"), // 34
    KanaRowOf(u8"ﾌｧ", "5U"), // 35
    KanaRowOf(u8"ﾌ", "X"), // 36
    KanaRowOf(u8"ﾋﾟｮ", ".!"), // 37
    KanaRowOf(u8"ﾋﾟｭ", ".X"), // 38
    KanaRowOf(u8"ﾋﾟｬ", ".U"), // 39
    KanaRowOf(u8"ﾋﾟ", ",V"), // 40
    KanaRowOf(u8"ﾋﾞｮ", "^!"), // 41
    KanaRowOf(u8"ﾋﾞｭ", "^X"), // 42
    KanaRowOf(u8"ﾋﾞｬ", "^U"), // 43
    KanaRowOf(u8"ﾋﾞ", "\"V"), // 44
    KanaRowOf(u8"ﾋｮ", "@!"), // 45
    KanaRowOf(u8"ﾋｭ", "@X"), // 46
    KanaRowOf(u8"ﾋｬ", "@U"), // 47
    KanaRowOf(u8"ﾋｪ", "@&"), // 48
    KanaRowOf(u8"ﾋ", "V"), // 49
    KanaRowOf(u8"ﾊﾟ", ",U"), // 50
    KanaRowOf(u8"ﾊﾞ", "\"U"), // 51
    KanaRowOf(u8"ﾊ", "U"), // 52
    KanaRowOf(u8"ﾉ", "S"), // 53
    KanaRowOf(u8"ﾈ", "P"), // 54
    KanaRowOf(u8"ﾇ", "M"), // 55
    KanaRowOf(u8"ﾆｮ", "@S"), // 56
    KanaRowOf(u8"ﾆｭ", "@M"), // 57
    KanaRowOf(u8"ﾆｬ", "@K"), // 58
    KanaRowOf(u8"ﾆｪ", "@P"), // 59
    KanaRowOf(u8"ﾆ", "L"), // 60
    KanaRowOf(u8"ﾅ", "K"), // 61
    KanaRowOf(u8"ﾄﾞｩ", "4N"), // 62
    KanaRowOf(u8"ﾄﾞ", "\"T"), // 63
    KanaRowOf(u8"ﾄｩ", "5N"), // 64
    KanaRowOf(u8"ﾄ", "T"), // 65
    KanaRowOf(u8"ﾃﾞｭ", "_N"), // 66
    KanaRowOf(u8"ﾃﾞｨ", "^R"), // 67
    KanaRowOf(u8"ﾃﾞ", "\"Q"), // 68
    KanaRowOf(u8"ﾃｨ", "@R"), // 69
    KanaRowOf(u8"ﾃ", "Q"), // 70
    KanaRowOf(u8"ﾂﾞ", "\"N"), // 71
    KanaRowOf(u8"ﾂｭ", ".N"), // 72
    KanaRowOf(u8"ﾂｫ", "5T"), // 73
    KanaRowOf(u8"ﾂｪ", "5Q"), // 74
    KanaRowOf(u8"ﾂｨ", "5R"), // 75
    KanaRowOf(u8"ﾂｧ", "5O"), // 76
    KanaRowOf(u8"ﾂ", "N"), // 77
    KanaRowOf(u8"ﾁﾞｮ", "^T"), // 78
    KanaRowOf(u8"ﾁﾞｭ", "^N"), // 79
    KanaRowOf(u8"ﾁﾞｬ", "^O"), // 80
    KanaRowOf(u8"ﾁﾞｪ", "^Q"), // 81
    KanaRowOf(u8"ﾁﾞ", "\"R"), // 82
    KanaRowOf(u8"ﾁｮ", "@T"), // 83
    KanaRowOf(u8"ﾁｭ", "@N"), // 84
    KanaRowOf(u8"ﾁｬ", "@O"), // 85
    KanaRowOf(u8"ﾁｪ", "@Q"), // 86
    KanaRowOf(u8"ﾁ", "R"), // 87
    KanaRowOf(u8"ﾀﾞ", "\"O"), // 88
    KanaRowOf(u8"ﾀ", "O"), // 89
    KanaRowOf(u8"ｿﾞ", "\"W"), // 90
    KanaRowOf(u8"ｿ", "W"), // 91
    KanaRowOf(u8"ｾﾞ", "\"]"), // 92
    KanaRowOf(u8"ｾ", "]"), // 93
    KanaRowOf(u8"ｽﾞｨ", "^\\"), // 94
    KanaRowOf(u8"ｽﾞ", "\"?"), // 95
    KanaRowOf(u8"ｽｨ", "@\\"), // 96
    KanaRowOf(u8"ｽ", "?"), // 97
    KanaRowOf(u8"ｼﾞｮ", "^W"), // 98
    KanaRowOf(u8"ｼﾞｭ", "^?"), // 99
    KanaRowOf(u8"ｼﾞｬ", "^:"), // 100
    KanaRowOf(u8"ｼﾞｪ", "^]"), // 101
    KanaRowOf(u8"ｼﾞ", "\"\\"), // 102
    KanaRowOf(u8"ｼｮ", "@W"), // 103
    KanaRowOf(u8"ｼｭ", "@?"), // 104
    KanaRowOf(u8"ｼｬ", "@:"), // 105
    KanaRowOf(u8"ｼｪ", "@]"), // 106
    KanaRowOf(u8"ｼ", "\\"), // 107
    KanaRowOf(u8"ｻﾞ", "\":"), // 108
    KanaRowOf(u8"ｻ", ":"), // 109
    KanaRowOf(u8"ｺﾞ", "\"["), // 110
    KanaRowOf(u8"ｺ", "["), // 111
    KanaRowOf(u8"ｹﾞ", "\"$"), // 112
    KanaRowOf(u8"ｹ", "$"), // 113
    KanaRowOf(u8"ｸﾞｫ", "4["), // 114
    KanaRowOf(u8"ｸﾞｪ", "4$"), // 115
    KanaRowOf(u8"ｸﾞｨ", "4<"), // 116
    KanaRowOf(u8"ｸﾞｧ", "4*"), // 117
    KanaRowOf(u8"ｸﾞ", "\"%"), // 118
    KanaRowOf(u8"ｸｫ", "5["), // 119
    KanaRowOf(u8"ｸｪ", "5$"), // 120
    KanaRowOf(u8"ｸｨ", "5<"), // 121
    KanaRowOf(u8"ｸｧ", "5*"), // 122
    KanaRowOf(u8"ｸ", "%"), // 123
    KanaRowOf(u8"ｷﾞｮ", "^["), // 124
    KanaRowOf(u8"ｷﾞｭ", "^%"), // 125
    KanaRowOf(u8"ｷﾞｬ", "^*"), // 126
    KanaRowOf(u8"ｷﾞ", "\"<"), // 127
    KanaRowOf(u8"ｷｮ", "@["), // 128
    KanaRowOf(u8"ｷｭ", "@%"), // 129
    KanaRowOf(u8"ｷｬ", "@*"), // 130
    KanaRowOf(u8"ｷｪ", "@$"), // 131
    KanaRowOf(u8"ｷ", "<"), // 132
    KanaRowOf(u8"ｶﾞ", "\"*"), // 133
    KanaRowOf(u8"ｶ", "*"), // 134
    KanaRowOf(u8"ｵ", "I"), // 135
    KanaRowOf(u8"ｴ", "F"), // 136
    KanaRowOf(u8"ｳﾞｭ", "_+"), // 137
    KanaRowOf(u8"ｳﾞｫ", "4!"), // 138
    KanaRowOf(u8"ｳﾞｪ", "4&"), // 139
    KanaRowOf(u8"ｳﾞｨ", "4V"), // 140
    KanaRowOf(u8"ｳﾞｧ", "4U"), // 141
    KanaRowOf(u8"ｳﾞ", "\"c"), // 142
    KanaRowOf(u8"ｳｫ", "5I"), // 143
    KanaRowOf(u8"ｳｪ", "5F"), // 144
    KanaRowOf(u8"ｳｨ", "5B"), // 145
    KanaRowOf(u8"ｳｧ", "\"6"), // 146
    KanaRowOf(u8"ｳ", "C"), // 147
    KanaRowOf(u8"ｲｪ", "@F"), // 148
    KanaRowOf(u8"ｲ", "B"), // 149
    KanaRowOf(u8"ｱ", "A"), // 150
    KanaRowOf(u8"ｰ", "3"), // 151
    KanaRowOf(u8"ｯ", "1"), // 152
    KanaRowOf(u8"ｮ", ">"), // 153
    KanaRowOf(u8"ｭ", "+"), // 154
    KanaRowOf(u8"ｬ", "/"), // 155
    KanaRowOf(u8"ｫ", "I"), // 156
    KanaRowOf(u8"ｪ", "F"), // 157
    KanaRowOf(u8"ｩ", "C"), // 158
    KanaRowOf(u8"ｨ", "B"), // 159
    KanaRowOf(u8"ｧ", "A"), // 160
    KanaRowOf(u8"ｦ", "9"), // 161
    KanaRowOf(u8"･", "\""), // 162
    KanaRowOf(u8"､", ";"), // 163
    KanaRowOf(u8"｣", "-"), // 164
    KanaRowOf(u8"｢", "-"), // 165
    KanaRowOf(u8"｡", "4"), // 166
    KanaRowOf(u8"$$$", "$$$"), // 167
};

} // namespace daisy
