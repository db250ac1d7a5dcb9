// Punctuation, brackets, braces, parentheses and the joined wordsigns and, for, of, the, with
// and a, which EBAE writes without a blank between them and UEB spaces.
#include "UebPasses.h"

namespace taclex::ueb {
namespace {

// The triples first: each holds one of the pairs, which split first would hide the triple.
constexpr std::u16string_view kJoinedTriples[] = { u"&(!", u"&(A", u"&)!", u"&)A", u"&=!", u"&=A" };
constexpr std::u16string_view kJoinedPairs[] = { u"=!", u"=A", u"(!", u"(A", u")!", u")A", u"&!", u"&A" };

constexpr char16_t kPunctuationOpenParenthesis[] = { kDot5, u'<', 0 };
constexpr char16_t kPunctuationCloseParenthesis[] = { kDot5, u'>', 0 };
constexpr char16_t kParenthesisedComma[] = { kDot5, u'<', u'1', kDot5, u'>', 0 };

void ConvertOpeningBrackets(Run& run)
{
    ReplaceEach(run, u",7", u".<", 2);
}

// "7'" closes a bracket unless a second apostrophe follows (then the "7" is a parenthesis
// before a closing quotation mark).
void ConvertClosingBrackets(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u"7'", s)) != kNone;) {
        if (p + 2 < run.size() && run[p + 2] == u'\'') {
            s = p + 1;
            continue;
        }
        run.replace(p, 2, u".>");
        s = p + 2;
    }
}

// ";7" opens a brace and the next "72" not followed by an apostrophe closes it. A "7" at the
// start of the run ends the search.
void ConvertBraces(Run& run)
{
    bool expectOpening = true;
    for (std::size_t s = 0, p; (p = run.find(u'7', s)) != kNone && p != 0;) {
        s = p + 1;
        if (expectOpening) {
            if (run[p - 1] != u';') continue;
            run.replace(p - 1, 2, u"_<");
            s = p + 2;
            expectOpening = false;
        } else if (At(run, p + 1) == u'2' && At(run, p + 2) != u'\'') {
            run.replace(p, 2, u"_>");
            s = p + 2;
            expectOpening = true;
        }
    }
}

// Cells that stand for letters inside a word: letters and the group signs.
bool IsLetterCell(char16_t ch)
{
    return (ch >= u'A' && ch <= u'Z') || IsIn(uR"(>*$5]<9\[%/?:)", ch);
}

// The digit letters of a number end at p ("#ABC" before p).
bool NumberEndsAt(const Run& run, std::size_t p)
{
    std::size_t i = p;
    while (i > 0 && IsDigitLetter(run[i - 1]))
        --i;
    return i < p && Before(run, i) == u'#';
}

// Joined wordsigns are words of their own: signs with letters before or after them ("B&AGE"
// bandage, "V]&A" veranda) belong to a longer word and are not split, nor are those before
// a final-letter sign ("P]=A;N" perforation). The digits of a number before them are no
// letters.
bool StandsAlone(const Run& run, std::size_t p, std::size_t length)
{
    const char16_t after = At(run, p + length);
    return (!IsLetterCell(Before(run, p)) || NumberEndsAt(run, p)) && !IsLetterCell(after) && after != u';'
        && after != u'.';
}

} // namespace

void SplitJoinedPair(Run& run, std::u16string_view pair)
{
    if (pair.empty()) return;
    for (std::size_t s = 0, p; (p = run.find(pair, s)) != kNone; s = p + 1)
        if (StandsAlone(run, p, pair.size())) run.insert(p + 1, 1, u' ');
}

void SplitJoinedTriple(Run& run, std::u16string_view triple)
{
    if (triple.size() < 2) return;
    for (std::size_t s = 0, p; (p = run.find(triple, s)) != kNone; s = p + 1) {
        if (!StandsAlone(run, p, triple.size())) continue;
        run.insert(p + 2, 1, u' ');
        run.insert(p + 1, 1, u' ');
    }
}

void SplitJoinedTriples(Run& run)
{
    for (std::u16string_view triple : kJoinedTriples)
        SplitJoinedTriple(run, triple);
}

void SplitJoinedPairs(Run& run)
{
    for (std::u16string_view pair : kJoinedPairs)
        SplitJoinedPair(run, pair);
}

void ConvertEllipsis(Run& run)
{
    ReplaceEach(run, u"'''", u"444", 3);
}

// The search resumes inside the new ",0", so "0''" becomes ",,0".
void ConvertClosingSingleQuote(Run& run)
{
    ReplaceEach(run, u"0'", u",0", 1);
}

void ConvertBracketsAndBraces(Run& run)
{
    ConvertOpeningBrackets(run);
    ConvertClosingBrackets(run);
    ConvertBraces(run);
    ReplaceEach(run, u"717", kParenthesisedComma, 3);
}

// EBAE writes both parentheses alike: every "7" left takes turns opening and closing.
void ConvertParentheses(Run& run)
{
    bool opening = true;
    for (std::size_t s = 0, p; (p = run.find(u'7', s)) != kNone; s = p + 2) {
        run.replace(p, 1, opening ? kPunctuationOpenParenthesis : kPunctuationCloseParenthesis);
        opening = !opening;
    }
}

} // namespace taclex::ueb
