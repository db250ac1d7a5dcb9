/*
 * Edits an entry's body in place by searching for literal markup codes and cutting, inserting or
 * overwriting at the offsets found. Nothing is kept between calls, so each pass depends only on
 * the string it is given. Order matters within a pass: an insertion or deletion shifts the offsets
 * behind it, and a code that was overwritten is no longer found by a later search.
 */
#include "EntryPreparation.h"

#include "SearchKeyConverter.h"

#include <algorithm>
#include <string_view>

namespace taclex {
namespace {

constexpr std::size_t npos = std::u16string::npos;

// Takes the headword and ",# " off the body; the headword, or false without ",# ".
bool TakeHeadword(std::u16string& text, std::u16string& headword)
{
    const std::size_t end = text.find(u",# ");
    if (end == npos) return false;
    headword = text.substr(0, end);
    text.erase(0, end + 3);
    return true;
}

void InsertBeforeFirstHashBlank(std::u16string& text, const std::u16string& piece)
{
    const std::size_t at = text.find(u"# ");
    if (at != npos) text.insert(at, piece);
}

// Deletes the code while its first occurrence lies after the text's first character.
void DeleteWhileNotFirst(std::u16string& text, std::u16string_view code)
{
    for (std::size_t at; (at = text.find(code)) != npos && at > 0;)
        text.erase(at, code.size());
}

// A count in braille digits: A to I for 1 to 9, J for 0, most significant first.
std::u16string BrailleDigits(int count)
{
    std::u16string digits;
    for (const char ch : std::to_string(count))
        digits += ch == '0' ? u'J' : static_cast<char16_t>(u'A' + (ch - '1'));
    return digits;
}

std::size_t FirstOf(
    const std::u16string& text, std::size_t from, std::initializer_list<std::u16string_view> codes)
{
    // npos is the largest value, so min passes over codes that are absent and gives npos when none
    // is found.
    std::size_t first = npos;
    for (std::u16string_view code : codes)
        first = std::min(first, text.find(code, from));
    return first;
}

} // namespace

void MoveHeadwordNote(std::u16string& text, int mode)
{
    // Noted before the cut, which removes the sign with the headword. In mode 0 "_AB 8#C0,# X# Y"
    // becomes "_X 8#C0# Y".
    const bool underscore = !text.empty() && text[0] == u'_';
    std::u16string headword;
    if (!TakeHeadword(text, headword)) return;
    if (underscore) text.insert(0, 1, u'_');
    if (mode == 1) return;
    const std::size_t note = headword.find(u"8#");
    if (note != npos) InsertBeforeFirstHashBlank(text, u" " + headword.substr(note));
}

void DistributeHeadwordNotes(std::u16string& text)
{
    std::u16string headword;
    if (!TakeHeadword(text, headword)) return;
    // Puts back the separator that was cut off, so that the last segment is closed like the
    // others.
    headword += u",#";
    std::size_t note = headword.find(u"8#");
    if (note == npos || note == 0) return;
    std::size_t close = headword.find(u'0', note + 2);
    std::size_t separator = 0;
    std::size_t marker = 0;
    while (close != npos) {
        // Separator and marker advance together, one segment and one sense a round; a note belongs
        // to the round whose separator directly follows its "0". In "A,#B8#Y0" that is the second
        // round, so the note goes to the second marker found.
        separator = separator == npos ? npos : headword.find(u",#", separator + 1);
        marker = text.find(u"#1 ", marker + 1);
        const std::u16string piece = u" " + headword.substr(note, close + 1 - note);
        if (marker == npos) {
            InsertBeforeFirstHashBlank(text, piece);
            return;
        }
        if (separator != npos && separator == close + 1) {
            text.insert(marker, piece);
            marker += piece.size();
            note = headword.find(u"8#", note + 1);
            if (note == npos) return;
            close = headword.find(u'0', note + 2);
        }
    }
}

void PrepareHomophoneEntry(std::u16string& text)
{
    const std::size_t span = text.find(u" #*/");
    if (span != npos && span > 0) {
        const std::size_t end = text.find(u"#/*", span + 4);
        if (end != npos) text.erase(span, end + 3 - span);
    }
    std::size_t mark = text.find(u"#:/");
    if (mark == 0) mark = npos;
    for (; mark != npos; mark = text.find(u"#:/", mark + 1)) {
        const std::size_t arrow = text.find(u"33O ", mark);
        if (arrow == npos) break;
        const std::size_t start = arrow + 5;
        if (text.size() < 1 || start >= text.size() - 1) continue;
        std::size_t end = FirstOf(text, start, { u",#", u"8#", u"#/" });
        if (end == npos) end = text.size() - 1;
        if (end <= start) continue;
        const CString word = SearchKeyConverter::DisplayForm(CString(text.substr(start, end - start)));
        text.replace(start, end - start, word.str());
    }
    // This must follow the loop above, where a word ends at "#/", the beginning of "#/(".
    DeleteWhileNotFirst(text, u"#(/");
    DeleteWhileNotFirst(text, u"#/(");
}

void PrepareKind4(std::u16string& text)
{
    // The blank pushes the code to at + 1, so the search resumes at at + 4, just past it. This
    // runs first because the later steps overwrite the "-" it looks for.
    for (std::size_t at = text.find(u"#-/", 3); at != npos; at = text.find(u"#-/", at + 4))
        text.insert(at, 1, u' ');
    const std::size_t listEnd = text.find(u"#/L");
    const std::size_t d = listEnd == npos ? 0 : listEnd;
    const std::size_t e = FirstOf(text, d, { u"#]/", u"#%/" });
    if (e != npos && e > 0)
        for (std::size_t at = text.find(u"#-/", e + 1); at != npos; at = text.find(u"#-/", at + 3))
            text[at + 1] = u'Y';
    const std::size_t list = text.find(u"#L/");
    if (list == npos) return;
    const std::size_t close = text.find(u"#/L", list + 3);
    if (close == npos) return;
    text.insert(close + 3, 1, u' ');
    int count = 0;
    // Inside the list "#-/A#1/B#-/C" becomes "#=/A#&/B#=/C" with a count of 2.
    for (std::size_t at = list + 3; at < close; ++at) {
        if (text[at] != u'#' || at + 2 >= text.size() || text[at + 2] != u'/') continue;
        if (text[at + 1] == u'-') {
            text[at + 1] = u'=';
            ++count;
        } else {
            text[at + 1] = u'&';
        }
        at += 2;
    }
    if (count == 0) return;
    const std::u16string_view label = u"#L/7=@M37";
    const std::size_t at = text.find(label);
    // A count of 12 adds "7#AB7" after the label.
    if (at != npos) text.insert(at + label.size(), u"7#" + BrailleDigits(count) + u"7");
}

void PrepareKind23(std::u16string& text)
{
    const bool ninetyNine = text.starts_with(u"99 ");
    if (ninetyNine) text.erase(0, 3);
    if (text.starts_with(u'8')) text.erase(0, 1);
    const std::size_t close = text.find(u"0 ");
    if (close == npos || close == 0) return;
    // The "0" is overwritten, not erased, so "99 8AB0 X" ends as "AB  99  X", with two blanks on
    // either side of the number.
    text[close] = u' ';
    if (ninetyNine) text.insert(close + 1, u" 99 ");
}

void PrepareKind26(std::u16string& text)
{
    DeleteWhileNotFirst(text, u"#3/");
    DeleteWhileNotFirst(text, u"#/3");
}

} // namespace taclex
