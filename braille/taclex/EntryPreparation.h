// Rewrites of an entry body before it is shown, one per dictionary kind's markup. Each works
// on the text in place and leaves it unchanged from the step whose code it does not find.
#pragma once

#include <string>

namespace taclex {

// Takes the headword up to ",# " off the body (a first "_" stays); mode 0 moves its "8#" note
// in front of the body's first "# ".
void MoveHeadwordNote(std::u16string& text, int mode);
// Takes the headword off and gives each of its "8#...0" notes to the "#1 " marker of the sense
// its ",#" segment closes.
void DistributeHeadwordNotes(std::u16string& text);
// Drops the " #*/".."#/*" span, puts arrowed words into display form, drops "#(/" and "#/(".
void PrepareHomophoneEntry(std::u16string& text);
// Kind 4: blanks before note marks, "#Y/" marks after the idiom part, the note list's codes
// and the count after its label.
void PrepareKind4(std::u16string& text);
// Kind 23: the headword loses its quotation marks and a leading "99" follows it.
void PrepareKind23(std::u16string& text);
// Kind 26: the "#3/" and "#/3" codes go.
void PrepareKind26(std::u16string& text);

} // namespace taclex
