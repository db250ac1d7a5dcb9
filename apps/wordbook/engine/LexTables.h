// Fixed tables of the engine: full-width and half-width forms, kana folding, index kind names
// and the encyclopedia disc's file layout.
#pragma once

#include <cstdint>

namespace lex {

// The JIS X 0208 code that stands for an ASCII character 0x20-0x7E in Japanese text and keys
// (0 for any other byte); `symbol` marks what bit 0x4 drops from search words.
struct FullWidthForm {
    std::uint16_t code;
    bool symbol;
};
FullWidthForm FullWidthOf(unsigned char c);

// The ASCII character whose full-width form the code is (the lowest first), or 0.
char AsciiOfFullWidth(std::uint16_t code);

// Writes the narrow-text form of a kana or listed punctuation code (JIS X 0201 katakana, with
// a sound mark byte when voiced) and returns its byte count; 0 when the code has none.
int HalfWidthOf(std::uint16_t code, char out[2]);

// Kana folding by the low byte 0x21-0x76 of a hiragana or katakana code: small kana become
// full-size, voiced and semi-voiced kana plain. Other bytes come back unchanged.
std::uint8_t FoldedKana(std::uint8_t low);
// The low byte of the hiragana vowel (あいうえお, or ん) of a kana's syllable; 0 outside 0x21-0x76.
std::uint8_t KanaVowel(std::uint8_t low);

// The index listing's name of a kind, Shift-JIS, ending with a line feed.
const char* KindName(int kind);
// The forward-match kinds, whose naming sets ForwardIndexSeen.
bool IsForwardKind(int kind);

struct LayoutRow {
    std::uint32_t startPage;
    const char* name;
};
inline constexpr int kEncyclopediaRows = 23;
extern const LayoutRow kEncyclopediaLayout[kEncyclopediaRows];

} // namespace lex
