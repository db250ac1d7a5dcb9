// Characters to JIS X 0208 codes and search keys as this writer stores them in its indexes.
#include "LexBuild.h"

#include "codepage.h"

#include <algorithm>

namespace lexbuild {

namespace {

// JIS X 0208 codes for ASCII 0x20 to 0x7E, as Japanese books write them.
// clang-format off
constexpr std::uint16_t kWide[95] = {
    /* 20 */ 0x2121, 0x212A, 0x2149, 0x2174, 0x2170, 0x2173, 0x2175, 0x2147,
    /* 28 */ 0x214A, 0x214B, 0x2176, 0x215C, 0x2124, 0x215D, 0x2125, 0x213F,
    /* 30 */ 0x2330, 0x2331, 0x2332, 0x2333, 0x2334, 0x2335, 0x2336, 0x2337,
    /* 38 */ 0x2338, 0x2339, 0x2127, 0x2128, 0x2163, 0x2161, 0x2164, 0x2129,
    /* 40 */ 0x2177, 0x2341, 0x2342, 0x2343, 0x2344, 0x2345, 0x2346, 0x2347,
    /* 48 */ 0x2348, 0x2349, 0x234A, 0x234B, 0x234C, 0x234D, 0x234E, 0x234F,
    /* 50 */ 0x2350, 0x2351, 0x2352, 0x2353, 0x2354, 0x2355, 0x2356, 0x2357,
    /* 58 */ 0x2358, 0x2359, 0x235A, 0x214E, 0x216F, 0x214F, 0x2130, 0x2132,
    /* 60 */ 0x2146, 0x2361, 0x2362, 0x2363, 0x2364, 0x2365, 0x2366, 0x2367,
    /* 68 */ 0x2368, 0x2369, 0x236A, 0x236B, 0x236C, 0x236D, 0x236E, 0x236F,
    /* 70 */ 0x2370, 0x2371, 0x2372, 0x2373, 0x2374, 0x2375, 0x2376, 0x2377,
    /* 78 */ 0x2378, 0x2379, 0x237A, 0x2150, 0x2143, 0x2151, 0x2141,
};
// clang-format on

// Shift-JIS pair to JIS X 0208 row and cell.
std::uint16_t FromSjis(unsigned lead, unsigned trail)
{
    // Each lead byte covers two rows, and the subtraction closes the gap between 0x9F and 0xE0.
    // For あ, 0x82 0xA0, rowPair is 1 and the trail byte picks the second row of the pair: row
    // 0x24, cell 0x22, so 0x2422.
    const unsigned rowPair = lead <= 0x9F ? lead - 0x81 : lead - 0xC1;
    if (trail >= 0x9F) return static_cast<std::uint16_t>((rowPair * 2 + 0x22) << 8 | (trail - 0x9F + 0x21));
    // 0x7F is not used as a trail byte, so the cells after it move down by one: 0x7E gives 0x5F
    // and 0x80 gives 0x60.
    const unsigned cell = trail < 0x7F ? trail - 0x40 + 0x21 : trail - 0x41 + 0x21;
    return static_cast<std::uint16_t>((rowPair * 2 + 0x21) << 8 | cell);
}

bool IsHiragana(char16_t c)
{
    return c >= u'ぁ' && c <= u'ん';
}

bool IsKatakana(char16_t c)
{
    return c >= u'ァ' && c <= u'ヶ';
}

// Small kana to full size, voiced and semi-voiced kana to plain, katakana to hiragana.
char16_t PlainHiragana(char16_t c)
{
    // These three go first because the shift by 0x60 would turn them into characters that the
    // strings below do not list.
    if (c == u'ヴ') return u'う';
    if (c == u'ヵ') return u'か';
    if (c == u'ヶ') return u'け';
    // The two kana blocks run in parallel, 0x60 apart: ア U+30A2 becomes あ U+3042.
    if (IsKatakana(c)) c = static_cast<char16_t>(c - 0x60);
    // The strings work in pairs by position, so a kana added to one needs its partner at the same
    // place in the other.
    static const std::u16string small = u"ぁぃぅぇぉっゃゅょゎ", full = u"あいうえおつやゆよわ";
    static const std::u16string voiced = u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";
    static const std::u16string plain = u"かきくけこさしすせそたちつてとはひふへほはひふへほ";
    if (const auto i = small.find(c); i != std::u16string::npos) return full[i];
    if (const auto i = voiced.find(c); i != std::u16string::npos) return plain[i];
    return c;
}

// The vowel of a kana's syllable (ん for ん).
char16_t Vowel(char16_t c)
{
    // Folding first lets the rows list plain kana only: ガ becomes か, which is in the あ row. A
    // character in no row gives 0, which IndexKey takes as no vowel.
    const char16_t h = PlainHiragana(c);
    static const std::u16string rows[] = { u"あかさたなはまやらわ", u"いきしちにひみゐり",
        u"うくすつぬふむゆる", u"えけせてねへめゑれ", u"おこそとのほもよろを" };
    static const char16_t vowels[] = { u'あ', u'い', u'う', u'え', u'お' };
    for (int v = 0; v < 5; ++v)
        if (rows[v].find(h) != std::u16string::npos) return vowels[v];
    return h == u'ん' ? u'ん' : 0;
}

bool IsKanaKind(int kind)
{
    return (kind & 0x0F) == 0 && ((kind & 0xF0) == 0x90 || (kind & 0xF0) == 0x70);
}

bool IsAlphabetKind(int kind)
{
    return (kind & 0x0F) == 2 && ((kind & 0xF0) == 0x90 || (kind & 0xF0) == 0x70);
}

// High byte first, so comparing keys byte by byte orders them by code.
std::string KeyBytes(const std::vector<std::uint16_t>& codes)
{
    std::string key;
    for (std::uint16_t code : codes) {
        key += static_cast<char>(code >> 8);
        key += static_cast<char>(code & 0xFF);
    }
    return key;
}

} // namespace

// codes is emptied first, and after a false result may hold the characters before the one refused.
bool JisCodes(const std::string& utf8, bool upper, std::vector<std::uint16_t>& codes)
{
    codes.clear();
    const std::u16string wide = MbToWide(utf8, CP_UTF8);
    // One conversion for the whole text; a character that code page 932 lacks comes back as
    // a '?' that the text did not have.
    const std::string sjis = WideToMb(wide, 932);
    // Counting on both sides lets a real '?' pass. That byte, 0x3F, lies below the Shift-JIS trail
    // bytes, so no half of a pair is counted.
    if (std::count(sjis.begin(), sjis.end(), '?') != std::count(wide.begin(), wide.end(), u'?')) return false;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        auto c = static_cast<unsigned char>(sjis[i]);
        if (c < 0x80) {
            // kWide covers 0x20 to 0x7E only; a tab, for one, is refused here.
            if (c < 0x20 || c == 0x7F) return false;
            if (upper && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
            codes.push_back(kWide[c - 0x20]);
            continue;
        }
        // Refuses single-byte kana (0xA1 to 0xDF), lead bytes above 0xEF, and a lead byte with
        // nothing after it.
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) || i + 1 == sjis.size()) return false;
        const std::uint16_t code = FromSjis(c, static_cast<unsigned char>(sjis[++i]));
        // A trail byte below 0x40 or above 0xFC gives a cell outside 0x21 to 0x7E.
        if ((code & 0xFF) < 0x21 || (code & 0xFF) > 0x7E || (code >> 8) > 0x7E) return false;
        codes.push_back(code);
    }
    return true;
}

