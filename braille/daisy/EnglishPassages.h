// The passages of other scripts inside Japanese braille: English grade 2 (contracted), English
// grade 1 (letters, capitals, numbers and signs) and code passages. Input is braille ASCII
// with its letters in upper case; output is ASCII text.
#pragma once

#include "TextSink.h"

#include <cstddef>
#include <string_view>

namespace daisy {

// The contraction pass writes into a buffer of this size (with its terminator).
inline constexpr std::size_t kContractionBufferSize = 2051;

// Contractions, then signs. A contracted text longer than the contraction buffer is cut.
void TranslateEnglishGrade2(std::string_view passage, TextSink& out);

// The signs pass alone.
void TranslateEnglishGrade1(std::string_view run, TextSink& out);

// A code passage with its opening ",8" and closing ",0" (when it has one). passageOpen comes
// in as the line's foreign-passage flag and goes out 1 when the passage is still open at its
// end, 0 when ",0" (or a return to kana) closed it.
void TranslateCodePassage(std::string_view passage, TextSink& out, int& passageOpen);

// The signs pass's state: capital mode 0 (lower), 1 (next letter) or 2 (all capitals), and
// whether cell 2356 last gave "(".
struct SignState {
    int capitalMode = 0;
    bool parenOpen = false;
};

// Writes the sign at pos (not a letter); returns the cells it took (at least one).
std::size_t TranslateEnglishSign(std::string_view text, std::size_t pos, SignState& signs, TextSink& out);

// 0 when the braille form stands at pos of text and its rule type holds there, else -1.
int MatchContraction(std::string_view text, std::size_t pos, std::string_view braille, int rule);

// Whether a match that ends before pos ends a word.
bool IsWordEnd(std::string_view text, std::size_t pos);

// Copies the cells from pos on while they pass the test; returns how many it copied.
std::size_t CopyCells(std::string_view text, std::size_t pos, bool (*take)(char), TextSink& out);

} // namespace daisy
