// Back-translation of Japanese braille books: a braille ASCII line (kana braille with English
// and code passages in it) becomes Shift-JIS text: half-width katakana, full-width brackets,
// ASCII punctuation, digits and the passages' print text.
#pragma once

#include "TextSink.h"

#include <cstdint>
#include <string_view>

namespace daisy {

// What one line leaves open for the next; the caller clears it at the start of each file.
struct TranslationState {
    int foreignOpen = 0; // a passage opened by cell 236 (or a code passage) is not yet closed
    int bracketOpen = 0; // a ｢ was written and not yet closed
    int parenOpen = 0; // a "(" of cell 2356 was written and not yet closed
    std::int16_t quoteDepth = 0; // quotes opened inside the open foreign passage

    void Clear() { *this = TranslationState(); }
    bool operator==(const TranslationState&) const = default;
};

// The longest line BackTranslateLine takes, and the longest one that is translated at all
// (a longer one is copied as it is).
inline constexpr std::size_t kMaxLineInput = 2050;
inline constexpr std::size_t kMaxKanaLine = 1025;

// The rows of the kana table up to and including its "$$$" row: 168.
int CountBrailleTable();

// Back-translates the NUL-terminated braille ASCII line into out, a buffer of size bytes:
// at most size - 1 bytes of text (a longer translation is cut on a character boundary) and
// a terminator. Returns 1; returns 0 with out empty when the line is longer than size or
// than kMaxLineInput characters (or a pointer is null, or size is not positive).
int BackTranslateLine(const char* braille, char* out, int size, TranslationState& state);

// The Japanese translation of one line, upper-cased first; a line of more than kMaxKanaLine
// characters is copied untranslated.
void TranslateKanaLine(std::string_view line, TextSink& out, TranslationState& state);

// The same for a kana run inside a code passage: its foreign passages and its cell-6 + 236
// passages are read letter by letter (English grade 1).
void TranslateKanaInCode(std::string_view run, TextSink& out, TranslationState& state);

} // namespace daisy
