// The filters that make the engine's text read well in braille and speech: link markup, phonetic
// transcriptions between slashes, syllable dots, and gaiji marks ("[" and four hexadecimal
// digits and "]"), which a dictionary's BrailleGaiji.txt may replace by readable text.
#pragma once

#include <string_view>
#include <vector>

#include "afxstr.h"

namespace wordbook {

// The five display options: 0 off, any other value on.
struct DisplayOptions {
    int GaijiReplace = 1; // replace gaiji marks by the dictionary's replacement list
    int GaijiVisible = 0; // keep the gaiji marks that remain
    int SyllableVisible = 0; // syllable dots as "-" (else removed)
    int PhSignsVisible = 0; // keep phonetic transcriptions
    int LinkVisible = 0; // keep link markup
};

struct GaijiReplacement {
    CString Mark; // "[%04X]" of the code
    CString Text;
};

// The records of a BrailleGaiji.txt (Shift-JIS): a hexadecimal code (an optional "0x"), "=",
// then the text up to white space (at most 1023 bytes: a longer one is cut on a character
// boundary and the rest of it passed over). Reading stops at the end or at the first record of
// another form.
std::vector<GaijiReplacement> ParseGaijiReplacements(std::string_view bytes);

// True when the six characters at position are a gaiji mark.
bool IsGaijiMark(const CString& text, int position);

// Links "<→", text, "|", a number, ">" keep their text; a link without text goes.
CString RemoveLinks(const CString& text);
// Runs of characters below U+0100 without line breaks between two slashes go, and "//".
CString RemovePhoneticSigns(const CString& text);
// A "･" between two letters becomes "-", or goes.
CString MarkSyllableBreaks(const CString& text);
CString RemoveSyllableBreaks(const CString& text);
// Each mark of the list, in list order, replaced by its text wherever it occurs.
CString ReplaceGaiji(const CString& text, const std::vector<GaijiReplacement>& replacements);
CString RemoveGaijiMarks(const CString& text);

// The five filters the options choose, in this order: links, transcriptions, syllable dots,
// gaiji replacement, gaiji marks.
CString FilterEntryText(
    const CString& text, const DisplayOptions& options, const std::vector<GaijiReplacement>& replacements);

} // namespace wordbook
