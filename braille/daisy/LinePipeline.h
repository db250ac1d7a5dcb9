// The steps of the line pipeline around the back-translation: box drawing blanked in the
// braille, runs and contents leaders tidied in the text, and text lines cut into sentences.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace daisy {

// Blanks braille box drawing (braille ASCII) in place, by fifteen patterns in turn.
void RemoveBoxLines(std::string& line);

// Inside a table of contents, a line that ends in a page number loses the leader before it
// (a run of "'", ",", ".", "･", or of "ｯ" or "ﾜ" after a blank); elsewhere every run of
// more than three equal characters other than blanks and digits is cut to three.
void TidyLine(std::string& text, bool insideContents);

// Cuts a text line after each "｡" with the closing brackets and up to two blanks after it;
// the text after the last one is a sentence too. Each sentence goes to the callback in
// order; its first non-zero result ends the cutting and is returned.
int SplitSentences(std::string_view text, const std::function<int(std::string_view)>& sentence);

// The page number at the end of a contents or page line: digits, "#", "ﾓ" and "ｸ" before
// any trailing blanks. 0: none (both parts empty); 1: the line is only the page number;
// 2: heading text (leading and trailing blanks removed) and page number.
int SplitPageNumber(std::string_view line, std::string& heading, std::string& page);

} // namespace daisy
