// Lower signs, italics and parentheses: the joined lower wordsigns to, into and by become
// words of their own, the dd sign is spelled, the italic signs become UEB indicators, and
// parentheses take their two-cell signs with the lower wordsigns that may follow them.
#include "UebPasses.h"

#include <algorithm>

namespace taclex::ueb {
namespace {

// A lower wordsign EBAE joins to the next word, and the words UEB writes for it.
struct JoinedWordSign {
    std::u16string_view sign;
    std::u16string_view word;
    bool apostropheAfterKeeps; // "0'" is a closing quotation mark
};

constexpr JoinedWordSign kJoinedWordSigns[] = {
    { u"96", u"9TO", false },
    { u"6", u"TO", false },
    { u"0", u"BY", true },
};

// A lower wordsign after an opening grouping sign.
struct LowerAfterOpening {
    std::u16string_view key, replacement;
    bool onlyBeforeBreak; // only at the end of the run or before one of " 12346"
    std::size_t next; // the search goes on this far after the key's start
};

constexpr LowerAfterOpening kLowerAfterOpening[] = {
    { u"<IN", u"<9", false, 2 },
    { u"<HIS", u"<8", true, 1 },
    { u"<W]E", u"<7", false, 2 },
    { u"<WAS", u"<0", false, 2 },
    { u"<5\\<", u"<5", false, 2 },
};

constexpr char16_t kWordStarts[] = u" ,.7";
constexpr char16_t kOpeningSigns[] = { kDot5, u'.', u'_', 0 };
constexpr char16_t kNotParenthesisAfter[] = { u',', u';', u'_', u'.', kDot5, 0 };
constexpr char16_t kOpenParenthesis[] = { kDot5, u'<', 0 };
constexpr char16_t kCloseParenthesis[] = { kDot5, u'>', 0 };

// The wordsign at p with what follows it: "BE" joins as "2", "HIS" before a blank as "8", "-"
// as "COM"; anything else is only spaced. "HIS" at the end of the run stays as it is.
void SeparateAt(Run& run, std::size_t p, const JoinedWordSign& joined)
{
    const std::size_t after = p + joined.sign.size();
    std::size_t taken = 0;
    std::u16string_view tail = u" ";
    if (HasAt(run, after, u"BE")) {
        taken = 2;
        tail = u" 2";
    } else if (HasAt(run, after, u"HIS")) {
        if (after + 3 == run.size()) return;
        if (run[after + 3] == u' ') {
            taken = 3;
            tail = u" 8";
        }
    } else if (run[after] == u'-') {
        taken = 1;
        tail = u" COM";
    }
    run.replace(p, joined.sign.size() + taken, joined.word);
    run.insert(p + joined.word.size(), tail);
}

void SeparateWordSign(Run& run, const JoinedWordSign& joined)
{
    const std::size_t m = joined.sign.size();
    for (std::size_t s = 0, p; (p = run.find(joined.sign, s)) != kNone && p + m < run.size(); s = p + 1) {
        if (p != 0 && !IsIn(kWordStarts, run[p - 1])) continue;
        const char16_t next = run[p + m];
        if (next == u' ' || (joined.apostropheAfterKeeps && next == u'\'')) continue;
        SeparateAt(run, p, joined);
    }
}

// A "4" inside a word, not a decimal point, a dollar sign or one of "4?4".
bool IsDdSign(const Run& run, std::size_t p)
{
    if (IsIn(u" 124567890-.,#", run[p - 1])) return false;
    if (IsIn(u" ,.-12346780'#", run[p + 1])) return false;
    if (p + 2 < run.size() && run[p + 2] == u'4') return false;
    std::size_t i = p;
    while (i > 0 && IsDigitLetter(run[i - 1]))
        --i;
    return Before(run, i) != u'#';
}

// Ends the italic passage whose last word starts at p: the terminator goes after the word.
std::size_t CloseItalicPassage(Run& run, std::size_t p)
{
    std::size_t end = std::min(p + 1, run.size());
    while (end < run.size() && run[end] != u' ')
        ++end;
    run.insert(end, u".'");
    return end + 1;
}

void ConvertLowerAfterOpening(Run& run, const LowerAfterOpening& lower)
{
    for (std::size_t s = 0, p; (p = run.find(lower.key, s)) != kNone;) {
        s = p + 1;
        if (p == 0 || !IsIn(kOpeningSigns, run[p - 1])) continue;
        if (lower.onlyBeforeBreak && p + lower.key.size() < run.size()
            && !IsIn(u" 12346", run[p + lower.key.size()]))
            continue;
        run.replace(p, lower.key.size(), lower.replacement);
        s = p + lower.next;
    }
}

// A "7" with another "7" after it opens a parenthesis unless a capital, letter or grouping
// sign stands before it; the next "7" closes it. A "7" without a partner ends the pass.
void ConvertParenthesisPairs(Run& run)
{
    for (std::size_t s = 0, p; (p = FindSpan(run, u"7*7", s)) != kNone;) {
        if (p != 0 && IsIn(kNotParenthesisAfter, run[p - 1])) {
            s = p + 1;
            continue;
        }
        run.replace(p, 1, kOpenParenthesis);
        const std::size_t q = run.find(u'7', p + 2);
        if (q == kNone) return;
        run.replace(q, 1, kCloseParenthesis);
        s = q;
    }
}

} // namespace

void SeparateToIntoBy(Run& run)
{
    for (const JoinedWordSign& joined : kJoinedWordSigns)
        SeparateWordSign(run, joined);
}

void ExpandDd(Run& run)
{
    for (std::size_t s = 0, p; (p = run.find(u'4', s)) != kNone && p + 1 < run.size(); s = p + 1)
        if (p != 0 && IsDdSign(run, p)) run.replace(p, 1, u"DD");
}

// ".." opens a passage, "." before a word marks the word or, in a passage, its last word;
// "." after a letter and before E, D, N, S or T is a final-letter contraction.
void ConvertItalics(Run& run)
{
    bool passage = false;
    for (std::size_t s = 0, p; (p = run.find(u'.', s)) != kNone;) {
        if (p != 0 && p + 1 < run.size() && run[p - 1] != u' ' && IsIn(u"EDNST", run[p + 1])) {
            s = p + 1;
        } else if (At(run, p + 1) == u'.') {
            run.replace(p, 2, u".7");
            passage = true;
            s = p + 2;
        } else if (!passage) {
            run.replace(p, 1, u".1");
            s = p + 1;
        } else {
            run.erase(p, 1);
            s = CloseItalicPassage(run, p);
            passage = false;
        }
    }
}

void ConvertParenthesesAndLowerWordSigns(Run& run)
{
    ReplaceEach(run, u"-IN-", u"-9-", 3);
    for (const LowerAfterOpening& lower : kLowerAfterOpening)
        ConvertLowerAfterOpening(run, lower);
    ConvertParenthesisPairs(run);
}

} // namespace taclex::ueb
