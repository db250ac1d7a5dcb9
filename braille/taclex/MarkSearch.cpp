/*
 * Finds the next or previous mark in an entry's text, where the patterns that count as marks
 * depend on the dictionary kind and on a level from 1 to 4. The stored lists are split into
 * patterns once, then MarkJump picks the lists for a level, searches each in the wanted direction
 * and merges the offsets found. A search that finds nothing returns the offset it began at, and
 * the merging relies on this to tell a miss from a move.
 */
#include "MarkSearch.h"

#include <algorithm>
#include <array>

namespace taclex {
namespace {

// A list is a run of patterns, each closed by an "a", and blanks belong to the pattern: "#2/a#4/a"
// holds "#2/" and "#4/".
struct KindLists {
    int dicNo;
    std::u16string_view level1, level2, level3;
};

// Grammatical labels of kind 16 and 18, and the lists of every kind as stored.
constexpr std::u16string_view kGermanLabels
    = u";ADJ4a;ACC4a;ADV4a;CONJ4a;F4a;I4a;IMP4a;INT4a;M4a;N4a;NUM4a;OD4a;P4a;PL4a;P4p4a;PRF4a;PRON4a;PRP4a;"
      u"REFL4a;SG4a;SUF4a;T4a;U4a;VOC4a7;I7a7;II7a7;III7a7;IV7a7;V7a7;VI7a7;VII7a7VIII7a";
constexpr std::u16string_view kFrenchLabels
    = u"63333a IT[4a I0K4a O4a \"\\4a =B4a X%4a $B4a ]N4a *04a [+34a "
      u"\"OB4a \"OB\"T34a VL0@W34a \"]04a *0T34a QB*0\\4a $B%4a X%%4a "
      u"]1T34a \"[0%4a [N%4a";

// A kind above 34 added here also needs wider bounds in MarkListFor, where slot 35 serves every
// number outside 0 to 34.
constexpr KindLists kLists[] = {
    { 1, u"#4/a", u"#2/#a#4/a", u"#4/8a" },
    { 2, u"#=a", u"##a#=a#;,a", u"#8a" },
    { 3, u"##a", u"_P4a##a", u"_8a_\"Xa_>3a" },
    { 4, u"#V/a#L/a#=/a", u"#-/a#]/a#%/a", u"#]/a#%/a#Y/a" },
    { 5, u"#4/a", u"#7/a#4/a#*/a#U/a 99 a", u"" },
    { 6, u"#7/a", u"#7/a#[/a#$/a#L/a", u"" },
    { 7, u"#7/a", u"#7/a", u"" },
    { 8, u"#2/a", u"#2/a#4/a", u"" },
    { 9, u"#W/a#$/a#O/a", u"#7/a", u"#>/a" },
    { 10, u" _a", u" 7#x7 a 7#xx7 a 7x7 a", u"#-a ;':a" },
    { 11, u"#[/a#>/a", u"#6/a#O/a#4/a#R/a 99 a", u"" },
    { 12, u"#4/a", u"#7/a#</a#O/a#[/a", u"#5/a" },
    { 14, u"#[/a", u"#7/a#>/a", u"" },
    { 15, u" _7a", u"", u"" },
    { 16, kGermanLabels, u" #x4 a #xx4 a", u";2 8a;2  8a" },
    { 17, u"", u"", u"" },
    { 18, kFrenchLabels, u"##a", u"_8a" },
    { 19, u"_Pa_La_=a", u"#:/a", u"" },
    { 20, u" 4a", u"##a", u"_8a" },
    { 21, u"_7a", u"##a_7a", u"_8a" },
    { 22, u"#8/a#-/a", u"#7/a#0/a#4/a", u"_7a6333a" },
    { 23, u";,Ia;,,Ia;,Va 7#a", u"", u"" },
    { 24, u"#4/a", u"#7/a#-/a#D/7a", u"" },
    { 25, u"##a", u"", u"" },
    { 26, u"#7/a#-/a#;/a", u"#V/a#R/a#*/a", u"" },
    { 28, u" #x4 a #xx4 a", u"", u"" },
    { 30, u" ;a", u"", u"" },
    { 32, u"_S4a", u"_S2a", u"" },
    { 33, u" #7", u" #7a #-a", u"" },
    { 34, u" #7", u" #7a #-a", u"" },
};
// Kinds 13, 27, 29, 31 and any other number.
constexpr KindLists kOtherKinds = { 0, u" 7#", u"", u"" };

// With "z(" the code "#7/" matches but "#(/" does not; the "y" of the other list accepts "#(/" and
// refuses "#_/".
constexpr std::u16string_view kLevel4Hidden = u"#z(/a#;a_*7a";
constexpr std::u16string_view kLevel4 = u"#y/a#;a_*7a";

bool IsDigitLetter(char16_t ch)
{
    return ch >= u'A' && ch <= u'J';
}

// Lower-case x, y and z therefore cannot stand for themselves in a pattern, just as "a" cannot,
// being the separator.
bool HasWildcard(std::u16string_view pattern)
{
    return pattern.find_first_of(u"xyz") != std::u16string_view::npos;
}

bool MatchesAt(std::u16string_view text, std::u16string_view pattern, std::size_t at)
{
    for (std::size_t i = 0; i < pattern.size(); ++i, ++at) {
        if (at >= text.size()) return false;
        const char16_t ch = text[at];
        switch (pattern[i]) {
        case u'x':
            break;
        case u'y':
            if (ch == u'#' || ch == u'_' || IsDigitLetter(ch)) return false;
            break;
        case u'z': {
            // "z" uses up two pattern characters but only one of the text: the character after it
            // names one more that is refused.
            const char16_t other = i + 1 < pattern.size() ? pattern[++i] : u'#';
            if (ch == u'#' || IsDigitLetter(ch) || ch == other) return false;
            break;
        }
        default:
            if (ch != pattern[i]) return false;
        }
    }
    return true;
}

// The first offset after `from` where the pattern begins, -1 when there is none.
int Find(std::u16string_view text, std::u16string_view pattern, int from)
{
    if (pattern.empty() || from + 1 < 1) return -1;
    // Starting one past `from` keeps a repeated jump from finding the mark it already stands on.
    const std::size_t start = static_cast<std::size_t>(from) + 1;
    if (!HasWildcard(pattern)) {
        const std::size_t at = text.find(pattern, start);
        return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
    }
    for (std::size_t at = start; at + pattern.size() < text.size(); ++at)
        if (MatchesAt(text, pattern, at)) return static_cast<int>(at);
    return -1;
}

const KindLists& ListsFor(int dicNo)
{
    const auto found = std::find_if(std::begin(kLists), std::end(kLists),
        [dicNo](const KindLists& lists) { return lists.dicNo == dicNo; });
    return found == std::end(kLists) ? kOtherKinds : *found;
}

std::u16string_view Level4(int dicNo)
{
    return dicNo == 5 || dicNo == 19 || dicNo == 22 ? kLevel4Hidden : kLevel4;
}

// Of two jumps from `from`, the one that moved, or when both did the nearer.
int Nearer(int from, int a, int b, bool forward)
{
    // A miss equals `from`, the lowest possible result going forward and the highest going back,
    // so max or min picks the jump that moved. Forward from 10, the pair 10 and 25 gives 25, while
    // 14 and 25 gives 14.
    if (a == from || b == from) return forward ? std::max(a, b) : std::min(a, b);
    return forward ? std::min(a, b) : std::max(a, b);
}

int Search(std::u16string_view text, const MarkList& list, bool forward, int from)
{
    return forward ? FindNextMark(text, list, from) : FindPreviousMark(text, list, from);
}

} // namespace

MarkList ParseMarkList(std::u16string_view list)
{
    MarkList patterns;
    // Only text closed by an "a" becomes a pattern, so an empty list gives none.
    for (std::size_t end; (end = list.find(u'a')) != std::u16string_view::npos; list.remove_prefix(end + 1))
        patterns.emplace_back(list.substr(0, end));
    return patterns;
}

const MarkList& MarkListFor(int dicNo, int level)
{
    // Parsed once: levels 1 to 4 of kinds 0 to 34, then those of any other number.
    static const std::vector<std::array<MarkList, 4>> parsed = [] {
        std::vector<std::array<MarkList, 4>> all;
        // Number 35 has no entry in kLists, so ListsFor gives it the fallback lists.
        for (int kind = 0; kind <= 35; ++kind) {
            const KindLists& lists = ListsFor(kind);
            all.push_back({ ParseMarkList(lists.level1), ParseMarkList(lists.level2),
                ParseMarkList(lists.level3), ParseMarkList(Level4(kind)) });
        }
        return all;
    }();
    static const MarkList none;
    // An empty list makes either search return its starting offset.
    if (level < 1 || level > 4) return none;
    const std::size_t kind = dicNo >= 0 && dicNo <= 34 ? static_cast<std::size_t>(dicNo) : 35;
    return parsed[kind][static_cast<std::size_t>(level - 1)];
}

int FindMark(std::u16string_view text, std::u16string_view pattern, int from)
{
    const int at = Find(text, pattern, from);
    return at < 0 ? from : at;
}

int FindNextMark(std::u16string_view text, const MarkList& list, int from)
{
    int nearest = -1;
    for (const std::u16string& pattern : list) {
        const int at = Find(text, pattern, from);
        if (at > from && (nearest < 0 || at < nearest)) nearest = at;
    }
    return nearest < 0 ? from : nearest;
}

// Walks the marks from the entry's start up to `from`; each pattern is searched again only
// once the walk has passed its last occurrence.
int FindPreviousMark(std::u16string_view text, const MarkList& list, int from)
{
    // Kept apart from -1, which marks a pattern with no further occurrence that need not be
    // searched again.
    constexpr int kUnsearched = -2;
    std::vector<int> next(list.size(), kUnsearched);
    int at = 0;
    int last = from;
    for (;;) {
        int nearest = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // An occurrence still ahead of the walk is reused; only one at or behind `at` is
            // replaced by the pattern's next.
            if (next[i] == kUnsearched || (next[i] >= 0 && next[i] <= at)) next[i] = Find(text, list[i], at);
            if (next[i] >= 0 && (nearest < 0 || next[i] < nearest)) nearest = next[i];
        }
        // With marks at 5, 12 and 20 and `from` 15, the walk goes to 5, then 12, meets 20 and
        // returns 12. If no mark is found before `from`, `last` still holds `from`.
        if (nearest < 0 || nearest >= from) return last;
        last = at = nearest;
    }
}

int MarkJump(std::u16string_view text, int dicNo, int level, bool forward, int from)
{
    auto search = [&](int listLevel) { return Search(text, MarkListFor(dicNo, listLevel), forward, from); };
    switch (level) {
    case 1:
    case 3:
        return search(level);
    case 2:
        // Level 1 marks count here too, so a level 2 jump does not run past one.
        return Nearer(from, search(2), search(1), forward);
    case 4: {
        const int twoAndOne = Nearer(from, search(2), search(1), forward);
        // The calls can be chained because Nearer again returns either `from` or an offset that
        // moved the right way.
        return Nearer(from, Nearer(from, twoAndOne, search(3), forward), search(4), forward);
    }
    default:
        return from;
    }
}

} // namespace taclex
