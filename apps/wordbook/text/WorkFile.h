// What a search leaves in the engine's work file, read back: the entries found and the
// forward-match candidate list, with the search word that each candidate line gives.
#pragma once

#include <string_view>
#include <vector>

#include "afxstr.h"

namespace wordbook {

struct ResultEntry {
    CString Heading; // the entry's first non-empty line
    CString Text; // every non-empty line of the entry, the heading first, joined by CR LF
};

struct CandidateEntry {
    CString Line; // a line of the candidate list, trimmed
    CString Word; // the search word made of it; never empty
};

// Reads the work file's bytes (Shift-JIS) into the two lists, which are emptied first.
// Lines are taken at most 1023 bytes at a time (a longer line is cut into several, on a
// character boundary) and trimmed of ideographic spaces, blanks, CRs and LFs at both ends; empty
// lines count for nothing. Entries end with a line beginning "<次項目:"; an entry that the file
// ends before its closing line is dropped. After a line "<項目一覧>" the lines up to the next
// "<次項目:" line are candidates, each line once.
void ParseWorkFile(
    std::string_view bytes, std::vector<ResultEntry>& results, std::vector<CandidateEntry>& candidates);

// The line with its bracketed parts cut out, one kind of bracket pair after another; "【" cuts
// to the end of the line.
CString CutBrackets(const CString& line);

// The search word of a candidate line: without its brackets; a line beginning "○" gives the
// rest as it stands; any other gives its first run of characters as wide as the first one,
// without dashes and middle dots and without the blanks (or ideographic spaces) of the run.
// Empty when the line gives no word.
CString CandidateWord(const CString& line);

} // namespace wordbook
