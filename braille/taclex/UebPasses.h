// The EBAE-to-UEB passes over one English run, each rewriting the run in its own buffer, and
// the cell tests they share. A position outside the run reads as no sign (0), so no test
// looks past the run and a loop over it always ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taclex::ueb {

using Run = std::u16string;
using Pass = void (*)(Run&);

constexpr std::size_t kNone = Run::npos;
constexpr char16_t kDot5 = u'"';

inline char16_t At(const Run& run, std::size_t i)
{
    return i < run.size() ? run[i] : u'\0';
}

// The cell before p; no sign at the start of the run.
inline char16_t Before(const Run& run, std::size_t p)
{
    return p > 0 && p <= run.size() ? run[p - 1] : u'\0';
}

inline bool IsIn(std::u16string_view set, char16_t ch)
{
    return ch != u'\0' && set.find(ch) != std::u16string_view::npos;
}

// "A" to "J": the digits 1 to 9 and 0 after a number sign.
inline bool IsDigitLetter(char16_t ch)
{
    return ch >= u'A' && ch <= u'J';
}

inline bool HasAt(const Run& run, std::size_t i, std::u16string_view signs)
{
    return i <= run.size() && std::u16string_view(run).substr(i, signs.size()) == signs;
}

// Where a span that begins with the pattern's first sign and ends with its last starts; the
// signs between are never compared, and "*" second means any distance. kNone when absent.
std::size_t FindSpan(const Run& text, std::u16string_view pattern, std::size_t start);

// Every occurrence of `from` becomes `to`; the search goes on `step` cells after its start.
void ReplaceEach(Run& run, std::u16string_view from, std::u16string_view to, std::size_t step);

// Punctuation, brackets and joined words.
void SplitJoinedPair(Run& run, std::u16string_view pair);
void SplitJoinedTriple(Run& run, std::u16string_view triple);
void SplitJoinedTriples(Run& run);
void SplitJoinedPairs(Run& run);
void ConvertEllipsis(Run& run);
void ConvertClosingSingleQuote(Run& run);
void ConvertBracketsAndBraces(Run& run);
void ConvertParentheses(Run& run);

// Contractions.
void ExpandBle(Run& run);
void ExpandCom(Run& run);
void ExpandAllyAtion(Run& run);
void ContractSpelledGroupSigns(Run& run);
void ContractEdEa(Run& run);
void ExpandOclock(Run& run);
void ContractFinalGroupSigns(Run& run);

// Numbers and signs.
void ConvertNumericPunctuation(Run& run);
void ConvertDollarSign(Run& run);
void ConvertDegreeSign(Run& run);
void ConvertPercentSign(Run& run);
void ConvertOrdinalEndings(Run& run);

// Lower signs, italics and parentheses.
void SeparateToIntoBy(Run& run);
void ExpandDd(Run& run);
void ConvertItalics(Run& run);
void ConvertParenthesesAndLowerWordSigns(Run& run);

// The chains.
void ConvertRunBasic(Run& run);
void ConvertRunFull(Run& run);

} // namespace taclex::ueb