bool IsKanaWord(const std::string& word)
{
    const std::u16string wide = MbToWide(word, CP_UTF8);
    // The empty test is needed because all_of is true for an empty range.
    return !wide.empty() && std::all_of(wide.begin(), wide.end(), [](char16_t c) {
        return IsHiragana(c) || IsKatakana(c) || c == u'ー';
    });
}

bool IsAlphabetWord(const std::string& word)
{
    std::vector<std::uint16_t> codes;
    if (!JisCodes(word, true, codes) || codes.empty()) return false;
    // Rows 0x21 to 0x23 hold symbols, digits and Latin letters; kana start at row 0x24 and kanji
    // later.
    return std::all_of(
        codes.begin(), codes.end(), [](std::uint16_t c) { return c >> 8 >= 0x21 && c >> 8 <= 0x23; });
}

bool IndexKey(const std::string& word, int kind, bool english, std::string& key)
{
    const bool backward = (kind & 0xF0) == 0x70;
    // English keys are the word's own bytes, and no word is refused for its kind. "cat" becomes
    // "CAT " in a 0x9x index, with a closing space, and "TAC" in a 0x7x one.
    if (english) {
        key = word;
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
        if (backward)
            std::reverse(key.begin(), key.end());
        else if ((kind & 0xF0) == 0x90)
            key += ' ';
        return !key.empty() && key.size() <= 255;
    }
    std::vector<std::uint16_t> codes;
    if (IsKanaKind(kind)) {
        if (!IsKanaWord(word)) return false;
        std::u16string folded;
        char16_t vowel = 0;
        for (char16_t c : MbToWide(word, CP_UTF8)) {
            // The long mark turns into the vowel before it, so カード is stored as かあと. At the start
            // of a word there is no vowel yet and the mark is dropped.
            if (c == u'ー') {
                if (vowel) folded += vowel;
                continue;
            }
            folded += PlainHiragana(c);
            vowel = Vowel(c);
        }
        if (!JisCodes(WideToMb(folded, CP_UTF8), true, codes)) return false;
    } else {
        if (IsAlphabetKind(kind) && !IsAlphabetWord(word)) return false;
        if (!JisCodes(word, true, codes)) return false;
    }
    // Reversed as codes, before KeyBytes splits them, so that the two bytes of each character stay
    // in order.
    if (backward) std::reverse(codes.begin(), codes.end());
    key = KeyBytes(codes);
    // With two bytes to a character, the limit allows 127 characters.
    return !key.empty() && key.size() <= 255;
}

} // namespace lexbuild
