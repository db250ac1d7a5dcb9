// Rewrites the English runs of a dictionary entry from EBAE, the code the dictionaries store
// them in, into UEB. Input and output are braille ASCII; only the runs between a
// foreign-language opening mark "8" and its closing "0" change, and signs no rule names are
// copied unchanged. Every operation is a pure function of its arguments.
#pragma once

#include "afxstr.h"

namespace taclex {

class UebConverter {
public:
    // A whole entry body of the dictionary kind: its runs found and rewritten, with no blank
    // left at the end.
    CString ConvertEntryKind1(const CString& entry) const;
    CString ConvertEntryKind2(const CString& entry) const;
    CString ConvertEntryKind3(const CString& entry) const;

    // The run finders: kind 1 rewrites each run with ConvertRunBasic, kinds 2 and 3 with
    // ConvertRunFull. They look one or two cells past an opening or closing mark, which the
    // entry conversion's two appended blanks provide at the end of the entry.
    CString ConvertRunsKind1(const CString& text) const;
    CString ConvertRunsKind2(const CString& text) const;
    CString ConvertRunsKind3(const CString& text) const;

    // The six-pass chain of kind 1 and the 21-step chain of kinds 2 and 3, over one run.
    CString ConvertRunBasic(const CString& run) const;
    CString ConvertRunFull(const CString& run) const;

    // True when ch is one of the characters of set.
    static bool IsCharIn(const CString& set, char16_t ch);
    // The position at or after start of the pattern's first sign when the first occurrence of
    // its last sign after it stands exactly (pattern length - 1) cells later, or anywhere
    // after it when the pattern's second sign is "*"; -1 otherwise. The signs between are
    // never compared.
    static int FindSpan(const CString& text, const CString& pattern, int start);

    // Punctuation, brackets and joined words.
    CString SplitJoinedPair(const CString& run, const CString& pair) const;
    CString SplitJoinedTriple(const CString& run, const CString& triple) const;
    CString ConvertEllipsis(const CString& run) const;
    CString ConvertClosingSingleQuote(const CString& run) const;
    CString ConvertBracketsAndBraces(const CString& run) const;
    CString ConvertParentheses(const CString& run) const;

    // Contractions.
    CString ExpandBle(const CString& run) const;
    CString ExpandCom(const CString& run) const;
    CString ExpandAllyAtion(const CString& run) const;
    CString ContractSpelledGroupSigns(const CString& run) const;
    CString ContractEdEa(const CString& run) const;
    CString ExpandOclock(const CString& run) const;
    CString ContractFinalGroupSigns(const CString& run) const;

    // Numbers and signs.
    CString ConvertNumericPunctuation(const CString& run) const;
    CString ConvertDollarSign(const CString& run) const;
    CString ConvertDegreeSign(const CString& run) const;
    CString ConvertPercentSign(const CString& run) const;
    CString ConvertOrdinalEndings(const CString& run) const;

    // Lower signs, italics and parentheses.
    CString SeparateToIntoBy(const CString& run) const;
    CString ExpandDd(const CString& run) const;
    CString ConvertItalics(const CString& run) const;
    CString ConvertParenthesesAndLowerWordSigns(const CString& run) const;
};

} // namespace taclex
