/*
 * Converts characters through fixed tables: ASCII to full-width JIS codes and back, kana to
 * half-width bytes, and kana to a plain form and a vowel. It also names index kinds, tells which
 * are forward ones, and holds a list of numbered file names. The kana tables begin at low byte
 * 0x21, and each lookup checks its range before it indexes. The two ASCII maps are built on first
 * use, the reverse one from the forward one, so a change to the punctuation list reaches both.
 * Nothing changes after that, so the functions can be called in any order.
 */
#include "LexTables.h"

#include "LexTexts.h"

#include <array>

namespace lex {
namespace {

// The full-width forms of ASCII punctuation (digits and letters follow their rows).
struct FullWidthPair {
    unsigned char ascii;
    std::uint16_t code;
    // Characters marked true are left out of a Japanese search key when kDropSymbols is set.
    // Blank, !, #, $, %, &, @ and the backslash are marked false and stay.
    bool symbol;
};
// clang-format off
constexpr FullWidthPair kFullWidthPunctuation[] = {
    { 0x20, 0x2121, false }, { 0x21, 0x212A, false }, { 0x22, 0x2149, true }, { 0x23, 0x2174, false },
    { 0x24, 0x2170, false }, { 0x25, 0x2173, false }, { 0x26, 0x2175, false }, { 0x27, 0x2147, true },
    { 0x28, 0x214A, true }, { 0x29, 0x214B, true }, { 0x2A, 0x2176, true }, { 0x2B, 0x215C, true },
    { 0x2C, 0x2124, true }, { 0x2D, 0x215D, true }, { 0x2E, 0x2125, true }, { 0x2F, 0x213F, true },
    { 0x3A, 0x2127, true }, { 0x3B, 0x2128, true }, { 0x3C, 0x2163, true }, { 0x3D, 0x2161, true },
    { 0x3E, 0x2164, true }, { 0x3F, 0x2129, true }, { 0x40, 0x2177, false }, { 0x5B, 0x214E, true },
    { 0x5C, 0x216F, false }, { 0x5D, 0x214F, true }, { 0x5E, 0x2130, true }, { 0x5F, 0x2132, true },
    { 0x60, 0x2146, true }, { 0x7B, 0x2150, true }, { 0x7C, 0x2143, true }, { 0x7D, 0x2151, true },
    { 0x7E, 0x2141, true },
};
// clang-format on

// Half-width katakana by the kana's low byte 0x21-0x74: base byte, and 1 voiced, 2 semi-voiced,
// 3 the full-width katakana of ヮ ヰ ヱ (Shift-JIS 0x83 and the base byte).
struct HalfKana {
    // The half-width byte without its sound mark, or the second Shift-JIS byte when mark is 3.
    unsigned char base;
    unsigned char mark;
};
// clang-format off
constexpr HalfKana kHalfKana[0x54] = {
    { 0xA7, 0 }, { 0xB1, 0 }, { 0xA8, 0 }, { 0xB2, 0 }, { 0xA9, 0 }, { 0xB3, 0 }, { 0xAA, 0 }, { 0xB4, 0 },
    { 0xAB, 0 }, { 0xB5, 0 }, { 0xB6, 0 }, { 0xB6, 1 }, { 0xB7, 0 }, { 0xB7, 1 }, { 0xB8, 0 }, { 0xB8, 1 },
    { 0xB9, 0 }, { 0xB9, 1 }, { 0xBA, 0 }, { 0xBA, 1 }, { 0xBB, 0 }, { 0xBB, 1 }, { 0xBC, 0 }, { 0xBC, 1 },
    { 0xBD, 0 }, { 0xBD, 1 }, { 0xBE, 0 }, { 0xBE, 1 }, { 0xBF, 0 }, { 0xBF, 1 }, { 0xC0, 0 }, { 0xC0, 1 },
    { 0xC1, 0 }, { 0xC1, 1 }, { 0xAF, 0 }, { 0xC2, 0 }, { 0xC2, 1 }, { 0xC3, 0 }, { 0xC3, 1 }, { 0xC4, 0 },
    { 0xC4, 1 }, { 0xC5, 0 }, { 0xC6, 0 }, { 0xC7, 0 }, { 0xC8, 0 }, { 0xC9, 0 }, { 0xCA, 0 }, { 0xCA, 1 },
    { 0xCA, 2 }, { 0xCB, 0 }, { 0xCB, 1 }, { 0xCB, 2 }, { 0xCC, 0 }, { 0xCC, 1 }, { 0xCC, 2 }, { 0xCD, 0 },
    { 0xCD, 1 }, { 0xCD, 2 }, { 0xCE, 0 }, { 0xCE, 1 }, { 0xCE, 2 }, { 0xCF, 0 }, { 0xD0, 0 }, { 0xD1, 0 },
    { 0xD2, 0 }, { 0xD3, 0 }, { 0xAC, 0 }, { 0xD4, 0 }, { 0xAD, 0 }, { 0xD5, 0 }, { 0xAE, 0 }, { 0xD6, 0 },
    { 0xD7, 0 }, { 0xD8, 0 }, { 0xD9, 0 }, { 0xDA, 0 }, { 0xDB, 0 }, { 0x8E, 3 }, { 0xDC, 0 }, { 0x90, 3 },
    { 0x91, 3 }, { 0xA6, 0 }, { 0xDD, 0 }, { 0xB3, 1 },
};
// clang-format on

// Folded kana and vowel, by low byte from 0x21 to 0x76.
// clang-format off
constexpr std::uint8_t kFold[0x56] = {
    0x22, 0x22, 0x24, 0x24, 0x26, 0x26, 0x28, 0x28, 0x2A, 0x2A, // ぁ-お
    0x2B, 0x2B, 0x2D, 0x2D, 0x2F, 0x2F, 0x31, 0x31, 0x33, 0x33, // か-ご
    0x35, 0x35, 0x37, 0x37, 0x39, 0x39, 0x3B, 0x3B, 0x3D, 0x3D, // さ-ぞ
    0x3F, 0x3F, 0x41, 0x41, 0x44, 0x44, 0x44, 0x46, 0x46, 0x48, 0x48, // た-ど
    0x4A, 0x4B, 0x4C, 0x4D, 0x4E, // な-の
    0x4F, 0x4F, 0x4F, 0x52, 0x52, 0x52, 0x55, 0x55, 0x55, 0x58, 0x58, 0x58, 0x5B, 0x5B, 0x5B, // は-ぽ
    0x5E, 0x5F, 0x60, 0x61, 0x62, // ま-も
    0x64, 0x64, 0x66, 0x66, 0x68, 0x68, // ゃ-よ
    0x69, 0x6A, 0x6B, 0x6C, 0x6D, // ら-ろ
    0x6F, 0x6F, 0x70, 0x71, 0x72, 0x73, // ゎ-ん
    0x26, 0x2B, 0x31, // ヴ ヵ ヶ
};
// clang-format on
constexpr std::uint8_t kA = 0x22, kI = 0x24, kU = 0x26, kE = 0x28, kO = 0x2A, kN = 0x73;
// clang-format off
constexpr std::uint8_t kVowel[0x56] = {
    kA, kA, kI, kI, kU, kU, kE, kE, kO, kO, // ぁ-お
    kA, kA, kI, kI, kU, kU, kE, kE, kO, kO, // か-ご
    kA, kA, kI, kI, kU, kU, kE, kE, kO, kO, // さ-ぞ
    kA, kA, kI, kI, kU, kU, kU, kE, kE, kO, kO, // た-ど
    kA, kI, kU, kE, kO, // な-の
    kA, kA, kA, kI, kI, kI, kU, kU, kU, kE, kE, kE, kO, kO, kO, // は-ぽ
    kA, kI, kU, kE, kO, // ま-も
    kA, kA, kU, kU, kO, kO, // ゃ-よ
    kA, kI, kU, kE, kO, // ら-ろ
    kA, kA, kI, kE, kO, kN, // ゎ-ん
    kU, kA, kE, // ヴ ヵ ヶ
};
// clang-format on

struct KindRange {
    // Both ends belong to the range, and a single kind has the same value twice.
    int first;
    int last;
    // Holds its own line end and goes through SjOf before it is handed out.
    const char* name;
    bool forward;
};
// The ranges do not overlap, so the order of rows does not affect a lookup. Values in the gaps,
// such as 0x0D, have no row.
constexpr KindRange kKindNames[] = {
    { 0x00, 0x00, "本文\n", false },
    { 0x01, 0x01, "メニュー\n", false },
    { 0x02, 0x02, "著作権表示\n", false },
    { 0x03, 0x03, "条件検索見出し\n", false },
    { 0x04, 0x04, "前方一致（かな）見出し\n", true },
    { 0x05, 0x05, "前方一致見出し\n", true },
    { 0x06, 0x06, "後方一致（かな）見出し\n", false },
    { 0x07, 0x07, "後方一致見出し\n", false },
    { 0x08, 0x08, "前方一致（英字）見出し\n", true },
    { 0x09, 0x09, "後方一致（英字）見出し\n", false },
    { 0x0A, 0x0A, "条件検索（その他）見出し\n", false },
    { 0x0B, 0x0B, "分類番号見出し\n", false },
    { 0x0C, 0x0C, "複合検索見出し\n", false },
    { 0x0F, 0x0F, "* 図版一覧\n", false },
    { 0x30, 0x30, "* かなインデックス\n", false },
    { 0x60, 0x60, "* 表記インデックス\n", false },
    { 0x70, 0x70, "後方一致（かな）インデックス\n", false },
    { 0x71, 0x71, "後方一致インデックス\n", false },
    { 0x72, 0x72, "後方一致（英字）インデックス\n", false },
    { 0x73, 0x7F, "後方一致（その他）インデックス\n", false },
    { 0x80, 0x80, "条件検索インデックス\n", false },
    { 0x81, 0x8F, "条件検索（その他）インデックス\n", false },
    { 0x90, 0x90, "前方一致（かな）インデックス\n", true },
    { 0x91, 0x91, "前方一致インデックス\n", true },
    { 0x92, 0x92, "前方一致（英字）インデックス\n", true },
    { 0x93, 0x9F, "前方一致（その他）インデックス\n", true },
    { 0xA0, 0xA0, "分類番号インデックス\n", false },
    { 0xA1, 0xA1, "複合検索インデックス\n", false },
    { 0xD0, 0xD0, "* 音声／図データ\n", false },
    { 0xD1, 0xD1, "* 図版データ\n", false },
    { 0xF1, 0xF4, "* 外字\n", false },
    { 0xFF, 0xFF, "複合検索定義\n", false },
};

// Returns the row that covers the kind, or null. A kind of 0x95 finds the row 0x93 to 0x9F. The
// pointer stays good, as the table is constant.
const KindRange* FindKind(int kind)
{
    for (const KindRange& range : kKindNames)
        if (kind >= range.first && kind <= range.last) return &range;
    return nullptr;
}

} // namespace

// Gives the full-width code and the symbol mark of an ASCII character, for example 0x2341 for A.
// Control characters and bytes from 0x80 up give code 0, which NormalizeJapanese takes as the end
// of the key.
FullWidthForm FullWidthOf(unsigned char c)
{
    static const auto table = [] {
        // Starts with empty entries, so whatever the loops below do not fill, such as 0x7F, keeps
        // code 0.
        std::array<FullWidthForm, 128> t {};
        for (int d = 0; d < 10; ++d)
            t['0' + d] = { static_cast<std::uint16_t>(0x2330 + d), false };
        for (int l = 0; l < 26; ++l) {
            t['A' + l] = { static_cast<std::uint16_t>(0x2341 + l), false };
            t['a' + l] = { static_cast<std::uint16_t>(0x2361 + l), false };
        }
        for (const FullWidthPair& pair : kFullWidthPunctuation)
            t[pair.ascii] = { pair.code, pair.symbol };
        return t;
    }();
    return c < 128 ? table[c] : FullWidthForm { 0, false };
}

// The reverse of FullWidthOf, with 0 for a code that has no ASCII character.
char AsciiOfFullWidth(std::uint16_t code)
{
    static const auto table = [] {
        // Rows 0x21 to 0x23 by (row - 0x21) * 94 + cell - 0x21.
        std::array<char, 3 * 94> t {};
        // Covers the printable characters only. Each of them has a full-width code in rows 0x21 to
        // 0x23, so the index stays inside the table: A, 0x2341, lands at 2 * 94 + 0x20 = 220.
        for (int c = 0x7E; c >= 0x20; --c) {
            const std::uint16_t full = FullWidthOf(static_cast<unsigned char>(c)).code;
            t[((full >> 8) - 0x21) * 94 + (full & 0xFF) - 0x21] = static_cast<char>(c);
        }
        return t;
    }();
    const int row = code >> 8, cell = code & 0xFF;
    // Has to come before the lookup. The highest code let through, 0x237E, gives index 281, the
    // last entry of the table.
    if (row < 0x21 || row > 0x23 || cell < 0x21 || cell > 0x7E) return 0;
    return table[(row - 0x21) * 94 + cell - 0x21];
}

// Writes the half-width form to out and returns the number of bytes, 1 or 2, without a closing
// zero. A return of 0 means there is no such form, and out is left untouched.
int HalfWidthOf(std::uint16_t code, char out[2])
{
    const int high = code >> 8, low = code & 0xFF;
    // Hiragana and katakana share the low byte, so both give the same half-width katakana. Low
    // bytes 0x75 and 0x76 are outside the table and end with 0.
    if ((high == 0x24 || high == 0x25) && low >= 0x21 && low <= 0x74) {
        const HalfKana& k = kHalfKana[low - 0x21];
        // These kana have no half-width byte and are written as a full-width Shift-JIS pair: ヮ,
        // 0x256E, gives 0x83 0x8E.
        if (k.mark == 3) {
            out[0] = static_cast<char>(0x83);
            out[1] = static_cast<char>(k.base);
            return 2;
        }
        out[0] = static_cast<char>(k.base);
        if (k.mark == 0) return 1;
        // The sound mark is a byte of its own: ガ, 0x252C, gives 0xB6 0xDE, and パ, 0x2551, gives
        // 0xCA 0xDF.
        out[1] = static_cast<char>(k.mark == 1 ? 0xDE : 0xDF);
        return 2;
    }
    unsigned char single = 0;
    // Punctuation and sound marks with a one-byte form. 0x213E is the one that gives an ASCII
    // character, the others give bytes of the half-width katakana range.
    switch (code) {
    case 0x2122:
        single = 0xA4;
        break;
    case 0x2123:
        single = 0xA1;
        break;
    case 0x2126:
        single = 0xA5;
        break;
    case 0x212B:
        single = 0xDE;
        break;
    case 0x212C:
        single = 0xDF;
        break;
    case 0x213C:
        single = 0xB0;
        break;
    case 0x213E:
        single = '-';
        break;
    case 0x2156:
        single = 0xA2;
        break;
    case 0x2157:
        single = 0xA3;
        break;
    default:
        return 0;
    }
    out[0] = static_cast<char>(single);
    return 1;
}

// Takes the low byte of a kana in either row and drops its small size or sound mark: 0x2C becomes
// 0x2B and ヴ, 0x74, becomes 0x26. Bytes outside the table come back unchanged.
std::uint8_t FoldedKana(std::uint8_t low)
{
    return low >= 0x21 && low <= 0x76 ? kFold[low - 0x21] : low;
}

// Returns the low byte of the vowel a long mark stands for after this kana, or 0 outside the
// table. ん gives itself, so cdkana_fold turns a long mark after it into another ん.
std::uint8_t KanaVowel(std::uint8_t low)
{
    return low >= 0x21 && low <= 0x76 ? kVowel[low - 0x21] : 0;
}

// Does not return null: a kind without a row gets the text for unknown kinds.
const char* KindName(int kind)
{
    const KindRange* range = FindKind(kind);
    return range ? SjOf(range->name) : Sj(Tx::KindUnknown);
}

// True for the headings 0x04, 0x05 and 0x08 and for the indexes 0x90 to 0x9F. A kind without a row
// counts as not forward.
bool IsForwardKind(int kind)
{
    const KindRange* range = FindKind(kind);
    return range && range->forward;
}

// The numbers rise from row to row. The size comes from kEncyclopediaRows: a row too many does not
// compile, but a row too few does and leaves an empty one at the end.
const LayoutRow kEncyclopediaLayout[kEncyclopediaRows] = {
    { 0, "start" },
    { 1, "index/kana.idx" },
    { 1401, "index/hyoki.idx" },
    { 3827, "index/zkana.idx" },
    { 5486, "title/zkana.txt" },
    { 6939, "index/zhyoki.idx" },
    { 10135, "title/zhyoki.txt" },
    { 14254, "index/kkana.idx" },
    { 15890, "title/kkana.txt" },
    { 17343, "index/khyoki.idx" },
    { 20622, "title/khyoki.txt" },
    { 24910, "sekai/joken1.tbl" },
    { 29378, "sekai/joken2.tbl" },
    { 31721, "index/joken.idx" },
    { 57816, "title/joken.txt" },
    { 155892, "sekai/honmon.dat" },
    { 241585, "copr/copr.dat" },
    { 241586, "abstract/abstract.dat" },
    { 241685, "sekai/zuhan.dat" },
    { 282316, "gaiji/gai16.zen" },
    { 282424, "gaiji/gai24.zen" },
    { 282669, "gaiji/gai16.han" },
    { 282675, "gaiji/gai24.han" },
};

} // namespace lex
